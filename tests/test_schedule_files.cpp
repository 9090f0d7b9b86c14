// Schedule entry lines, day files and weekday files as they lie on disk, and today's
// schedule list gathered from them.

#include "schedule/TodayScheduleWindow.h"
#include "runtime/controls.h"
#include "runtime/text/cp932.h"
#include "schedule/TodaySchedule.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

namespace {

// Blank pads a heading: every row of entryLine_data gives the heading field exactly 20 characters,
// so blanks(n) builds the padding after a heading n short of 20.
const QString Blank = QStringLiteral("　");

// Example: a two-character heading such as 会議 takes blanks(18) to reach 20.
QString blanks(int n) { return Blank.repeated(n); }

// The read tests compare a file written with sjisBlanks(n) against text holding blanks(n), so
// these two helpers must stay in step.
QByteArray sjisBlanks(int n) { return QByteArray("\x81\x40").repeated(n); }

// "12:00昼食 … 弁当|持参" and "99:99誕生日 …", then the writer's empty end line.
QByteArray dayFixture() {
    // Both entries end in CR LF and one more CR LF follows; dayFileReadsAndWritesBackByteForByte
    // needs the read to drop that last empty line and the write to add it back.
    return QByteArray("12:00\x92\x8b\x90H") + sjisBlanks(18) + QByteArray("\x95\xd9\x93\x96|\x8e\x9d\x8eQ\r\n") +
           QByteArray("99:99\x92\x61\x90\xb6\x93\xfa") + sjisBlanks(17) + QByteArray("\r\n\r\n");
}
// "07:05ｼﾞｮｷﾞﾝｸﾞ …" in half-width katakana; a weekday file has no end line.
QByteArray weekdayFixture() {
    // Unlike dayFixture, nothing follows the last CR LF, so a weekday write must not add an end
    // line.
    return QByteArray("07:05\xbc\xde\xae\xb7\xde\xdd\xb8\xde") + sjisBlanks(14) + QByteArray("\r\n");
}

} // namespace

