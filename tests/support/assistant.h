#pragma once
// A temporary installation folder with the shipped data, fake services and virtual
// time, from which the assistant can be started as the program starts her.

#include "core/SettingsFile.h"
#include "support/fakes.h"

#include <QStringList>
#include <functional>

class AssistantFixture {
public:
    AssistantFixture();
    ~AssistantFixture();

    fake::Environment env;
    int endSystemCalls = 0;

    // Writes sys.ini from the first-start values changed by `edit`.
    void writeSettings(const std::function<void(SettingsFile&)>& edit);
    void writeFile(const QString& relative, const QByteArray& bytes);
    QByteArray readFile(const QString& relative) const;
    // Runs Main in the installation folder.
    void start();
    // The message queue's items, codes only or whole.
    QStringList queueCodes() const;
    QStringList queue() const;
    // Drops the queue and stops the heartbeat, for tests that drive the pipeline by hand.
    void quiet();

private:
    QString previousCurrent_;
};
