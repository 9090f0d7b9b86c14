// The schedule book and the habitual schedule editor as the user works them, with the
// clock pinned and time driven by the virtual scheduler.

#include "schedule/HabitualSchedule.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodayScheduleWindow.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"
#include "schedule/TodaySchedule.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Drives the schedule book (sr001) and the habitual editor (Form12) through clicks, typed text and
// scroll bars; QtTest calls init before each test and cleanup after it, so each test gets a fresh
// fixture. A test pins the clock, starts the assistant and writes its files under the ｽｹｼﾞｭｰﾙ
// folder in code page 932: day files are named like "sr2001年 3月15日.txt" and weekday files like
// "木曜日.txt". It then opens the book and advances virtual time so the book's delayed load runs.
// Results are read back from list boxes, labels, cell colours, bytes on disk and queued message
// codes. Blank is the full-width space that pads headings.
const QString Blank = QStringLiteral("　");
QString blanks(int n) { return Blank.repeated(n); }

// Copies a list box's entries in order, so a whole list can be compared in one QCOMPARE; an empty
// list gives an empty QStringList.
QStringList itemsOf(const rt::ListBox* l) {
    QStringList out;
    for (int i = 0; i < l->ListCount(); ++i) out << l->List(i);
    return out;
}

// The user picks an entry of a list.
void pick(rt::ListBox* l, int row) {
    {
        // Clearing the row with signals blocked makes the next setCurrentRow a real change, so the
        // pick's handlers run even when row was already current, while the clearing itself fires
        // none of them.
        const QSignalBlocker quiet(l);
        l->setCurrentRow(-1);
    }
    l->setCurrentRow(row);
}

} // namespace