// init gives each test function a fresh fake environment with the schedule folder made, and
// cleanup drops it, so no file written by one test is seen by the next.
class TestScheduleFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<fake::Environment> env;

    // The functions under test take bare file names, while the tests write and read through
    // file(); both must land in this folder for any comparison to hold.
    QString folder() const { return env->path(QStringLiteral("ｽｹｼﾞｭｰﾙ")); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    // BuildTodayEntries takes the weekday and the day file to read from this clock, and also
    // decides which timed entries are kept.
    void setNow(int y, int mo, int d, int h, int mi) {
        env->fakes.clock->set(QDateTime(QDate(y, mo, d), QTime(h, mi)));
    }

  private slots:
    void init() {
        env = std::make_unique<fake::Environment>();
        // writeBytes needs the folder to exist; missingFilesReadAsEmpty removes it again to read
        // with no folder at all.
        QVERIFY(QDir().mkpath(folder()));
    }
    void cleanup() { env.reset(); }

    // The hour and minute come out as two digits ("7", "5" gives "07:05"). The heading is padded
    // with Blank or cut to 20 characters. In the details, a CR LF pair, a lone CR or a lone LF
    // each become one bar.
    void entryLine_data() {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("line");
        // h19 and h20 lie one below the heading width and exactly on it, so the padding is checked
        // on both sides of the boundary.
        const QString h19 = QStringLiteral("あ").repeated(19);
        const QString h20 = QStringLiteral("い").repeated(20);
        QTest::newRow("empty heading, no details") << "99" << "99" << "" << "" << "99:99" + blanks(20);
        QTest::newRow("19 characters get one blank") << "7" << "5" << h19 << "" << "07:05" + h19 + blanks(1);
        QTest::newRow("20 characters get none") << "23" << "59" << h20 << "" << "23:59" + h20;
        QTest::newRow("a longer heading loses its tail")
            << "0" << "0" << h20 + QStringLiteral("うえおかき") << "" << "00:00" + h20;
        QTest::newRow("picked two-digit time") << "09" << "05" << "会議" << "" << "09:05会議" + blanks(18);
        // The trailing CR LF turns into one bar, not two, so a CR LF pair counts as a single
        // break.
        QTest::newRow("line breaks become bars")
            << "12" << "0" << "昼食" << "弁当\r\n持参\r\n" << "12:00昼食" + blanks(18) + "弁当|持参|";
        QTest::newRow("a lone CR or LF is a line break too")
            << "1" << "2" << "" << "a\rb\nc" << "01:02" + blanks(20) + "a|b|c";
        QTest::newRow("a typed bar stays a bar") << "1" << "2" << "" << "x|y" << "01:02" + blanks(20) + "x|y";
    }
    void entryLine() {
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, heading);
        QFETCH(QString, details);
        QFETCH(QString, line);
        QCOMPARE(BuildScheduleEntryLine(hour, minute, heading, details), line);
        // Five characters of time plus 20 of heading: no built line can be shorter than 25,
        // whatever the heading.
        QVERIFY(line.size() >= 25);
    }

    void detailsAreCutAtTheThousandthCharacter() {
        const QString long1200 = QStringLiteral("字").repeated(1200);
        const QString line = BuildScheduleEntryLine("10", "0", "", long1200);
        // 1200 characters of details give 1025 = 25 + 1000, so the details field holds at most
        // 1000 characters.
        QCOMPARE(line.size(), 25 + 1000);
        // A line break whose CR is the thousandth character still counts whole.
        const QString atEdge = QString(999, QLatin1Char('x')) + "\r\nrest";
        // mid(25) skips time and heading. What is left is 999 x's and one bar; the "rest" after
        // the break falls beyond the limit.
        QCOMPARE(BuildScheduleEntryLine("10", "0", "", atEdge).mid(25), QString(999, QLatin1Char('x')) + "|");
    }

    // Splitting undoes the building. The heading keeps its padding blanks, the minute has two
    // digits, and each bar turns back into CR LF.
    void splitGivesTheEditorTextsBack_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("parts"); // hour, minute, heading, details
        QTest::newRow("no details") << "99:99" + blanks(20) << QStringList{"99", "99", blanks(20), ""};
        QTest::newRow("heading keeps its blanks")
            << "09:05会議" + blanks(18) << QStringList{"09", "05", "会議" + blanks(18), ""};
        QTest::newRow("bars read back as line breaks")
            << "12:00昼食" + blanks(18) + "弁当|持参" << QStringList{"12", "00", "昼食" + blanks(18), "弁当\r\n持参"};
    }
    void splitGivesTheEditorTextsBack() {
        QFETCH(QString, line);
        QFETCH(QStringList, parts);
        const ScheduleEntryParts p = SplitScheduleEntryLine(line);
        QCOMPARE((QStringList{p.hour, p.minute, p.heading, p.details}), parts);
        // What the editor shows builds the same line again.
        QCOMPARE(BuildScheduleEntryLine(p.hour, p.minute, p.heading, p.details), line);
    }

    // The name is "sr", then the year, a blank, the month and the day with no leading zeros, then
    // ".txt". Example: 5 October 2001 gives "sr2001年 10月5日.txt".
    void dayFileNames_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("15 March 2001") << QDate(2001, 3, 15) << "sr2001年 3月15日.txt";
        QTest::newRow("5 October 2001") << QDate(2001, 10, 5) << "sr2001年 10月5日.txt";
        QTest::newRow("1 January 2002") << QDate(2002, 1, 1) << "sr2002年 1月1日.txt";
        QTest::newRow("31 December 2024") << QDate(2024, 12, 31) << "sr2024年 12月31日.txt";
    }
    // Three functions must agree: the name built, the day parsed back from it, and the month's
    // pattern matching it.
    void dayFileNames() {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(DayFileName(date.year(), date.month(), date.day()), name);
        QCOMPARE(DayOfDayFileName(name), date.day());
        QVERIFY(rt::matchesPattern(name, DayFilePattern(date.year(), date.month())));
    }

    void weekdayNames() {
        QStringList names;
        // Adding 0 to 6 days to that Sunday walks one week, so the names must come in Sunday-first
        // order.
        for (int d = 0; d < 7; ++d) names << WeekdayName(QDate(2001, 3, 11).addDays(d)); // a Sunday
        QCOMPARE(names, (QStringList{"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"}));
    }

    void monthListingFindsOnlyItsOwnDays() {
        for (const QString name :
             {"sr2001年 1月5日.txt", "sr2001年 1月31日.txt", "sr2001年 10月7日.txt", "sr2001年 11月1日.txt",
              "sr2002年 1月9日.txt", "sr2001年 1月メモ日.txt", "sr2001年 1月.txt"})
            writeBytes(file(name), "x\r\n\r\n");
        // Files of months 10 and 11, of 2002, one with no digits in the day place and one with no
        // day at all must not count. This shows that month 1's pattern does not match 10月 or 11月.
        QCOMPARE(DaysWithDayFiles(2001, 1), (QList<int>{5, 31}));
        QCOMPARE(DaysWithDayFiles(2001, 10), (QList<int>{7}));
        QCOMPARE(DaysWithDayFiles(2001, 2), QList<int>());
    }

    void dayFileReadsAndWritesBackByteForByte() {
        const QString name = DayFileName(2001, 3, 15);
        writeBytes(file(name), dayFixture());
        const QStringList lines = ReadScheduleDayFile(name);
        QCOMPARE(lines, (QStringList{"12:00昼食" + blanks(18) + "弁当|持参", "99:99誕生日" + blanks(17)}));
        // The file is removed before the write, so the bytes compared can only come from the lines
        // read.
        QFile::remove(file(name));
        QVERIFY(WriteScheduleDayFile(name, lines));
        QCOMPARE(readBytes(file(name)), dayFixture());
    }

    void weekdayFileReadsAndWritesBackByteForByte() {
        writeBytes(file("水曜日.txt"), weekdayFixture());
        // A weekday file is named by the weekday alone; the ".txt" is added by the read and write
        // functions.
        const QStringList lines = ReadHabitScheduleFile("水曜日");
        QCOMPARE(lines, QStringList{"07:05ｼﾞｮｷﾞﾝｸﾞ" + blanks(14)});
        QFile::remove(file("水曜日.txt"));
        QVERIFY(WriteHabitScheduleFile("水曜日", lines));
        QCOMPARE(readBytes(file("水曜日.txt")), weekdayFixture());
        // Emptied, the weekday file stays as an empty file.
        QVERIFY(WriteHabitScheduleFile("水曜日", {}));
        QVERIFY(QFile::exists(file("水曜日.txt")));
        QCOMPARE(readBytes(file("水曜日.txt")), QByteArray());
        // An empty file reads as no entries, not as one empty entry.
        QCOMPARE(ReadHabitScheduleFile("水曜日"), QStringList());
    }

    // Only one final empty line is dropped, as "a\r\n\r\n\r\n" giving {"a", ""} shows. CR LF, LF
    // and CR each end a line, and in the mixed row the "\r\n" after c counts as one end.
    void dayFileLastLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("written here") << QByteArray("a\r\nb\r\n\r\n") << QStringList{"a", "b"};
        QTest::newRow("no end line keeps the last entry") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("only the final empty line goes") << QByteArray("a\r\n\r\n\r\n") << QStringList{"a", ""};
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("LF line ends") << QByteArray("a\nb\n\n") << QStringList{"a", "b"};
        QTest::newRow("CR line ends") << QByteArray("a\rb\r\r") << QStringList{"a", "b"};
        QTest::newRow("mixed line ends") << QByteArray("a\nb\rc\r\n\n") << QStringList{"a", "b", "c"};
    }
    void dayFileLastLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        writeBytes(file("sr2001年 3月1日.txt"), bytes);
        QCOMPARE(ReadScheduleDayFile("sr2001年 3月1日.txt"), lines);
    }

    // Weekday files take the same three line ends, but they have no end line to drop.
    void weekdayFileLineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF") << QByteArray("a\nb\n");
        QTest::newRow("CR") << QByteArray("a\rb\r");
        QTest::newRow("no final line end") << QByteArray("a\nb");
    }
    void weekdayFileLineEnds() {
        QFETCH(QByteArray, bytes);
        writeBytes(file("月曜日.txt"), bytes);
        QCOMPARE(ReadHabitScheduleFile("月曜日"), (QStringList{"a", "b"}));
    }

    // A line holding a byte that is not code page 932 reads with U+FFFD in it; the other
    // entries of its file are saved all the same, and it goes back with its own bytes.
    void damagedLineIsWrittenBackAsItWas_data() {
        QTest::addColumn<bool>("weekday");
        QTest::newRow("day file") << false;
        QTest::newRow("weekday file") << true;
    }
    void damagedLineIsWrittenBackAsItWas() {
        QFETCH(bool, weekday);
        // "12:00会\xa0議" and "12:00会\xfd議": two damaged lines that read as the same text.
        const QByteArray bad1 = "12:00\x89\xef\xa0\x8b\x63" + sjisBlanks(17);
        const QByteArray bad2 = "12:00\x89\xef\xfd\x8b\x63" + sjisBlanks(17);
        const QByteArray good = "13:00\x92\x8b\x90H" + sjisBlanks(18);
        // Day files carry the extra empty end line and weekday files do not, so the expected bytes
        // differ only there.
        const QByteArray end = weekday ? "" : "\r\n";
        const QString name = weekday ? QStringLiteral("月曜日.txt") : DayFileName(2001, 3, 15);
        writeBytes(file(name), bad1 + "\r\n" + bad2 + "\r\n" + good + "\r\n" + end);
        // raw collects the bytes behind the lines as read and is handed to the write. Two damaged
        // lines with the same text must still each get their own bytes back, in order.
        RawLineBytes raw;
        QStringList lines = weekday ? ReadHabitScheduleFile("月曜日", &raw) : ReadScheduleDayFile(name, &raw);
        const QString damaged = "12:00会\uFFFD議" + blanks(17);
        QCOMPARE(lines, (QStringList{damaged, damaged, "13:00昼食" + blanks(18)}));
        // The last, undamaged entry is replaced, so the good lines are shown to be encoded afresh
        // from the text.
        lines.removeLast();
        lines << "14:00x" + blanks(19);
        QString error;
        QVERIFY2(weekday ? WriteHabitScheduleFile("月曜日", lines, raw, &error)
                         : WriteScheduleDayFile(name, lines, raw, &error),
                 qPrintable(error));
        QCOMPARE(readBytes(file(name)),
                 bad1 + "\r\n" + bad2 + "\r\n" + "14:00x" + sjisBlanks(19) + "\r\n" + end);
    }

    void missingFilesReadAsEmpty() {
        QCOMPARE(ReadScheduleDayFile("sr2001年 3月2日.txt"), QStringList());
        QCOMPARE(ReadHabitScheduleFile("月曜日"), QStringList());
        // Removing the whole folder checks that reading from an absent folder is as quiet as
        // reading from an absent file.
        QVERIFY(QDir(folder()).removeRecursively());
        QCOMPARE(ReadHabitScheduleFile("月曜日"), QStringList());
        QCOMPARE(BuildTodayEntries(), QStringList());
    }

    void emptyDayRemovesItsFile() {
        const QString name = DayFileName(2001, 3, 15);
        writeBytes(file(name), dayFixture());
        QVERIFY(WriteScheduleDayFile(name, {}));
        QVERIFY(!QFile::exists(file(name)));
        // With no file left to remove, an empty day still writes successfully.
        QVERIFY(WriteScheduleDayFile(name, {})); // no file is no error
        QVERIFY(!QFile::exists(file(name)));
    }

    void failedWritesSaySo() {
        QString error;
        // Something that is not a file stands where the day file goes.
        const QString name = DayFileName(2001, 3, 15);
        // A folder made at the day file's own path makes both removal (an empty list) and writing
        // (one entry) fail. The error for the removal names the file.
        QVERIFY(QDir().mkpath(file(name)));
        QVERIFY(!WriteScheduleDayFile(name, {}, {}, &error));
        QVERIFY2(error.contains(name), qPrintable(error));
        error.clear();
        QVERIFY(!WriteScheduleDayFile(name, {"12:00" + blanks(20)}, {}, &error));
        QVERIFY(!error.isEmpty());
        // A heading that code page 932 cannot hold is refused, the old file kept.
        writeBytes(file("月曜日.txt"), weekdayFixture());
        error.clear();
        // The emoji has no code page 932 code, so the write returns false with an error, and the
        // bytes compared below show the old file untouched.
        QVERIFY(!WriteHabitScheduleFile("月曜日", {"12:00😀" + blanks(18)}, {}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(file("月曜日.txt")), weekdayFixture());
    }

    void sortedListPutsUntimedEntriesLast() {
        // The expected order is the text's own order: 99:99 sorts above every real time, so
        // untimed entries land last, and あ comes before 誕生日.
        rt::ListBox list(nullptr, true);
        for (const QString l : {"99:99誕生日", "13:00b", "09:05a", "99:99あ", "00:00c"})
            list.AddItem(l);
        QStringList items;
        for (int i = 0; i < list.ListCount(); ++i) items << list.List(i);
        QCOMPARE(items, (QStringList{"00:00c", "09:05a", "13:00b", "99:99あ", "99:99誕生日"}));
    }

    void todayGathersWeekdayThenDay() {
        // At 10:45 the Thursday file's 10:00 entry stays and its 09:55 entry goes. The day file
        // follows the weekday entries in its own order, not sorted. Its untimed entry gains
        // ConfirmedMark. The Friday file is not read.
        setNow(2001, 3, 15, 10, 45); // a Thursday
        const QString ten = "10:00朝会" + blanks(18);
        const QString early = "09:55電話" + blanks(18);
        const QString none = "99:99誕生日" + blanks(17);
        const QString late = "18:30夕食" + blanks(18) + "店|予約";
        writeBytes(file("木曜日.txt"), rt::encodeCp932(ten + "\r\n" + early + "\r\n"));
        writeBytes(file(DayFileName(2001, 3, 15)),
                   rt::encodeCp932(late + "\r\n" + none + "\r\n" + ten + "\r\n\r\n"));
        writeBytes(file("金曜日.txt"), rt::encodeCp932("23:00金曜" + blanks(18) + "\r\n"));
        QCOMPARE(BuildTodayEntries(), (QStringList{ten, late, ConfirmedMark() + none, ten}));
        // Before midnight of the next day nothing of Thursday is left but the untimed.
        setNow(2001, 3, 16, 0, 0);
        // From Friday 00:00 only the Friday file is read, and its 23:00 entry comes without a
        // mark.
        QCOMPARE(BuildTodayEntries(), QStringList{"23:00金曜" + blanks(18)});
    }
};

