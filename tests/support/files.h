#pragma once
// Whole files as bytes, for tests that compare what is on disk.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The files mapped into this process whose paths contain one of the words: which libraries
// and modules the process has loaded.
inline QStringList mappedFiles(const QStringList& words) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("<no /proc/self/maps>")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        for (const QString& w : words)
            if (line.contains('/') && path.contains(w) && !found.contains(path)) found << path;
    }
    return found;
}
