#include "address/Dialler.h"

#include "address/LineSettings.h"
#include "core/MessageTable.h"
#include "core/OptionStore.h"
#include "platform/services.h"
#include "runtime/form.h"

#include <QEventLoop>
#include <algorithm>
#include <QTimer>

PhoneDialer& Dialer() {
    static PhoneDialer* dialer = new PhoneDialer; // lives as long as the program
    return *dialer;
}

void PhoneDialer::showHangUp(bool on) {
    if (ShowHangUp) ShowHangUp(on);
}

QString DialableNumber(const QString& typed, QString* refused) {
    QString out, bad;
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        char16_t d = 0;
        if ((u >= u'0' && u <= u'9') || u == u'*' || u == u'#' || u == u',' || u == u'-' || u == u' ' || u == u'(' ||
            u == u')')
            d = u;
        else if (u >= 0xFF10 && u <= 0xFF19) // ０ .. ９
            d = char16_t(u'0' + (u - 0xFF10));
        else if (u == 0xFF0A) // ＊
            d = u'*';
        else if (u == 0xFF03) // ＃
            d = u'#';
        else if (u == 0xFF0C) // ，
            d = u',';
        else if (u == 0xFF0D || u == 0x2212 || (u >= 0x2010 && u <= 0x2015) || u == 0x30FC || u == 0xFF70 || u == 0xFE63)
            d = u'-'; // － − ‐ ‑ ‒ – — ― ー ｰ
        else if (u == 0x3000 || u == 0x00A0 || u == u'\t')
            d = u' ';
        else if (u == 0xFF08) // （
            d = u'(';
        else if (u == 0xFF09) // ）
            d = u')';
        if (d)
            out += QChar(d);
        else if (!bad.contains(c))
            bad += c;
    }
    if (refused) *refused = bad;
    return bad.isEmpty() ? out : QString();
}

void PhoneDialer::DialButton(const QString& typed) {
    if (dialling_) return; // the port is busy with the dial that waits
    // A number the modem cannot dial is refused before anything is sent; the editor stays idle.
    QString refused;
    const QString number = DialableNumber(typed, &refused);
    const bool anyDigit = std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit() || c == u'*' || c == u'#'; });
    if (!refused.isEmpty() || (!typed.isEmpty() && !anyDigit)) {
        plat::services().messageBoxes->show(
            refused.isEmpty()
                ? QStringLiteral("電話番号「%1」には、ダイヤルする数字がありません。").arg(typed)
                : QStringLiteral("電話番号「%1」には、ダイヤルできない文字「%2」があります。\r\n"
                                 "数字と ＊ ＃ ，（区切りの －、空白、かっこ）だけにしてください。")
                      .arg(typed, refused),
            int(plat::mb::OkOnly) + plat::mb::Exclamation);
        return;
    }
    showHangUp(true);
    // A hang-up pressed while nothing was dialled is forgotten, or it would end this
    // dial's wait at once.
    HangUpRequested = false;
    if (number.isEmpty()) return;
    QueueMessage(QStringLiteral("0605"));
    dialling_ = true;
    if (EnableDialButtons) EnableDialButtons(false);
    // Dialled from the event loop, not from inside the button's click: the editor may
    // close while the dial waits, and its button must not be on the stack then.
    QTimer::singleShot(0, this, [this, number] { DialNumber(number); });
}

void PhoneDialer::HangUpButton() {
    HangUpRequested = true;
    QueueMessage(QStringLiteral("0601"));
    showHangUp(false);
    if (wait_) wait_->quit();
}

void PhoneDialer::Detach() {
    ShowHangUp = nullptr;
    EnableDialButtons = nullptr;
    if (wait_) {
        HangUpRequested = true;
        wait_->quit();
    }
}

void PhoneDialer::HangUp() {
    if (wait_) {
        HangUpRequested = true;
        wait_->quit();
    }
}

void PhoneDialer::finish() {
    dialling_ = false;
    if (EnableDialButtons) EnableDialButtons(true);
}

void PhoneDialer::DialNumber(const QString& number) {
    dialling_ = true;
    Form18& line = rt::form<Form18>();
    const QByteArray command =
        (line.ToneLine() ? QByteArrayLiteral("ATDT") : QByteArrayLiteral("ATDP")) + number.toLatin1() + ";\r";
    QString error;
    if (!MSComm1.open(line.Port(), QStringLiteral("9600,N,8,1"), &error)) {
        qWarning("modem port not opened: %s", qPrintable(error));
        // The editor is idle again before the user is told.
        showHangUp(false);
        finish();
        plat::services().messageBoxes->show(
            QStringLiteral("現在の設定では使用できません。CommPort の設定を別のﾎﾟｰﾄに設定してください。\r\nもしくは、回線が使用されています。"),
            plat::mb::OkOnly);
        return;
    }
    MSComm1.clearInput();
    MSComm1.send(command);

    // Wait for the modem's answer, woken by arriving data, a hang-up or a failing port;
    // "OK" may come in pieces and after the echo of the command.
    QByteArray reply;
    QString refusal;
    Outcome outcome = Outcome::HungUp;
    const auto look = [&]() -> bool {
        reply += MSComm1.readAll();
        if (reply.contains("OK")) {
            outcome = Outcome::Answered;
            return true;
        }
        // A modem that cannot dial says so; waiting for an "OK" that never comes would
        // leave the line open until the user thinks of the hang-up button.
        for (const char* word : {"NO CARRIER", "NO DIALTONE", "BUSY", "ERROR"}) {
            if (reply.contains(word)) {
                outcome = Outcome::ModemRefused;
                refusal = QString::fromLatin1(word);
                return true;
            }
        }
        return false;
    };
    if (!look() && !HangUpRequested) {
        QEventLoop loop;
        wait_ = &loop;
        const auto c1 = connect(&MSComm1, &plat::SerialLine::dataArrived, &loop, [&] {
            if (look()) loop.quit();
        });
        const auto c2 = connect(&MSComm1, &plat::SerialLine::failed, &loop, [&](const QString& reason) {
            outcome = Outcome::ModemRefused;
            refusal = reason;
            loop.quit();
        });
        loop.exec();
        disconnect(c1);
        disconnect(c2);
        wait_ = nullptr;
    }
    if (HangUpRequested) {
        HangUpRequested = false;
        outcome = Outcome::HungUp;
    }

    if (outcome == Outcome::Answered) {
        QueueMessage(QStringLiteral("0604"));
        if (OptionTicked(16)) plat::services().beep->beep();
        plat::services().messageBoxes->show(QStringLiteral("受話器をお取り下さい。\r\n\r\n【ＯＫ】＝電話を切る。"),
                                            plat::mb::OkOnly);
        QueueMessage(QStringLiteral("0601"));
    }
    // Hung up, and the editor idle, before anything more is said: the port is not held open
    // while a box waits for the user.
    MSComm1.send(QByteArrayLiteral("ATH\r"));
    MSComm1.close();
    showHangUp(false);
    finish();
    if (outcome == Outcome::ModemRefused)
        plat::services().messageBoxes->show(
            QStringLiteral("モデムが電話をかけられませんでした。（%1）").arg(refusal),
            int(plat::mb::OkOnly) + plat::mb::Exclamation);
}
