#pragma once
// What the assistant says: the message table and sound table filled from the message
// map files, and the queued-message form every window uses to make her speak.

#include <QString>
#include <QStringList>
#include <initializer_list>

// Groups 0..20, rows 0..60, columns 0..10.
constexpr int MessageGroups = 21;
constexpr int MessageRows = 61;
constexpr int MessageColumns = 11;

QString MessageText(int group, int row, int column);
QString MessageSound(int group, int row);
// Empties both tables (a new run; tests).
void ClearMessageTables();

// Reads one map file over the tables. Returns false when the file cannot be opened;
// records beyond the twentieth header or the sixty-first row of a group are ignored.
// *notText is set when the file holds bytes that are not code page 932 text.
bool ReadMessageMap(const QString& path, bool* notText = nullptr);
// The codes the program speaks whose first piece the tables leave empty.
QStringList MissingMessageRows();

// A run-time value inserted into a message: numbers in their signed text form with a
// leading blank when not negative, texts unchanged.
struct MessageValue {
    QString text;
    MessageValue(const QString& s) : text(s) {}
    MessageValue(const char* s) : text(QString::fromUtf8(s)) {}
    MessageValue(int n);
    MessageValue(long long n);
    MessageValue(double n);
};

// The queued message of a code: the code, then piece 0, value 1, piece 1, ... (the
// habitual schedule editor's weekday message and the launcher bar's launch message put
// their value before piece 0).
QString ComposeMessage(const QString& code, std::initializer_list<MessageValue> values = {});
// Composes the message and appends it to the message queue.
void QueueMessage(const QString& code, std::initializer_list<MessageValue> values = {});
