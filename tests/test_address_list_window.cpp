// The list window: the exported page read back into a table drawn a screen at a time, and
// pages of any other form shown as pages.

#include "address/AddressList.h"
#include "support/assistant.h"
#include "support/files.h"

#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

// Registering the vector of rows as a metatype lets QTest::addColumn and QFETCH carry a whole
// expected table as one column value.
Q_DECLARE_METATYPE(std::vector<QStringList>)

class TestAddressListWindow : public QObject {
    Q_OBJECT

  private slots:
    void listPageIsRead_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::vector<QStringList>>("rows");
        QTest::addColumn<QString>("centred"); // per cell of the last row: c centred, l left
        // The title comes from the font before the table, the headings are row 0, and entities in
        // a record come back decoded. In the last row the name cell has no center tag and gives
        // 'l', while the ticked cell gives 'c'.
        QTest::newRow("title, headings and an escaped record")
            << QString("<br><font size=2>友人一覧</font><br>\r\n<table border=1><font size=1><tr>\r\n"
                       "<td nowrap><center><font size=1>氏名</font></center></td>"
                       "<td nowrap><center><font size=1>年賀状</font></center></td></tr>\r\n"
                       "<tr><td nowrap><font size=1>青木 &amp; &lt;b&gt; &quot;x&quot;</font></td>"
                       "<td nowrap><center><font size=1>有り</font></center></td></tr>\r\n</font></table>\r\n")
            << true << "友人一覧"
            << std::vector<QStringList>{{"氏名", "年賀状"}, {"青木 & <b> \"x\"", "有り"}} << "lc";
        // Without the leading br and font title, the title is empty, yet the one-column table
        // still yields its headings row and one record.
        QTest::newRow("no title")
            << QString("<table border=1><font size=1><tr>\r\n<td nowrap><center><font size=1>氏名</font></center>"
                       "</td></tr>\r\n<tr><td nowrap><font size=1>-</font></td></tr>\r\n</font></table>\r\n")
            << true << "" << std::vector<QStringList>{{"氏名"}, {"-"}} << "l";
        // A page with no table, an open row or an open cell must all be refused with ok false.
        QTest::newRow("a page without a table") << QString("<html><body><p>今日は</p></body></html>") << false
                                                << "" << std::vector<QStringList>{} << "";
        QTest::newRow("a row never closed") << QString("<table><tr><td>a</td><tr><td>b</td>") << false << ""
                                            << std::vector<QStringList>{} << "";
        QTest::newRow("a cell never closed") << QString("<table><tr><td>a</tr>") << false << ""
                                             << std::vector<QStringList>{} << "";
    }
    void listPageIsRead() {
        QFETCH(QString, html);
        QFETCH(bool, ok);
        QFETCH(QString, title);
        QFETCH(std::vector<QStringList>, rows);
        QFETCH(QString, centred);
        const ListPageTable t = ParseListPage(html);
        QCOMPARE(t.ok, ok);
        // On a refused page only ok is compared, so these rows say nothing about the title, rows
        // or centring a failed result holds.
        if (!ok) return;
        QCOMPARE(t.title, title);
        QCOMPARE(t.rows, rows);
        QString last;
        // Each flag of the last row becomes a letter, so flags {false, true} give "lc", as in the
        // first row.
        for (bool c : t.centred.back()) last += c ? u'c' : u'l';
        QCOMPARE(last, centred);
    }

    // The list page goes to the table; any other page to the page view, as before.
    void theWindowShowsEachPageItsWay() {
        AssistantFixture fx;
        fx.start();
        const QString list = fx.env.path(QStringLiteral("list.html"));
        // The files are written as raw bytes, not as QStrings, so the window has to decode what it
        // reads before the checks below can match decoded text.
        writeBytes(list, QByteArray("<table border=1><tr><td nowrap><center>\x8e\x81\x96\xbc</center></td></tr>\r\n"
                                    "<tr><td nowrap>\x90\xc2\x96\xd8</td></tr>\r\n</table>\r\n"));
        const QString other = fx.env.path(QStringLiteral("other.html"));
        writeBytes(other, QByteArray("<p>\x90\xc2\x96\xd8</p>"));
        add_list& l = rt::form<add_list>();
        l.Navigate2(list);
        // currentWidget tells which view is showing: the sheet for a page that parses as a list
        // table.
        QCOMPARE(l.WebBrowser1->currentWidget(), l.sheet);
        // Row 1 is the first record under the headings row, so this checks that the model holds
        // the decoded cell text.
        QCOMPARE(l.sheetTable->model()->index(1, 0).data().toString(), QStringLiteral("青木"));
        // pageText still holds the page's text while the table is the view in front.
        QVERIFY(l.pageText().contains(QStringLiteral("氏名")));
        l.Navigate2(other);
        // A page that is not a list switches back to the page view and leaves the table model with
        // no rows, so the previous list does not linger under it.
        QCOMPARE(l.WebBrowser1->currentWidget(), l.page);
        QCOMPARE(l.pageText(), QStringLiteral("青木"));
        QCOMPARE(l.sheetTable->model()->rowCount(), 0);
        rt::unload<add_list>();
    }
};

// QTEST_MAIN supplies main. The moc include is needed because a Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestAddressListWindow)
#include "test_address_list_window.moc"
