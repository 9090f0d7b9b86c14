// The box of a page's dialogs: a page's text shown as written (markup and all), and a box of
// any text standing whole in the part of the screen it is given, the text wrapped (inside a
// long word too) and scrolled.

#include "platform/japanese.h"
#include "platform/webengine/dialogbox.h"
#include "platform/webengine/filechooser.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

using webhost::DialogBox;

namespace {

// Whether the user reads a text as Japanese: it holds Japanese writing, or nothing but
// numbers, signs and the size units Japanese writes in Latin letters (an accelerator's
// single letter is no word).
bool readsAsJapanese(const QString& text) {
    static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{4E00}-\\x{9FFF}]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression units(QStringLiteral("\\b[KMGT]B\\b"));
    if (text.contains(japanese)) return true;
    return !QString(text).remove(units).contains(word);
}

} // namespace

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

    // The keys that page through a text scroll the box's, the keyboard staying where it is:
    // Page Down and Page Up a page, ctrl+End and ctrl+Home to the end and the start, with a
    // field holding the keyboard too (a field's line has no pages, nor a start and end of its
    // own beyond Home and End).
    void keysScrollTheText() {
        for (const bool withField : {false, true}) {
            DialogBox box(nullptr, QStringLiteral("t"), QStringLiteral("行\n").repeated(400), DialogBox::Icon::Information);
            QLineEdit* field = withField ? box.addField(QString(), QStringLiteral("答え")) : nullptr;
            QPushButton* ok = box.addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
            box.setDefault(ok);
            box.fitInto(QRect(0, 30, 632, 442));
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.activateWindow();
            QWidget* keys = withField ? static_cast<QWidget*>(field) : ok;
            QTRY_COMPARE(QApplication::focusWidget(), keys);
            QScrollBar* bar = box.textArea()->verticalScrollBar();
            QVERIFY(bar->maximum() > 0);
            QTest::keyClick(keys, Qt::Key_PageDown);
            QCOMPARE(bar->value(), bar->pageStep());
            QTest::keyClick(keys, Qt::Key_PageUp);
            QCOMPARE(bar->value(), 0);
            QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(bar->value(), bar->maximum());
            QTest::keyClick(keys, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(bar->value(), 0);
            QCOMPARE(QApplication::focusWidget(), keys);
            QVERIFY(box.isVisible());
        }
    }

    // A prompt whose default answer is long (500 characters) makes a box with a field the user
    // can work in, and room for the title whole, on a 1280 x 800 screen and a 1024 x 768 one.
    void longDefaultAnswer_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("1280 x 800") << QRect(8, 40, 1264, 752);
        QTest::newRow("1024 x 768") << QRect(8, 40, 1008, 720);
    }
    void longDefaultAnswer() {
        QFETCH(QRect, area);
        DialogBox box(nullptr, QStringLiteral("ページからの入力 - 127.0.0.1"), QStringLiteral("名前は？"));
        QLineEdit* field = box.addField(QString(), QString(500, QLatin1Char('x')));
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        box.addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
        box.setDefault(ok);
        box.fitInto(area);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const int line = field->fontMetrics().height();
        QVERIFY2(field->width() >= line * 25,
                 qPrintable(QStringLiteral("a field %1 wide in a %2x%3 box").arg(field->width()).arg(box.width()).arg(box.height())));
        // The window manager's title bar: the title in a bold face, its icon and three buttons.
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const int title = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + line * 6;
        QVERIFY2(box.width() >= title,
                 qPrintable(QStringLiteral("the title needs %1 pixels of a box %2 wide").arg(title).arg(box.width())));
        QVERIFY(box.width() <= area.width() && box.height() <= area.height());
    }

    // The engine's file chooser speaks Japanese throughout: its labels, buttons, menus and
    // tips, its columns' names, and what it says of each file and folder (kind, size, date),
    // whatever the system's locale (the tests run in C.UTF-8, as a user's machine may).
    void fileChooserIsJapanese() {
        QVERIFY(plat::SpeakJapanese());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("写真")));
        for (const auto& [name, size] : {std::pair{"報告.txt", 12}, std::pair{"表.csv", 3000},
                                         std::pair{"資料.xyz", 2'500'000}, std::pair{"メモ", 0}}) {
            QFile f(folder.filePath(QString::fromUtf8(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(size, 'a'));
        }
        QFileDialog dialog;
        webhost::JapaneseFileDialog(dialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* files = dialog.findChild<QFileSystemModel*>();
        QVERIFY(files);
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel* shown = view->model();
        const auto root = [&] { return view->rootIndex(); };
        QTRY_COMPARE(shown->rowCount(root()), 5);

        QStringList read; // every text the user reads, with where it stands
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->isVisible()) read << QStringLiteral("label: ") + l->text();
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->isVisible()) read << QStringLiteral("button: ") + b->text() << QStringLiteral("tip: ") + b->toolTip();
        for (QAction* a : dialog.findChildren<QAction*>())
            read << QStringLiteral("menu: ") + a->text();
        for (QComboBox* c : dialog.findChildren<QComboBox*>())
            if (c->isVisible() && c->objectName() != QLatin1String("lookInCombo"))
                for (int i = 0; i < c->count(); ++i) read << QStringLiteral("choice: ") + c->itemText(i);
        for (int column = 0; column < shown->columnCount(root()); ++column) {
            if (view->header()->isSectionHidden(column)) continue;
            read << QStringLiteral("column: ") + shown->headerData(column, Qt::Horizontal).toString();
            // The names are the user's own: the rest of each row is ours.
            if (column == 0) continue;
            for (int row = 0; row < shown->rowCount(root()); ++row)
                read << QStringLiteral("row %1: ").arg(shown->index(row, 0, root()).data().toString()) +
                            shown->index(row, column, root()).data().toString();
        }
        QStringList english;
        for (const QString& t : read)
            if (!readsAsJapanese(t.section(QStringLiteral(": "), 1))) english << t;
        QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("not Japanese: ") + english.join(QStringLiteral(" | "))));

        // What it says of a file is right as well as Japanese.
        const auto cell = [&](const char* name, int column) {
            for (int row = 0; row < shown->rowCount(root()); ++row)
                if (shown->index(row, 0, root()).data().toString() == QString::fromUtf8(name))
                    return shown->index(row, column, root()).data().toString();
            return QStringLiteral("(no row %1)").arg(QString::fromUtf8(name));
        };
        QCOMPARE(cell("写真", 2), QStringLiteral("フォルダー"));
        QCOMPARE(cell("報告.txt", 1), QStringLiteral("12 バイト"));
        QCOMPARE(cell("表.csv", 1), QStringLiteral("2.9 KB"));
        QCOMPARE(cell("資料.xyz", 1), QStringLiteral("2.4 MB"));
        QCOMPARE(cell("報告.txt", 3),
                 QFileInfo(folder.filePath(QStringLiteral("報告.txt"))).lastModified().toString(QStringLiteral("yyyy/MM/dd H:mm")));
        // A file chosen in its row is the file given back.
        for (int row = 0; row < shown->rowCount(root()); ++row)
            if (shown->index(row, 0, root()).data().toString() == QStringLiteral("表.csv"))
                view->selectionModel()->select(shown->index(row, 0, root()),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(dialog.selectedFiles(), QStringList{folder.filePath(QStringLiteral("表.csv"))});
    }
};

QTEST_MAIN(TestPageDialogBox)
#include "test_page_dialog_box.moc"
