#include "core/AssistantState.h"
#include "core/OptionStore.h"

#include "core/ActivityLog.h"
#include "core/AssistantWindow.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "platform/services.h"
#include "runtime/form.h"
#include "runtime/text/apppath.h"
#include "runtime/text/linefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QEvent>

namespace {
ModuleState state;

// Three zero-padded numbers joined by one mark ("09:05:07", "2026/01/02"), built in place:
// her clock asks for the time every second, and formatting through the locale cost a good
// part of what she does at rest.
QString threeFields(int a, int aWidth, int b, int c, char16_t mark) {
    QString out(aWidth + 6, Qt::Uninitialized);
    QChar* p = out.data() + aWidth;
    for (int i = aWidth; i-- > 0; a /= 10) out[i] = QChar(u'0' + a % 10);
    for (const int v : {b, c}) {
        *p++ = QChar(mark);
        *p++ = QChar(u'0' + v / 10 % 10);
        *p++ = QChar(u'0' + v % 10);
    }
    return out;
}
} // namespace

ModuleState& Module() { return state; }
void ResetModuleState() {
    state = ModuleState();
    ResetOptionStore();
}

std::function<void()> EndSystemHook;

void EndSystem() {
    if (EndSystemHook) {
        EndSystemHook();
        return;
    }
    QCoreApplication::exit(0);
}

QString TimeText() {
    const QTime t = plat::services().clock->now().time();
    return threeFields(t.hour(), 2, t.minute(), t.second(), u':');
}
QString DateText() {
    const QDate d = plat::services().clock->now().date();
    return threeFields(d.year(), 4, d.month(), d.day(), u'/');
}

qint64 MsToWallMark(int everySeconds) {
    const QTime t = plat::services().clock->now().time();
    const qint64 ms = t.msecsSinceStartOfDay(), period = qint64(everySeconds) * 1000;
    return (ms / period + 1) * period - ms;
}

// The assistant window's folder list shows the current folder, which Main makes the
// installation folder; the runtime keeps the same path without loading her window.
QString AppFolder() { return rt::appFolder(); }

bool PlaySoundFile(const QString& name, bool async) {
    QString file = name;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(file).isRelative()) file = QDir::current().filePath(file);
    if (!QFileInfo::exists(file)) return false;
    if (async)
        plat::services().sound->play(file);
    else
        plat::services().sound->playAndWait(file);
    return true;
}

void ReadLauncherFile(const QString& path) {
    auto in = rt::FieldReader::open(path);
    if (!in) return; // no launcher file: the bar's six slots stay empty
    for (int i = 0; i < 6 && !in->atEnd(); ++i) {
        state.LauncherItems[size_t(i)] = in->input();
        state.LauncherItems[size_t(i + 6)] = in->input();
    }
}

bool MemoAlarmSet() {
    const auto& m = Module();
    return m.MemoAlarmHour != QLatin1String("-1") && m.MemoAlarmMinute != QLatin1String("-1");
}

void WakeQueueTimer() {
    if (rt::isLoaded<Form1>()) rt::form<Form1>().Timer1.wake();
}
