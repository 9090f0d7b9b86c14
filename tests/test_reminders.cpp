// The notice memo and its alarm, the weekly notices (their file, the editor window, the
// pop-up and the notice duty of the queue timer).

#include "core/AssistantWindow.h"
#include "schedule/NoticeMemo.h"
#include "schedule/WeeklyNoticeEditor.h"
#include "schedule/WeeklyNoticePopup.h"
#include "core/MessageTable.h"
#include "core/SpeechBalloon.h"
#include "platform/transform.h"
#include "core/AssistantState.h"
#include "schedule/Reminders.h"
#include "runtime/text/cp932.h"
#include "schedule/WeeklyNoticeFile.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QtTest>

namespace {

const QDate Monday(2026, 12, 14);
const QString Blank(QChar(0x3000));

QByteArray cp932(const QString& s) {
    return rt::encodeCp932(s);
}

QStringList items(const rt::ListBox* list) {
    QStringList out;
    for (int i = 0; i < list->ListCount(); ++i)
        out << list->List(i);
    return out;
}

} // namespace

class TestReminders : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    Form1& f1() { return rt::form<Form1>(); }
    fake::Clock& clock() { return *fx->env.fakes.clock; }
    int beeps() { return fx->env.fakes.beep->count; }

    void begin(const QDateTime& when, bool sounds = true) {
        clock().set(when);
        fx->writeSettings([&](SettingsFile& s) {
            s.setOption(5, false);
            s.setOption(18, sounds);
        });
        fx->start();
        fx->quiet();
    }
    // Runs the queue timer for `ms`; returns the clock time at which `window` first became
    // visible, or an invalid time.
    QTime runQueueTimer(int ms, rt::Form* window = nullptr) {
        QTime shownAt;
        f1().Timer1.SetInterval(70);
        for (int t = 0; t < ms; t += 70) {
            fx->env.advance(70);
            if (window && !shownAt.isValid() && window->Visible()) shownAt = clock().now().time();
        }
        f1().Timer1.SetInterval(0);
        return shownAt;
    }
    Form21& popup() { return rt::form<Form21>(); }

    // A label drawn on white, as the screen shows it; and the box of what it drew.
    static QImage drawn(QLabel& label) {
        QImage img(label.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        label.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
    static QRect inkOf(const QImage& img) {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
        return box;
    }

  private slots:
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    // ---- The memo alarm ----------------------------------------------------------------

    void theMemoAlarmFiresOnceAtItsMinute_data() {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("sounds");
        QTest::addColumn<bool>("fires");
        QTest::newRow("9 and 5 as pressed") << "9"
                                            << "5" << true << true;
        QTest::newRow("09 and 05 as scrolled") << "09"
                                               << "05" << true << true;
        QTest::newRow("sounds off: no beep") << "9"
                                             << "5" << false << true;
        QTest::newRow("not armed") << "-1"
                                   << "5" << true << false;
        QTest::newRow("another minute") << "9"
                                        << "6" << true << false;
    }
    void theMemoAlarmFiresOnceAtItsMinute() {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(bool, sounds);
        QFETCH(bool, fires);
        begin(QDateTime(Monday, QTime(9, 4, 58)), sounds);
        Form4& memo = rt::form<Form4>();
        memo.Hide();
        Module().MemoAlarmHour = hour;
        Module().MemoAlarmMinute = minute;
        const QTime shown = runQueueTimer(3000, &memo);
        QCOMPARE(shown.isValid(), fires);
        if (!fires) return;
        QCOMPARE(shown.toString("HH:mm"), QString("09:05"));
        QVERIFY(shown.second() == 0);
        QCOMPARE(beeps(), sounds ? 1 : 0);
        QCOMPARE(Module().MemoAlarmHour, QString("-1"));
        memo.Hide();
        runQueueTimer(50000, &memo);
        QVERIFY(!memo.Visible());
        QCOMPARE(beeps(), sounds ? 1 : 0);
    }

    // Set with the scroll bars, switched on and closed: she keeps the time and the text and
    // brings the memo back at that minute, as it was left.
    void aMemoClosedWithTheTimerOnComesBackAtItsTime() {
        begin(QDateTime(Monday, QTime(8, 30, 0)));
        Form4& memo = rt::form<Form4>();
        memo.Show();
        QCOMPARE(memo.Text2->Text(), QString("08"));
        QCOMPARE(memo.Text3->Text(), QString("30"));
        memo.VScroll1->SetValue(9);
        memo.VScroll2->SetValue(7);
        QCOMPARE(memo.Text3->Text(), QString("07"));
        memo.Command1_Click();
        QCOMPARE(memo.Command1->Caption(), Form4::TimerOn);
        QCOMPARE(memo.Text3->Text(), QString("7"));
        memo.Text1->SetText("歯医者\r\n保険証を持つ");
        memo.Command2_Click();
        QCOMPARE(fx->queueCodes(), (QStringList{"0303", "0304"}));
        QVERIFY(rt::isLoaded<Form4>());
        QVERIFY(!memo.Visible());
        QCOMPARE(Module().MemoAlarmHour, QString("9"));
        QCOMPARE(Module().MemoAlarmMinute, QString("7"));
        fx->quiet();
        clock().set(QDateTime(Monday, QTime(9, 6, 59)));
        QCOMPARE(runQueueTimer(2000, &memo), QTime(9, 7, 0, 50));
        QCOMPARE(memo.Text1->Text(), QString("歯医者\r\n保険証を持つ"));
        QCOMPARE(memo.Command1->Caption(), Form4::TimerOn);
    }

    // The time now cannot be set: switching on, or closing with the switch on, at the current
    // minute is refused with 0301 and 0302 and leaves the switch off.
    void theCurrentMinuteIsRefused_data() {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("switching on") << false;
        QTest::newRow("closing with the switch on") << true;
    }
    void theCurrentMinuteIsRefused() {
        QFETCH(bool, byClosing);
        begin(QDateTime(Monday, QTime(10, 15, 20)));
        Form4& memo = rt::form<Form4>();
        memo.Show();
        if (byClosing) {
            memo.VScroll2->SetValue(16);
            memo.Command1_Click();
            QCOMPARE(memo.Command1->Caption(), Form4::TimerOn);
            clock().set(QDateTime(Monday, QTime(10, 16, 0)));
            memo.Command2_Click();
        } else {
            memo.Command1_Click();
        }
        QCOMPARE(fx->queueCodes(), (QStringList{"0301", "0302"}));
        QCOMPARE(memo.Command1->Caption(), Form4::TimerOff);
        QVERIFY(rt::isLoaded<Form4>() && memo.Visible());
        QCOMPARE(Module().MemoAlarmHour, QString("-1"));
        // A minute later the same time is fine.
        fx->quiet();
        clock().set(QDateTime(Monday, QTime(10, 17, 0)));
        memo.Command1_Click();
        QCOMPARE(memo.Command1->Caption(), Form4::TimerOn);
        QCOMPARE(fx->queueCodes(), QStringList{});
    }

    void closingWithTheSwitchOffKeepsOnlyTheText() {
        begin(QDateTime(Monday, QTime(7, 5, 0)));
        Form4& memo = rt::form<Form4>();
        memo.Show();
        memo.Text1->SetText("買い物");
        QVERIFY(rt::unload<Form4>());
        QCOMPARE(fx->queueCodes(), QStringList{"0304"});
        QCOMPARE(Module().MemoAlarmHour, QString("-1"));
        clock().set(QDateTime(Monday, QTime(18, 40, 0)));
        Form4& again = rt::form<Form4>();
        QCOMPARE(again.Text1->Text(), QString("買い物"));
        QCOMPARE(again.Text2->Text() + again.Text3->Text(), QString("1840"));
        QCOMPARE(again.Command1->Caption(), Form4::TimerOff);
    }

    // Switching the timer off on an armed memo that was opened again disarms the alarm.
    void switchingOffDisarms() {
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form4& memo = rt::form<Form4>();
        memo.VScroll2->SetValue(2);
        memo.Command1_Click();
        memo.Command2_Click();
        QCOMPARE(Module().MemoAlarmMinute, QString("2"));
        memo.Show(); // the panel shows it again, not reloaded
        memo.Command1_Click();
        QCOMPARE(memo.Command1->Caption(), Form4::TimerOff);
        memo.Hide();
        QVERIFY(!runQueueTimer(3 * 60 * 1000, &memo).isValid());
        QCOMPARE(beeps(), 0);
    }

    // Beside the memo, not over it: both can be read.
    void theNoticesButtonOpensTheWeeklyNoticesBesideTheMemo() {
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form4& memo = rt::form<Form4>();
        memo.Move(1500, 900);
        memo.Show();
        memo.Command3_Click();
        Form20& notices = rt::form<Form20>();
        QVERIFY(notices.Visible());
        QVERIFY(!notices.frameGeometry().intersects(memo.frameGeometry()));
    }

    // ---- The weekly notices' file ------------------------------------------------------

    // Read line by line: commas, quotes and full-width blanks stay; an empty line is an empty
    // item; a garbled line stays as it was; written back, the file is the same bytes.
    void theFileSurvivesARoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        const QString comma = "08:00月火水木金" + Blank + Blank + ">会議, 資料は\"青\"のファイル";
        const QString blanks = "12:30" + Blank.repeated(5) + "土日>" + Blank + "全角の空白" + Blank;
        QTest::newRow("commas and quotes") << cp932(comma + "\r\n") << QStringList{comma};
        QTest::newRow("full-width blanks") << cp932(blanks + "\r\n") << QStringList{blanks};
        QTest::newRow("an empty line")
            << cp932(comma + "\r\n\r\n" + blanks + "\r\n") << QStringList{comma, "", blanks};
        QTest::newRow("a garbled line")
            << (cp932(comma + "\r\n") + QByteArray("09:00\x81\x20\xff>\x82\r\n") + cp932(blanks + "\r\n"))
            << QStringList{comma, rt::decodeCp932("09:00\x81\x20\xff>\x82"), blanks};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void theFileSurvivesARoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        fx->writeFile("memo2.ini", bytes);
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form20& notices = rt::form<Form20>();
        QCOMPARE(items(notices.List1), expected);
        QFile::remove(fx->env.path("memo2.ini"));
        notices.Command2_Click();
        QCOMPARE(fx->readFile("memo2.ini"), bytes);
        QVERIFY(!notices.Visible());
    }

    void otherLineEndsAndAMissingFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("missing") << QByteArray() << false << QStringList{};
        QTest::newRow("no break after the last line")
            << QByteArray("a\r\nb") << true << QStringList{"a", "b"};
        QTest::newRow("LF only") << QByteArray("a\nb\n") << true << QStringList{"a", "b"};
        QTest::newRow("CR only") << QByteArray("a\rb\r") << true << QStringList{"a", "b"};
    }
    void otherLineEndsAndAMissingFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFETCH(QStringList, expected);
        if (exists) fx->writeFile("memo2.ini", bytes);
        const TimedNoticeFileContent c = ReadTimedNoticeFile(fx->env.path("memo2.ini"));
        QCOMPARE(c.lines, expected);
        QVERIFY(!c.readFailed);
    }

    // A file that is there but cannot be read is told and never overwritten by an empty list.
    void anUnreadableFileIsLeftAlone() {
        QDir().mkpath(fx->env.path("memo2.ini")); // a folder where the file should be
        fx->env.fakes.boxes->expect(plat::mb::Ok, "memo2.ini");
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form20& notices = rt::form<Form20>();
        fx->env.advance(600); // the box comes once she is quiet
        QCOMPARE(fx->env.fakes.boxes->pending(), 0);
        QCOMPARE(notices.List1->ListCount(), 0);
        notices.Command2_Click();
        QVERIFY(QFileInfo(fx->env.path("memo2.ini")).isDir());
        QVERIFY(fx->env.fakes.boxes->verifyNoUnexpected());
    }

    // The box about an unreadable file comes once her start-up greetings are spoken; it
    // never holds them.
    void anUnreadableFileWaitsForHerGreetings() {
        QDir().mkpath(fx->env.path("memo2.ini"));
        fx->env.fakes.boxes->expect(plat::mb::Ok, "memo2.ini");
        clock().set(QDateTime(Monday, QTime(8, 0, 0)));
        fx->writeSettings([](SettingsFile& s) { s.setOption(5, false); });
        fx->start();
        QVERIFY(f1().List1->ListCount() > 0); // the greetings wait in the queue
        for (int t = 0; t < 120000 && fx->env.fakes.boxes->shown.isEmpty(); t += 70)
            fx->env.advance(70);
        QVERIFY2(!fx->env.fakes.boxes->shown.isEmpty(), "the box never came");
        QCOMPARE(f1().List1->ListCount(), 0);
        QVERIFY(f1().Text2->Text().isEmpty());
        QVERIFY(f1().PendingMessage.isEmpty() && f1().TypingRemainder.isEmpty());
        QVERIFY(fx->env.fakes.boxes->verifyNoUnexpected());
    }

    // ---- The weekly notices' window ----------------------------------------------------

    void addingAndDeletingNotices() {
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form20& w = rt::form<Form20>();
        for (int d = 1; d <= 7; ++d)
            w.Check(d)->SetValue(0);
        w.VScroll1->SetValue(7);
        w.VScroll2->SetValue(5);
        w.Text1->SetText("ゴミ出し〜燃えるゴミ");
        w.Command3_Click();
        w.Check(2)->SetValue(1);
        w.Check(7)->SetValue(1);
        w.Text1->SetText(QString());
        w.Command3_Click();
        QCOMPARE(items(w.List1), (QStringList{"07:05" + Blank.repeated(7) + ">ゴミ出し～燃えるゴミ",
                                              "07:05" + Blank + "火" + Blank.repeated(4) + "日>"}));
        QCOMPARE(w.Text1->Text(), QString());
        // Delete works only with the list shown, and only on a selected notice.
        QVERIFY(!w.Command4->isEnabled() && !w.List1->Visible());
        w.Command1_Click();
        QVERIFY(w.Command4->isEnabled() && w.List1->Visible());
        w.List1->setCurrentRow(-1);
        w.Command4_Click();
        QCOMPARE(w.List1->ListCount(), 2);
        w.List1->SetListIndex(0);
        w.Command4_Click();
        QCOMPARE(w.List1->ListCount(), 1);
        w.Command1_Click();
        QVERIFY(!w.Command4->isEnabled());
        // The exit's close saves, hides and keeps the window.
        QVERIFY(!rt::unload<Form20>());
        QVERIFY(rt::isLoaded<Form20>());
        QCOMPARE(fx->readFile("memo2.ini"), cp932("07:05" + Blank + "火" + Blank.repeated(4) + "日>\r\n"));
    }

    void aCommentThatCannotBeStoredIsRefusedWhereItIsTyped() {
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form20& w = rt::form<Form20>();
        w.Text1->SetText("誕生日🎂");
        fx->env.fakes.boxes->expect(plat::mb::Ok, "🎂");
        w.Command3_Click();
        QCOMPARE(w.List1->ListCount(), 0);
        QVERIFY(fx->env.fakes.boxes->verifyNoUnexpected());
    }

    void theRulesMessage() {
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        fx->env.fakes.boxes->expect(plat::mb::Ok,
                                    "コメント設定について。＞\r\n\r\n１）2つ以上の同じコメントを");
        rt::form<Form20>().Command5_Click();
        QVERIFY(fx->env.fakes.boxes->shown.last().text.endsWith("表示出来ない事が有ります。"));
    }

    // ---- The pop-up --------------------------------------------------------------------

    // A Monday notice at 08:00 comes on Mondays only, whatever weekdays its comment names.
    void aNoticeComesOnItsWeekdayOnly_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Monday") << Monday << QTime(7, 59, 58) << true;
        QTest::newRow("Tuesday") << Monday.addDays(1) << QTime(7, 59, 58) << false;
        QTest::newRow("Sunday") << Monday.addDays(6) << QTime(7, 59, 58) << false;
        QTest::newRow("next Monday") << Monday.addDays(7) << QTime(7, 59, 58) << true;
        QTest::newRow("Monday, another minute") << Monday << QTime(8, 1, 0) << false;
    }
    void aNoticeComesOnItsWeekdayOnly() {
        QFETCH(QDate, day);
        QFETCH(QTime, from);
        QFETCH(bool, shown);
        fx->writeFile("memo2.ini", cp932("08:00月" + Blank.repeated(6) + ">火曜と水曜の準備\r\n"));
        begin(QDateTime(day, from));
        const QTime at = runQueueTimer(4000, &popup());
        QCOMPARE(at.isValid(), shown);
        if (!shown) return;
        QCOMPARE(at.toString("HH:mm"), QString("08:00"));
        QCOMPARE(popup().Label1->Caption(), QString("火曜と水曜の準備"));
        QCOMPARE(beeps(), 1);
        QVERIFY(fx->env.fakes.topmost->isTopmost(&popup()));
        const QRect screen = fx->env.fakes.screen->screen;
        QCOMPARE(popup().Left(), int(std::lround(screen.width() / 2.0 - popup().Width() / 2.0)));
    }

    // Clicked away it stays away for the rest of its minute and comes again next week; the
    // malformed lines around it never pop up.
    void clickedAwayStaysAway() {
        fx->writeFile("memo2.ini",
                      cp932("garbage\r\n08:00月" + Blank.repeated(6) + "\r\n08:00" + Blank.repeated(7) +
                            ">誰の日でもない\r\n08:00月" + Blank.repeated(6) + ">週報\r\n"));
        begin(QDateTime(Monday, QTime(7, 59, 59)));
        runQueueTimer(21000);
        QVERIFY(popup().Visible());
        QCOMPARE(popup().Label1->Caption(), QString("週報"));
        QTest::mouseClick(popup().Label1, Qt::LeftButton);
        QVERIFY(!popup().Visible());
        runQueueTimer(39000 - 200);
        QVERIFY(!popup().Visible());
        runQueueTimer(2000);
        QCOMPARE(popup().Label1->Caption(), QString());
        QCOMPARE(beeps(), 1);
        clock().set(QDateTime(Monday.addDays(7), QTime(7, 59, 59)));
        runQueueTimer(2000);
        QVERIFY(popup().Visible());
        QCOMPARE(beeps(), 2);
    }

    // Two notices of the same minute show together, with one beep, and a click puts them away.
    void twoNoticesOfTheSameMinuteShowTogether() {
        const QString marks = "月" + Blank.repeated(6);
        fx->writeFile("memo2.ini", cp932("08:00" + marks + ">ゴミ出し\r\n08:00" + marks + ">薬を飲む\r\n"));
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        runQueueTimer(1000);
        QCOMPARE(popup().Label1->Caption(), QString("ゴミ出し ／ 薬を飲む"));
        QCOMPARE(beeps(), 1);
        popup().Label1_Click();
        runQueueTimer(5000);
        QVERIFY(!popup().Visible());
        QCOMPARE(beeps(), 1);
    }

    void theCommentIsCutAt90Characters() {
        const QString longComment = QString(95, QChar(u'あ'));
        fx->writeFile("memo2.ini", cp932("08:00月" + Blank.repeated(6) + ">" + longComment + "\r\n"));
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        runQueueTimer(500);
        QCOMPARE(popup().Label1->Caption(), longComment.left(90));
    }

    void theFontSizeFollowsTheLength_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("size");
        QTest::newRow("45") << 45 << 8;
        QTest::newRow("41") << 41 << 8;
        QTest::newRow("40") << 40 << 10;
        QTest::newRow("31") << 31 << 10;
        QTest::newRow("30") << 30 << 14;
        QTest::newRow("21") << 21 << 14;
        QTest::newRow("20") << 20 << 16;
        QTest::newRow("11") << 11 << 16;
        QTest::newRow("10") << 10 << 28;
        QTest::newRow("1") << 1 << 28;
    }
    void theFontSizeFollowsTheLength() {
        QFETCH(int, length);
        QFETCH(int, size);
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form21& p = popup();
        // Short words, which fit the card at every size; wider comments are set smaller to
        // fit it (aCommentIsShownWhole).
        p.Label1->SetCaption(QStringLiteral("o ").repeated(length).left(length));
        QCOMPARE(p.Label1->font().pointSize(), size);
        p.Label1->SetCaption(QString());
        QCOMPARE(p.Label1->font().pointSize(), size); // empty: unchanged
    }

    // The card's label has its designed place and size, and a comment is shown whole: the
    // lines it wraps into fit the label from its top, at the length's size when they can, a
    // little smaller when they cannot (ten full-width characters at 28 points are wider than
    // the card).
    void aCommentIsShownWhole_data() {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("size"); // the length's size: the most it may be
        QTest::addColumn<bool>("atThatSize");
        const QString kanji = QStringLiteral("薬会議準備提出締切確認電話連絡");
        const auto full = [&](int n) {
            QString s;
            for (int i = 0; i < n; ++i)
                s += kanji[i % kanji.size()];
            return s;
        };
        QTest::newRow("5 full-width") << full(5) << 28 << true;
        QTest::newRow("8 full-width") << full(8) << 28 << true;
        QTest::newRow("9 full-width") << full(9) << 28 << false;
        QTest::newRow("10 full-width") << full(10) << 28 << false;
        QTest::newRow("10 kana") << QStringLiteral("おくすりをのむじかん") << 28 << false;
        QTest::newRow("20 full-width") << full(20) << 16 << false;
        QTest::newRow("30 full-width") << full(30) << 14 << false;
        QTest::newRow("40 full-width") << full(40) << 10 << false;
        QTest::newRow("90 full-width") << full(90) << 8 << false;
        QTest::newRow("90 mixed") << QString(QStringLiteral("Meeting at 10 会議室Ａ ")).repeated(5).left(90)
                                  << 8 << false;
    }
    void aCommentIsShownWhole() {
        QFETCH(QString, comment);
        QFETCH(int, size);
        QFETCH(bool, atThatSize);
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form21& p = popup();
        QCOMPARE((QList<int>{p.Label1->Left(), p.Label1->Top(), p.Label1->Width(), p.Label1->Height()}),
                 (QList<int>{120, 120, 4995, 735}));
        p.Label1->SetCaption(comment);
        // What the card draws is judged by its own drawing, not by a measure of the text: the
        // label drawn again, as wide but with room below, shows where all of the text's ink
        // runs, and that must lie inside the card's label, clear of its sides.
        QLabel& label = *p.Label1;
        const QSize card = label.size();
        label.resize(card.width(), card.height() * 8);
        const QRect ink = inkOf(drawn(label));
        label.resize(card);
        QVERIFY2(!ink.isEmpty(), "nothing of the comment was drawn");
        QVERIFY2(ink.left() > 0 && ink.right() < card.width() - 1 && ink.bottom() < card.height(),
                 qPrintable(QStringLiteral("%1 pt: the text's ink %2,%3 to %4,%5 runs past the %6x%7 label")
                                .arg(label.font().pointSize())
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.right())
                                .arg(ink.bottom())
                                .arg(card.width())
                                .arg(card.height())));
        // And the card's own label draws that same ink: nothing of it cut.
        QCOMPARE(inkOf(drawn(label)), ink);
        QVERIFY(p.Label1->alignment() & Qt::AlignTop);
        QVERIFY(p.Label1->font().pointSize() <= size);
        if (atThatSize) QCOMPARE(p.Label1->font().pointSize(), size);
    }

    // The pop-up is built at start; its card is made when it is first drawn, and is the
    // shipped card with its key colour see-through.
    void theCardIsMadeWhenFirstDrawn() {
        begin(QDateTime(Monday, QTime(8, 0, 0)));
        Form21& p = popup();
        QVERIFY(!p.Picture1->PictureDecoded());
        const QImage card =
            KeyColourSeeThrough(BuiltinPicture(QStringLiteral("notice_popup.png"), QSize(350, 62)));
        p.Picture1->grab(); // drawn as when shown
        QVERIFY(p.Picture1->PictureDecoded());
        QCOMPARE(p.Picture1->Picture(), card);
    }

    void weekdayMarks() {
        const QString marks = "月火水木金土日";
        for (int d = 0; d < 7; ++d)
            QCOMPARE(WeekdayMark(Monday.addDays(d)), marks[d]);
    }
};

QTEST_MAIN(TestReminders)
#include "test_reminders.moc"