// Today's list as the schedule book refills it, inside the running assistant.
class TestTodayList : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;

    QStringList items() const {
        QStringList out;
        // Rows are read back from the list that Form9 shows, so the tests see what
        // RebuildTodayScheduleList put there.
        rt::ListBox* l = rt::form<Form9>().List1;
        for (int i = 0; i < l->ListCount(); ++i) out << l->List(i);
        return out;
    }

  private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        // The clock is set before start, so the assistant begins on Thursday 15 March.
        fx->env.fakes.clock->set(QDateTime(QDate(2001, 3, 15), QTime(8, 0)));
        fx->start();
        fx->quiet();
    }
    void cleanup() { fx.reset(); }

    void shippedWeekdayFilesAreThere() {
        for (const QString d : {"日", "月", "火", "水", "木", "金", "土"})
            QVERIFY2(QFile::exists(fx->env.path("ｽｹｼﾞｭｰﾙ/" + d + "曜日.txt")), qPrintable(d));
    }

    // Files whose lines end in LF or CR alone give each entry its own item, so each is reminded.
    void todayListFromLfAndCrFiles() {
        const QByteArray a = "09:00a" + QByteArray("\x81\x40").repeated(19);
        const QByteArray b = "10:00b" + QByteArray("\x81\x40").repeated(19);
        const QByteArray c = "11:00c" + QByteArray("\x81\x40").repeated(19);
        fx->writeFile("ｽｹｼﾞｭｰﾙ/木曜日.txt", a + "\n" + b + "\n");
        // A lone CR ends each line and a CR CR closes the day file. The expected list keeps the
        // duplicate a as a separate item after c.
        fx->writeFile("ｽｹｼﾞｭｰﾙ/sr2001年 3月15日.txt", c + "\r" + a + "\r\r");
        RebuildTodayScheduleList();
        QCOMPARE(items(), (QStringList{"09:00a" + blanks(19), "10:00b" + blanks(19), "11:00c" + blanks(19),
                                      "09:00a" + blanks(19)}));
    }

    void rebuildKeepsTheMarksOfEntriesStillThere() {
        const QString a = "09:00a" + blanks(19), b = "10:00b" + blanks(19), c = "11:00c" + blanks(19);
        fx->writeFile("ｽｹｼﾞｭｰﾙ/木曜日.txt", rt::encodeCp932(a + "\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\n"));
        RebuildTodayScheduleList();
        QCOMPARE(items(), (QStringList{a, a, b, c}));
        rt::ListBox* l = rt::form<Form9>().List1;
        // Marking the first a and the b stands in for a user confirming them.
        l->SetList(0, ConfirmedMark() + a);
        l->SetList(2, ConfirmedMark() + b);
        // b is gone from the file; one of the two a's stays confirmed.
        fx->writeFile("ｽｹｼﾞｭｰﾙ/木曜日.txt", rt::encodeCp932(a + "\r\n" + c + "\r\n" + a + "\r\n"));
        RebuildTodayScheduleList();
        // Marks follow entries by text: b's mark leaves with b, and of the two a's only the first
        // keeps its mark.
        QCOMPARE(items(), (QStringList{ConfirmedMark() + a, c, a}));
        // A new day starts without yesterday's marks.
        fx->env.fakes.clock->set(QDateTime(QDate(2001, 3, 22), QTime(8, 0)));
        RebuildTodayScheduleList();
        QCOMPARE(items(), (QStringList{a, c, a}));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The two statuses are combined with OR, so a failure in either class makes the exit status
    // nonzero.
    int status = 0;
    {
        // Each test object lives in its own block and is destroyed before the next class runs.
        TestScheduleFiles t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestTodayList t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "test_schedule_files.moc"
