// The box of a page's dialogs: a page's text shown as written (markup and all), and a box of
// any text standing whole in the part of the screen it is given, the text wrapped (inside a
// long word too) and scrolled.

#include "platform/webengine/dialogbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

using webhost::DialogBox;

class TestPageDialogBox : public QObject {
    Q_OBJECT

  private slots:
    // Whatever the page gives, it is shown as it was written.
    void shownAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("<b style=\"font-size:60px;color:red\">太字</b>");
        QTest::newRow("entity") << QStringLiteral("a &amp; b &lt;c&gt;");
        QTest::newRow("lines") << QStringLiteral("一行目\n\n  三行目 ");
        QTest::newRow("link") << QStringLiteral("<a href=\"http://x/\">ここ</a>");
    }
    void shownAsWritten() {
        QFETCH(QString, text);
        DialogBox box(nullptr, text, text, DialogBox::Icon::Information);
        QLineEdit* field = box.addField(text, text);
        QCOMPARE(box.shownText(), text);
        QCOMPARE(box.windowTitle(), text);
        QCOMPARE(field->text(), text);
        // Nothing of the text is drawn in another font or colour than the box's own.
        const QTextDocument* doc = box.textArea()->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                QVERIFY2(!f.hasProperty(QTextFormat::ForegroundBrush) &&
                             !f.hasProperty(QTextFormat::FontWeight) &&
                             !f.hasProperty(QTextFormat::FontPointSize) &&
                             !f.hasProperty(QTextFormat::FontPixelSize),
                         qPrintable("text drawn with its own format: " + it.fragment().text()));
            }
    }

    // A box of any length stands whole in its area, its text no wider than the box shows it
    // (never cut at the right) and all of it reachable by scrolling.
    void wholeInItsArea_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("scrolls");
        const QRect screen(8, 40, 1264, 752); // 1280 × 800 less a frame's room
        QTest::newRow("short") << QStringLiteral("お知らせです") << screen << false;
        QTest::newRow("2000 Japanese") << QString(2000, QChar(0x3042)) << screen << true;
        QTest::newRow("2000 letters, no space") << QString(2000, QLatin1Char('x')) << screen << false;
        QTest::newRow("one long line among short ones")
            << (QStringLiteral("はじめ\n") + QString(300, QLatin1Char('W')) + QStringLiteral("\nおわり"))
            << screen << false;
        QTest::newRow("many lines") << QStringLiteral("行\n").repeated(400) << screen << true;
        QTest::newRow("small screen") << QString(2000, QChar(0x3042)) << QRect(0, 30, 632, 442) << true;
    }
    void wholeInItsArea() {
        QFETCH(QString, text);
        QFETCH(QRect, area);
        QFETCH(bool, scrolls);
        DialogBox box(nullptr, QStringLiteral("t"), text, DialogBox::Icon::Information);
        box.addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        box.fitInto(area);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(box.width() <= area.width() && box.height() <= area.height(),
                 qPrintable(QStringLiteral("a %1x%2 box in a %3x%4 area")
                                .arg(box.width())
                                .arg(box.height())
                                .arg(area.width())
                                .arg(area.height())));
        QTextEdit* shown = box.textArea();
        // Every laid-out line lies within the text's width.
        const int inside = shown->viewport()->width();
        const QTextDocument* doc = shown->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QTextLayout* lay = b.layout();
            for (int i = 0; i < lay->lineCount(); ++i)
                QVERIFY2(lay->lineAt(i).naturalTextWidth() <= inside,
                         qPrintable(QStringLiteral("a line %1 wide in a text %2 wide")
                                        .arg(lay->lineAt(i).naturalTextWidth())
                                        .arg(inside)));
        }
        QCOMPARE(shown->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(shown->verticalScrollBar()->maximum() > 0, scrolls);
        // A text that fits is shown whole without room to spare: a short one makes a small box.
        if (!scrolls) QVERIFY(shown->height() <= int(doc->size().height()) + shown->fontMetrics().height());
    }

    // Return presses the default button; Escape refuses; the first field has the keyboard.
    void keys() {
        DialogBox box(nullptr, QStringLiteral("t"), QStringLiteral("?"));
        QLineEdit* field = box.addField(QString(), QStringLiteral("x"));
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        box.addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        box.setDefault(ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(box.result(), int(QDialog::Accepted));
        box.show();
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(box.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestPageDialogBox)
#include "test_page_dialog_box.moc"