class TestScheduleBook : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    // The virtual clock is set before start, so whatever start-up takes as today (the calendar,
    // today's list, the weekday) follows d and t; quiet() is called before the test acts.
    void startOn(const QDate& d, const QTime& t = QTime(8, 0)) {
        fx->env.fakes.clock->set(QDateTime(d, t));
        fx->start();
        fx->quiet();
    }
    QString dayPath(const QString& name) const { return fx->env.path("ｽｹｼﾞｭｰﾙ/" + name); }
    // Joins the lines with CRLF and adds an extra blank line, the layout day files have in these
    // tests; the weekday files written further down end after a single CRLF.
    void writeDay(const QString& name, const QStringList& lines) {
        fx->writeFile("ｽｹｼﾞｭｰﾙ/" + name, rt::encodeCp932(lines.join("\r\n") + "\r\n\r\n"));
    }
    // Shows the book and advances 100 ms, the delay after which the selected day's file is loaded
    // (see openingLoadsTodayShortlyAfter), so the list is already filled when this returns.
    sr001& openBook() {
        sr001& b = rt::form<sr001>();
        b.Show();
        fx->env.advance(100);
        fx->quiet();
        return b;
    }
    // The first and last cell that show a day, and whether the cells between are exactly those.
    static QPair<int, int> shownCells(sr001& b) {
        // A numbering gap, or a hidden cell between shown ones, makes a caption differ from its
        // position counted from first, and the result is {-2, -2}; with no shown cell both values
        // stay -1.
        int first = -1, last = -1;
        for (int i = 0; i < sr001::CellCount; ++i) {
            if (!b.Label2(i)->Visible()) continue;
            if (first < 0) first = i;
            last = i;
            if (b.Label2(i)->Caption() != QString::number(i - first + 1)) return {-2, -2};
        }
        return {first, last};
    }

  private slots:
    void init() { fx = std::make_unique<AssistantFixture>(); }
    void cleanup() { fx.reset(); }

    void calendarOfTheMonth_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // first is the weekday of the 1st, with Sunday as 0, and last is first plus the month's
        // length minus one: April 2001 starts on a Sunday and has 30 days, so cells 0 to 29.
        QTest::newRow("starts on Sunday") << QDate(2001, 4, 10) << 0 << 29;
        QTest::newRow("starts on Monday, 31 days") << QDate(2001, 10, 31) << 1 << 31;
        QTest::newRow("starts on Tuesday") << QDate(2001, 5, 1) << 2 << 32;
        QTest::newRow("starts on Wednesday") << QDate(2001, 8, 20) << 3 << 33;
        QTest::newRow("starts on Thursday") << QDate(2001, 3, 15) << 4 << 34;
        QTest::newRow("starts on Friday") << QDate(2001, 6, 30) << 5 << 34;
        QTest::newRow("starts on Saturday, 31 days") << QDate(2001, 12, 24) << 6 << 36;
        QTest::newRow("February 2001") << QDate(2001, 2, 28) << 4 << 31;
        QTest::newRow("February of a leap year") << QDate(2004, 2, 29) << 0 << 28;
    }
    void calendarOfTheMonth() {
        QFETCH(QDate, today);
        QFETCH(int, first);
        QFETCH(int, last);
        startOn(today);
        sr001& b = openBook();
        QCOMPARE(shownCells(b), qMakePair(first, last));
        // The frame marks today's cell: 15 March 2001 has first 4, so the frame sits on cell 4 +
        // 15 - 1 = 18.
        QCOMPARE(b.FrameCell(), first + today.day() - 1);
        QCOMPARE(b.Label1->Caption(), QString::number(today.year()) + "年");
        QCOMPARE(b.Label3->Caption(), " " + QString::number(today.month()) + "月");
        QCOMPARE(b.Label4->Caption(), QString::number(today.day()) + "日");
    }

    // Every day number keeps a gap of a few pixels from its box's left edge, inside the box's
    // border (1 px) and its right padding (2 px).
    void dayNumbersClearOfTheBoxEdge() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        for (int i = 0; i < sr001::CellCount; ++i) {
            rt::Label* cell = b.Label2(i);
            if (!cell->Visible()) continue;
            const int text = QFontMetrics(cell->font()).horizontalAdvance(cell->Caption());
            // The caption's pixel width plus seven must fit within the box's width.
            QVERIFY2(text + 2 + 2 + 3 <= cell->width(),
                     qPrintable(QString("day %1: %2 px in a %3 px box").arg(cell->Caption()).arg(text).arg(cell->width())));
        }
    }

    void openingLoadsTodayShortlyAfter() {
        const QString name = "sr2001年 3月15日.txt";
        const QString a = "09:00会議" + blanks(18), b = "99:99誕生日" + blanks(17);
        startOn(QDate(2001, 3, 15));
        writeDay(name, {a, b});
        sr001& book = rt::form<sr001>();
        book.Show();
        // The selected day's file name is known at once, but the list stays empty until 100 ms
        // after Show; at 99 ms it is still empty.
        QCOMPARE(book.SelectedDayFileName(), name);
        QCOMPARE(book.List1->ListCount(), 0);
        fx->env.advance(99);
        QCOMPARE(book.List1->ListCount(), 0);
        fx->env.advance(1);
        QCOMPARE(itemsOf(book.List1), (QStringList{a, b}));
        // March 2001 starts on cell 4, so cell 18 is the 15th, which has a file and is marked, and
        // cell 19 is the 16th, which has none.
        QCOMPARE(book.CellForeColor(4 + 14), sr001::MarkedDayColor());
        QVERIFY(book.CellForeColor(4 + 15) != sr001::MarkedDayColor());
        // The load timer fires once and is then stopped.
        QVERIFY(!book.Timer1.running());
        // Day cells and weekday headers show the book's own pointer.
        QCOMPARE(book.Label2(0)->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(book.Headers(6)->cursor().shape(), Qt::BitmapCursor);
    }

    void monthNavigation_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<bool>("framed");
        // Command1 moves one month forward and Command2 one month back, and after any move the day
        // caption reads 1日. In January 2002 the 1st falls on a Tuesday, cell 2. In these rows the
        // frame shows only when the presses end back in today's month. Twelve back presses from
        // March 2001 land on March 2000, whose 1st is a Wednesday.
        QTest::newRow("> from December") << QDate(2001, 12, 24) << ">" << "2002年" << " 1月" << 2 << false;
        QTest::newRow("< from January") << QDate(2002, 1, 9) << "<" << "2001年" << " 12月" << 6 << false;
        QTest::newRow("there and back") << QDate(2001, 12, 24) << "><" << "2001年" << " 12月" << 6 << true;
        QTest::newRow("a year back") << QDate(2001, 3, 15) << "<<<<<<<<<<<<" << "2000年" << " 3月" << 3
                                     << false;
    }
    void monthNavigation() {
        QFETCH(QDate, today);
        QFETCH(QString, presses);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(int, firstCell);
        QFETCH(bool, framed);
        startOn(today);
        sr001& b = openBook();
        for (QChar c : presses)
            (c == '>' ? b.Command1 : b.Command2)->click();
        QCOMPARE(b.Label1->Caption(), year);
        QCOMPARE(b.Label3->Caption(), month);
        QCOMPARE(b.Label4->Caption(), QString("1日"));
        QCOMPARE(shownCells(b).first, firstCell);
        QCOMPARE(b.FrameShown(), framed);
    }

    // Today is the 1st, so day 1 is already selected when the book opens; moving to April keeps
    // the same day number, yet April's file is still loaded after 100 ms.
    void navigationLoadsDayOneEvenWhenItWasSelected() {
        startOn(QDate(2001, 3, 1));
        const QString e = "10:00a" + blanks(19);
        writeDay("sr2001年 4月1日.txt", {e});
        sr001& b = openBook();
        QCOMPARE(b.Label4->Caption(), QString("1日"));
        b.Command1->click();
        fx->env.advance(100);
        QCOMPARE(b.SelectedDayFileName(), QString("sr2001年 4月1日.txt"));
        QCOMPARE(itemsOf(b.List1), QStringList{e});
        // What is saved on that day lands in the same file.
        b.Text1->SetText("b");
        b.Command3->click();
        b.Command6->click();
        // An entry added with no time set gets 99:99, and its heading is padded with full-width
        // blanks to 20 characters: "b" plus 19.
        QCOMPARE(ReadScheduleDayFile("sr2001年 4月1日.txt"), (QStringList{e, "99:99b" + blanks(19)}));
    }

    void quickSelectionsLoadOnlyTheLast() {
        startOn(QDate(2001, 3, 15));
        writeDay("sr2001年 3月2日.txt", {"10:00two" + blanks(17)});
        writeDay("sr2001年 3月3日.txt", {"10:00three" + blanks(15)});
        sr001& b = openBook();
        // Cell 4 + 1 is the 2nd and cell 4 + 2 the 3rd. The second click, 50 ms after the first,
        // restarts the 100 ms wait, so nothing is loaded 149 ms after the first click and only the
        // 3rd's file is loaded at 150 ms.
        b.Label2_Click(4 + 1);
        fx->env.advance(50);
        b.Label2_Click(4 + 2);
        fx->env.advance(99);
        QCOMPARE(b.List1->ListCount(), 0);
        fx->env.advance(1);
        QCOMPARE(itemsOf(b.List1), QStringList{"10:00three" + blanks(15)});
        b.Label2_Click(0); // an empty cell does nothing
        // Cell 0 lies before March's 1st, which is on cell 4, so the selected day stays the 3rd.
        QCOMPARE(b.Label4->Caption(), QString("3日"));
    }

    void addDeleteSaveAndTheDayMark() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        const int cell = 4 + 19; // the 20th, no file yet
        b.Label2_Click(cell);
        fx->env.advance(100);
        // Hour bar 14 and minute bar 30 give the entry the time 14:30.
        b.HScroll1->SetValue(14);
        b.HScroll2->SetValue(30);
        b.Text1->SetText("歯");
        QVERIFY(b.Text4->Visible()); // the first character of a heading shows the details
        b.Text1->SetText("歯医者");
        b.Text4->SetText("保険証\r\n診察券");
        b.Command3->click();
        // Adding queues 0401; later in this test, saving queues 0404, deleting 0403, and a save
        // that leaves the day with no entries 0405.
        QCOMPARE(fx->queueCodes(), QStringList{"0401"});
        // The list line is the five-character time, then the heading padded to 20 (three
        // characters plus 17 blanks), then the details with each CRLF turned into "|".
        QCOMPARE(b.List1->List(0), "14:30歯医者" + blanks(17) + "保険証|診察券");
        QVERIFY(b.Editor.ShowsUnsaved());
        QVERIFY(b.Command6->isEnabled());
        QVERIFY(b.Text1->Text().isEmpty() && b.Text4->Text().isEmpty() && !b.Text4->Visible());
        QCOMPARE(b.Text2->Text(), QString("14")); // the time stays for the next entry

        b.Command6->click();
        const QString name = "sr2001年 3月20日.txt";
        // The saved file holds that line in code page 932, followed by CRLF and a blank line.
        QCOMPARE(readBytes(dayPath(name)),
                 rt::encodeCp932("14:30歯医者" + blanks(17) + "保険証|診察券\r\n\r\n"));
        QCOMPARE(fx->queueCodes(), (QStringList{"0401", "0404"}));
        QVERIFY(!b.Editor.ShowsUnsaved() && !b.Command6->isEnabled());
        QCOMPARE(b.CellForeColor(cell), sr001::MarkedDayColor());

        // Picking shows the entry whole; deleting it and saving removes the file and the mark.
        pick(b.List1, 0);
        QCOMPARE(b.Text4->Text(), QString("保険証\r\n診察券"));
        QVERIFY(b.Text4->Visible());
        // A click on the picked entry shows it again after the boxes were changed.
        b.Text1->SetText("別");
        QTest::mouseClick(b.List1->viewport(), Qt::LeftButton, {}, b.List1->visualItemRect(b.List1->item(0)).center());
        // Clicking the picked row again reloads the boxes from the entry, heading padding
        // included.
        QCOMPARE(b.Text1->Text(), "歯医者" + blanks(17));
        b.Command5->click();
        QCOMPARE(b.List1->ListCount(), 0);
        b.Command5->click(); // nothing picked: nothing more
        QCOMPARE(fx->queueCodes(), (QStringList{"0401", "0404", "0403"}));
        b.Command6->click();
        // Saving a day that has no entries deletes its file rather than leaving it empty;
        // habitualSaveAndToday shows that weekday files are kept instead.
        QVERIFY(!QFile::exists(dayPath(name)));
        QCOMPARE(fx->queueCodes().last(), QString("0405"));
        QVERIFY(b.CellForeColor(cell) != sr001::MarkedDayColor());
    }

    // A picked entry's heading, padded to its full length, shows from its first character,
    // not scrolled to the padding at its end.
    void pickedHeadingShowsFromItsStart() {
        startOn(QDate(2001, 3, 15));
        // The heading is the 20 characters after the time, "Meeting, A|B" (12) plus 8 blanks, so
        // the "|" inside it stays in the heading and only what follows counts as details.
        writeDay("sr2001年 3月15日.txt", {"09:00Meeting, A|B" + blanks(8) + "the details"});
        sr001& b = openBook();
        b.Label2_Click(4 + 14);
        fx->env.advance(100);
        pick(b.List1, 0);
        QCOMPARE(b.Text1->Text(), "Meeting, A|B" + blanks(8));
        // A cursor at 0 with no selection means the field shows the start of the heading.
        QCOMPARE(b.Text1->lineEdit()->cursorPosition(), 0);
        QVERIFY(b.Text1->lineEdit()->selectedText().isEmpty());
    }

    void anotherDayDropsUnsavedEntries() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        b.Text1->SetText("x");
        // The entry is added but not saved; then the 1st (cell 4) is chosen, and after its wait
        // the 15th again.
        b.Command3->click();
        b.Label2_Click(4);
        fx->env.advance(100);
        b.Label2_Click(4 + 14);
        fx->env.advance(100);
        QCOMPARE(b.List1->ListCount(), 0);
        QVERIFY(!b.Editor.ShowsUnsaved());
        QVERIFY(!b.Command6->isEnabled());
        // Dropping the unsaved entry writes nothing to disk.
        QVERIFY(!QFile::exists(dayPath("sr2001年 3月15日.txt")));
    }

    void failedSaveSaysSoAndStaysUnsaved() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        QVERIFY(QDir().mkpath(dayPath("sr2001年 3月15日.txt"))); // not a file
        b.Text1->SetText("x");
        b.Command3->click();
        // The fake expects one OK box with this text; nothing left pending shows that the box was
        // raised.
        fx->env.fakes.boxes->expect(plat::mb::Ok, "保存できませんでした");
        b.Command6->click();
        QCOMPARE(fx->env.fakes.boxes->pending(), 0);
        // When the save fails, no 0404 follows the add's 0401.
        QCOMPARE(fx->queueCodes(), QStringList{"0401"});
        QVERIFY(b.Editor.ShowsUnsaved());
        QVERIFY(b.Command6->isEnabled());
    }

    // The hour and minute pickers: boxes "99" mean no time; the bars rest on 1.
    void timePickers_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("time"); // the boxes, "hour:minute"
        QTest::addColumn<int>("hourBar");
        QTest::addColumn<int>("minuteBar");
        // From 99:99, one step either way on either bar sets both boxes to 0 and both bars to 0.
        // Reset (Command8) puts the boxes back to 99 and the bars to 1. A picked entry's time
        // moves the bars only when it is a real time.
        QTest::newRow("hour bar right from 99:99") << "H+" << "0:0" << 0 << 0;
        QTest::newRow("hour bar left from 99:99") << "H-" << "0:0" << 0 << 0;
        QTest::newRow("minute bar right from 99:99") << "M+" << "0:0" << 0 << 0;
        QTest::newRow("minute bar left from 99:99") << "M-" << "0:0" << 0 << 0;
        QTest::newRow("hour bar dragged to 7") << "H=7" << "7:0" << 7 << 0;
        QTest::newRow("then the minute bar") << "H=7 M=45" << "7:45" << 7 << 45;
        // The first step from 99:99 gives 0 and the second gives 1.
        QTest::newRow("two steps right") << "H+ H+" << "1:0" << 1 << 0;
        QTest::newRow("reset") << "H=7 M=45 R" << "99:99" << 1 << 1;
        QTest::newRow("reset, then a step right") << "H=7 R H+" << "0:0" << 0 << 0;
        QTest::newRow("picking 09:05") << "P09:05" << "9:5" << 9 << 5;
        QTest::newRow("picking no time keeps the bars") << "H=7 M=45 P99:99" << "99:99" << 7 << 45;
        // After picking 09:05 the hour bar stands on 9, so one step right gives 10 while the
        // minute stays 5.
        QTest::newRow("step from a picked time") << "P09:05 H+" << "10:5" << 10 << 5;
    }
    void timePickers() {
        QFETCH(QString, steps);
        QFETCH(QString, time);
        QFETCH(int, hourBar);
        QFETCH(int, minuteBar);
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        // The editor is one component: the habitual editor's pickers behave the same.
        Form12& h = rt::form<Form12>();
        for (ScheduleEntryEditor* e : {&b.Editor, &h.Editor}) {
            for (const QString& step : steps.split(' ')) {
                // Steps are separated by spaces. "R" resets and "P<time>" picks a list entry with
                // that time. "H=n" or "M=n" sets a bar's value, and "H+", "H-", "M+" or "M-" makes
                // one step. Any step that does not start with H takes the minute bar.
                rt::ScrollBar* bar = step[0] == 'H' ? e->HScroll1 : e->HScroll2;
                if (step == "R") {
                    e->Command8->click();
                } else if (step[0] == 'P') {
                    // The list is emptied so the picked entry is row 0; 20 blanks after the time
                    // form its heading.
                    e->List1->Clear();
                    e->List1->AddItem(step.mid(1) + blanks(20));
                    pick(e->List1, 0);
                } else if (step[1] == '=') {
                    bar->SetValue(step.mid(2).toInt());
                } else {
                    bar->triggerAction(step[1] == '+' ? QAbstractSlider::SliderSingleStepAdd
                                                      : QAbstractSlider::SliderSingleStepSub);
                }
            }
            // Both boxes pass through Val and int so that "09" and "9" compare alike, which gives
            // strings such as "9:5".
            QCOMPARE(QString::number(int(rt::Val(e->Text2->Text()))) + ":" +
                         QString::number(int(rt::Val(e->Text3->Text()))),
                     time);
            QCOMPARE(e->HScroll1->Value(), hourBar);
            QCOMPARE(e->HScroll2->Value(), minuteBar);
        }
    }

    void detailsBoxTakesNoMoreThanItCanStore() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        Form12& h = rt::form<Form12>();
        for (ScheduleEntryEditor* e : {&b.Editor, &h.Editor}) {
            e->SetDetailsVisible(true);
            QPlainTextEdit* edit = e->Text4->textEdit();
            // 997 characters plus one line break, counted as CRLF, make 999; of the three typed
            // characters only "a" is kept, so the box stops at 1000.
            edit->setPlainText(QString(997, 'x') + "\n"); // 999 with the line break as two
            edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(edit, "abc");
            QCOMPARE(e->Text4->Text(), QString(997, 'x') + "\r\na");
            e->Text1->SetText("t");
            e->Command3->click();
            // Read back through SplitScheduleEntryLine, the added entry's details keep the same
            // 1000 characters.
            const ScheduleEntryParts p = SplitScheduleEntryLine(e->List1->List(0));
            QCOMPARE(p.details, QString(997, 'x') + "\r\na");
        }
        // The book's heading box takes 20 characters, the habitual editor's any number.
        QTest::keyClicks(b.Text1->lineEdit(), QString(25, 'h'));
        QCOMPARE(b.Text1->Text().size(), 20);
        QTest::keyClicks(h.Text1->lineEdit(), QString(25, 'h'));
        QCOMPARE(h.Text1->Text().size(), 25);
    }

    void closingRebuildsTodayAndKeepsMarks() {
        // At 10:45, when the book opens, today's list (Form9) already holds the 11:00 entry from
        // the day file.
        startOn(QDate(2001, 3, 15), QTime(10, 45));
        const QString a = "11:00a" + blanks(19), c = "12:00c" + blanks(19);
        writeDay("sr2001年 3月15日.txt", {a});
        sr001& b = openBook();
        rt::ListBox* today = rt::form<Form9>().List1;
        QCOMPARE(itemsOf(today), QStringList{a});
        // The confirmed mark put on the existing entry here must survive the rebuild.
        today->SetList(0, ConfirmedMark() + a);
        // A new entry for today, saved while another month is shown, arrives at the close.
        b.Text1->SetText("c");
        b.HScroll1->SetValue(12);
        b.HScroll2->SetValue(0);
        b.Command3->click();
        b.Command6->click();
        b.Command1->click();
        fx->quiet();
        // Command4 closes the book: the book is unloaded, 0402 is queued, and today's list comes
        // back as the marked 11:00 entry followed by the new 12:00 one saved to the 15th.
        b.Command4->click();
        QVERIFY(!rt::isLoaded<sr001>());
        QCOMPARE(fx->queueCodes(), QStringList{"0402"});
        QCOMPARE(itemsOf(today), (QStringList{ConfirmedMark() + a, c}));
    }

    void startUpFillsTodayWithoutWords() {
        // The weekday file ends after a single CRLF. Starting on a Thursday puts its entry into
        // today's list with the confirmed mark already on it. Both forms stay unloaded and neither
        // 0402 nor 1301 is queued.
        fx->writeFile("ｽｹｼﾞｭｰﾙ/木曜日.txt", rt::encodeCp932("99:99ゴミ出し" + blanks(16) + "\r\n"));
        fx->env.fakes.clock->set(QDateTime(QDate(2001, 3, 15), QTime(8, 0)));
        fx->start();
        QVERIFY(!rt::isLoaded<sr001>());
        QVERIFY(!rt::isLoaded<Form12>());
        QCOMPARE(itemsOf(rt::form<Form9>().List1), QStringList{ConfirmedMark() + "99:99ゴミ出し" + blanks(16)});
        QVERIFY(!fx->queueCodes().contains("0402"));
        QVERIFY(!fx->queueCodes().contains("1301"));
    }

    // A byte that is not code page 932 in one entry never keeps the day or the weekday from
    // being saved: that entry goes back to the file as it was. So does an entry the user left
    // that holds 髙 under the code the encoder does not write (EE E0, not FB FC).
    void damagedEntryDoesNotBlockTheSave_data() {
        QTest::addColumn<bool>("weekday");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QString>("reads");
        // "12:00会\xa0議" with its heading blanks.
        const QByteArray notCp932 = "12:00\x89\xef\xa0\x8b\x63" + QByteArray("\x81\x40").repeated(17);
        // "12:00髙橋" with 髙 as EE E0.
        const QByteArray takahashi = "12:00\xee\xe0\x8b\xb4" + QByteArray("\x81\x40").repeated(18);
        // Each kind of damage is tried once in a day file and once in the weekday file, four rows
        // in all.
        for (const bool weekday : {false, true}) {
            const QByteArray where = weekday ? "habitual editor" : "schedule book";
            // The list shows the bad byte as U+FFFD, while the file keeps the original bytes.
            QTest::newRow((where + ", not code page 932").constData()) << weekday << notCp932 << "12:00会\uFFFD議" + blanks(17);
            QTest::newRow((where + ", 髙 as EE E0").constData()) << weekday << takahashi << "12:00髙橋" + blanks(18);
        }
    }
    void damagedEntryDoesNotBlockTheSave() {
        QFETCH(bool, weekday);
        QFETCH(QByteArray, kept);
        QFETCH(QString, reads);
        startOn(QDate(2001, 3, 15)); // a Thursday
        // Day files end with an extra blank line and weekday files do not, so the expected bytes
        // end differently.
        const QByteArray end = weekday ? "" : "\r\n";
        const QString name = weekday ? QStringLiteral("木曜日.txt") : QStringLiteral("sr2001年 3月15日.txt");
        fx->writeFile("ｽｹｼﾞｭｰﾙ/" + name, kept + "\r\n" + end);
        sr001& b = openBook();
        ScheduleEntryEditor* editor = &b.Editor;
        rt::CommandButton* save = b.Command6;
        if (weekday) {
            // Header 4, Thursday, opens the habitual editor on 木曜日.txt; from here on that editor
            // and its save button stand in for the book's.
            b.Headers(4)->Click();
            editor = &rt::form<Form12>().Editor;
            save = rt::form<Form12>().Command6;
        }
        QCOMPARE(itemsOf(editor->List1), QStringList{reads});
        editor->Text2->SetText("14");
        editor->Text3->SetText("30");
        editor->Text1->SetText("歯医者");
        editor->Command3->click();
        save->click();
        QVERIFY(!editor->ShowsUnsaved());
        // The damaged line is written back byte for byte, and the new entry follows it in code
        // page 932.
        QCOMPARE(readBytes(dayPath(name)), kept + "\r\n" + rt::encodeCp932("14:30歯医者" + blanks(17) + "\r\n") + end);
    }

    void habitualEditorFromTheHeaders() {
        startOn(QDate(2001, 3, 15));
        const QString mon = "07:00朝練" + blanks(18);
        fx->writeFile("ｽｹｼﾞｭｰﾙ/月曜日.txt", rt::encodeCp932(mon + "\r\n"));
        sr001& b = openBook();
        Form12& h = rt::form<Form12>();
        // The editor is loaded, but hidden, as soon as the book opens.
        QCOMPARE(h.Label2->Caption(), QString("木曜日")); // today's, from the book's opening
        QVERIFY(!h.Visible());

        // Header 1 is Monday: the editor shows and loads 月曜日.txt.
        b.Headers(1)->Click();
        QVERIFY(h.Visible());
        QCOMPARE(h.Label2->Caption(), QString("月曜日"));
        QCOMPARE(itemsOf(h.List1), QStringList{mon});
        // The editor opens 300 units to the right of the book and 300 below it.
        QCOMPARE(h.Left(), b.Left() + 300);
        QCOMPARE(h.Top(), b.Top() + 300);

        // A 25-character heading is kept with its first 20.
        h.Text1->SetText(QString(25, QChar(u'字')));
        h.Command3->click();
        // In the habitual editor, adding queues 1302, deleting 1303, saving 1304, and closing 1301
        // with the weekday's name.
        QCOMPARE(fx->queueCodes(), QStringList{"1302"});
        QCOMPARE(h.List1->List(1), "99:99" + QString(20, QChar(u'字')));

        // Closing hides it and says which weekday; list, colour and save button survive.
        h.Command1->click();
        QVERIFY(rt::isLoaded<Form12>() && !h.Visible());
        // The closing message is 1301 composed with the weekday's name as its argument.
        QCOMPARE(fx->queue().last(), ComposeMessage("1301", {"月曜日"}));
        QVERIFY(fx->queue().last().startsWith("1301月曜日"));
        b.Headers(2)->Click(); // "火": a fresh list, still showing unsaved
        QCOMPARE(h.List1->ListCount(), 0);
        QVERIFY(h.Editor.ShowsUnsaved() && h.Command6->isEnabled());
        b.Headers(6)->Click(); // "土" starts clean
        QVERIFY(!h.Editor.ShowsUnsaved() && !h.Command6->isEnabled());

        // "金" also empties the boxes and hides the details.
        h.Text1->SetText("x");
        h.Editor.SetDetailsVisible(true);
        b.Headers(5)->Click();
        QVERIFY(h.Text1->Text().isEmpty() && !h.Text4->Visible());
    }

    void habitualSaveAndToday() {
        startOn(QDate(2001, 3, 15)); // a Thursday
        const QString e = "09:00朝会" + blanks(18);
        fx->writeFile("ｽｹｼﾞｭｰﾙ/木曜日.txt", rt::encodeCp932(e + "\r\n"));
        sr001& b = openBook();
        Form12& h = rt::form<Form12>();
        b.Headers(4)->Click();
        pick(h.List1, 0);
        // Deleting the only entry and saving leaves 木曜日.txt in place with zero bytes, and today's
        // entries built from it are then empty.
        h.Command5->click();
        QCOMPARE(fx->queueCodes(), QStringList{"1303"});
        h.Command6->click();
        QCOMPARE(fx->queueCodes(), (QStringList{"1303", "1304"}));
        QVERIFY(QFile::exists(dayPath("木曜日.txt")));
        QCOMPARE(readBytes(dayPath("木曜日.txt")), QByteArray());
        QCOMPARE(BuildTodayEntries(), QStringList());

        // A failed save says so and keeps the entries unsaved.
        h.Text1->SetText("y");
        h.Command3->click();
        // A directory put where the file was makes the save fail.
        QVERIFY(QFile::remove(dayPath("木曜日.txt")));
        QVERIFY(QDir().mkpath(dayPath("木曜日.txt")));
        fx->env.fakes.boxes->expect(plat::mb::Ok, "保存できませんでした");
        h.Command6->click();
        // The last code is still the add's 1302: a failed save queues no 1304.
        QCOMPARE(fx->queueCodes().last(), QString("1302"));
        QVERIFY(h.Editor.ShowsUnsaved() && h.Command6->isEnabled());
    }

    void closingTheBookDropsTheEditorQuietly() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        Form12& h = rt::form<Form12>();
        b.Headers(3)->Click();
        h.Text1->SetText("x");
        h.Command3->click();
        fx->quiet();
        // Closing the book while habitual entries are unsaved unloads the editor, queues only 0402
        // with no 1301, and 水曜日.txt reads back no bytes.
        b.Command4->click();
        QVERIFY(!rt::isLoaded<Form12>());
        QCOMPARE(fx->queueCodes(), QStringList{"0402"});
        QCOMPARE(readBytes(dayPath("水曜日.txt")), QByteArray());
    }

    void exitClosesTheBookAndItsEditor() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        Form12& h = rt::form<Form12>();
        b.Headers(0)->Click();
        h.Text1->SetText("x");
        h.Command3->click();
        fx->quiet();
        // Quitting with unsaved Sunday entries unloads both forms, queues no 1301, and 日曜日.txt
        // reads back no bytes.
        QuitAssistant(rt::FormCode);
        QVERIFY(!rt::isLoaded<sr001>());
        QVERIFY(!rt::isLoaded<Form12>());
        QVERIFY(!fx->queueCodes().contains("1301"));
        QCOMPARE(readBytes(dayPath("日曜日.txt")), QByteArray());
    }

    void helpButtonsDoNotFail() {
        startOn(QDate(2001, 3, 15));
        sr001& b = openBook();
        // After Command10 on the book and Command4 on the editor are pressed, the book is still
        // loaded.
        b.Command10->click();
        rt::form<Form12>().Command4->click();
        QVERIFY(rt::isLoaded<sr001>());
    }
};

// Expands to a main that creates TestScheduleBook and runs its test slots.
QTEST_MAIN(TestScheduleBook)
#include "test_schedule_book.moc"
