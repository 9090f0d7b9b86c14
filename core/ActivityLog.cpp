#include "core/ActivityLog.h"
#include "runtime/text/errortext.h"

#include "core/AssistantWindow.h"
#include "core/AssistantState.h"
#include "platform/services.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"

#include <QFile>

namespace {

bool streamOpen = false;
bool broken = false;

QString logPath() { return AppFolder() + QStringLiteral("/log_data.log"); }

void giveUp(const QString& why) {
    streamOpen = false;
    broken = true;
    rt::form<Form1>().Text6->SetText(QStringLiteral("0"));
    plat::services().messageBoxes->show(
        QStringLiteral("ログファイルに書き込めないため、今回はログの記録を止めます。\n%1").arg(why),
        plat::mb::Exclamation);
}

} // namespace

bool OpenActivityLog() {
    if (broken) return false;
    QFile f(logPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        giveUp(logPath() + QStringLiteral(": ") + rt::FileErrorText(f));
        return false;
    }
    streamOpen = true;
    rt::form<Form1>().Text6->SetText(QStringLiteral("1"));
    return true;
}

void CloseActivityLog() { streamOpen = false; }
void ResetActivityLog() {
    streamOpen = false;
    broken = false;
}

void WriteActivityLog(const QString& line) {
    if (!streamOpen || rt::form<Form1>().Text6->Text() != QLatin1String("1")) return;
    // The log is our own record: a character the code page cannot hold (an emoji in a pasted
    // title) is written as "・" rather than costing every later line.
    rt::LineWriter w;
    w.print(rt::replaceUnencodable(line));
    QString error;
    if (!w.append(logPath(), &error)) giveUp(error);
}

QString StartLogLine() { return QStringLiteral("System Start:") + DateText() + QLatin1Char(' ') + TimeText(); }

QString MessageLogLine(const QString& staged) {
    // A staged message ends in its end mark, the four-digit code and "*". The end mark is cut
    // whole: "|" and what the map put after it ("|END" on the quit message), never shown in
    // the balloon either. A message shorter than a mark, code and star (a row its map left
    // empty) is logged whole rather than cut.
    QString text = staged;
    if (staged.size() >= 6) {
        text.chop(5);
        const qsizetype mark = text.lastIndexOf(QLatin1Char('|'));
        if (mark >= 0)
            text.truncate(mark);
        else
            text.chop(1); // a one-character mark of the map's own, such as "｜"
    }
    return QStringLiteral("    ") + DateText() + QLatin1Char('/') + TimeText() + QLatin1Char('>') + text;
}

QString OptionsLogLine() { return QStringLiteral("op setting  :") + DateText() + QLatin1Char(' ') + TimeText(); }

QString EndLogLine(int reason) {
    return (reason == 2 ? QStringLiteral("End Windows ") : QStringLiteral("End Merrowin ")) + DateText() +
           QLatin1Char('/') + TimeText() + QStringLiteral("//");
}
