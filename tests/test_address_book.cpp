// The address book as the user works it: opening from the settings window (first run and later),
// the main window's lists, the editor's save and delete, closing with and without saving.

#include "address/AddressRecord.h"
#include "core/Exit.h"
#include "core/AssistantState.h"
#include "address/AddressBook.h"
#include "address/AddressEditor.h"
#include "address/AddressList.h"
#include "address/AddressSettings.h"
#include "postcard/PostcardWindow.h"
#include "postcard/PrintEngine.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "support/assistant.h"
#include "support/files.h"
#include "platform/dialogguard.h"
#include "platform/real.h"

#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace address;

namespace {

// One line of the master file as the file holds it: the record's forty fields and the empty
// slot of an extraction's tag, code page 932 bytes, CR LF.
QByteArray rec(const QByteArray& kana, const QByteArray& name,
               std::initializer_list<std::pair<int, QByteArray>> more = {}) {
    QByteArrayList f(SlotCount);
    f[0] = kana;
    f[1] = name;
    for (const auto& [i, v] : more) f[i] = v;
    return f.join(',') + "\r\n";
}

const QByteArray Aoki = rec("\xB1", "\x90\xC2\x96\xD8");  // ｱ,青木
const QByteArray Inoue = rec("\xB2", "\x88\xE4\x8F\xE3"); // ｲ,井上
const QByteArray Ueda = rec("\xB3", "\x8F\xE3\x93\x63");  // ｳ,上田
const QByteArray Endo = rec("\xB4", "\x89\x93\x93\xA1");  // ｴ,遠藤
const QByteArray Kizon = rec("\xB1", "\x8A\xF9\x91\xB6"); // ｱ,既存

QStringList names(const address::RecordListBox* l) {
    QStringList out;
    for (int i = 0; i < l->ListCount(); ++i) out << l->List(i);
    return out;
}

} // namespace

class TestAddressBook : public QObject {
    Q_OBJECT
    std::unique_ptr<AssistantFixture> fx;
    fake::MessageBoxes& boxes() { return *fx->env.fakes.boxes; }
    QString master() const { return fx->env.path(QStringLiteral("ｱﾄﾞﾚｽ/mst_data.csv")); }
    QString ini() const { return fx->env.path(QStringLiteral("ｱﾄﾞﾚｽ/add_setup.ini")); }

    // Opens a book of these records (a later run: the settings file exists).
    add_main& open(const QByteArrayList& lines) {
        writeBytes(master(), lines.join());
        writeBytes(ini(), QByteArray());
        OpenAddressBook();
        return rt::form<add_main>();
    }
    // Shows an extraction of these List1 positions, as the search leaves it.
    void extract(add_main& m, const std::vector<int>& positions) {
        m.List2->Clear();
        for (int i : positions) m.List2->AddItem(m.List1->List(i) + u',' + MakeListIndexTag(i), -1, i);
        m.List2->SetVisible(true);
        m.Command3->SetEnabled(true);
        m.RebuildNameColumnFromExtract();
    }
    add_edit& editor() { return rt::form<add_edit>(); }

  private slots:
    void init() {
        fx = std::make_unique<AssistantFixture>();
        fx->start();
        fx->quiet();
    }
    void cleanup() { fx.reset(); }

    void theInstallationShipsAnEmptyBook() {
        QVERIFY(QFileInfo(master()).isFile());
        QCOMPARE(QFileInfo(master()).size(), 0);
        QVERIFY(!QFile::exists(ini()));
    }

    void firstRunShowsTheSettingsThenTheBook() {
        OpenAddressBook();
        QCOMPARE(fx->queueCodes(), QStringList{"0607"});
        add_setup& s = rt::form<add_setup>();
        QVERIFY(s.Visible());
        QVERIFY(!rt::isLoaded<add_main>());
        QCOMPARE(readBytes(ini()), QByteArray("\r\n").repeated(42));
        // Choosing the item again while the book is open does nothing.
        fx->quiet();
        OpenAddressBook();
        QCOMPARE(fx->queueCodes(), QStringList{});

        s.Text1(3)->SetText("取引先");
        QCOMPARE(s.Check1(16)->Caption(), QStringLiteral("取引先"));
        s.Command1->click();
        add_main& m = rt::form<add_main>();
        QVERIFY(m.Visible() && !s.Visible());
        QCOMPARE(m.Combo1->ListCount(), 22);
        QCOMPARE(m.Combo1->List(13), QStringLiteral("《年賀状》"));
        QCOMPARE(m.Combo1->List(18), QStringLiteral("取引先：？？？？？"));
        QCOMPARE(m.Check1(16)->Caption(), QStringLiteral("取引先"));
        QCOMPARE(m.Text2->Text(), QStringLiteral("作成するリストのタイトル　（初期設定）"));
        QCOMPARE(m.Check1(1)->Value(), 1);
        QCOMPARE(m.Text1->Text(), QStringLiteral("総データ数　 0件"));
        const QStringList lines = rt::decodeCp932(readBytes(ini())).split("\r\n");
        QCOMPARE(lines.size(), 43);
        QCOMPARE(lines[0], QStringLiteral("作成するリストのタイトル　（初期設定）"));
        QCOMPARE(lines[10], QStringLiteral("1"));
        QCOMPARE(lines[32], QStringLiteral("取引先"));
    }

    void closingTheFirstRunSettingsOpensAnUnfilledBook() {
        OpenAddressBook();
        rt::unloadForm(&rt::form<add_setup>(), rt::FormControlMenu);
        QVERIFY(rt::isLoaded<add_setup>() && !rt::form<add_setup>().Visible());
        add_main& m = rt::form<add_main>();
        QVERIFY(m.Visible());
        QCOMPARE(m.Combo1->ListCount(), 0);
        QCOMPARE(rt::decodeCp932(readBytes(ini())).split("\r\n").value(29), QStringLiteral("登録先"));
    }

    void settingsReadBack_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("custom1");
        QTest::addColumn<int>("column1");
        QTest::newRow("42 empty lines") << QByteArray("\r\n").repeated(42) << "" << "" << 0;
        QTest::newRow("short file keeps the rest")
            << QByteArray("\x91\xE8\r\n") << "題" << "登録先１" << 1;
        QTest::newRow("garbled bytes give the defaults")
            << QByteArray("\x82\r\n\xff\xff\r\n") << "作成するリストのタイトル　（初期設定）" << "登録先１" << 1;
        QTest::newRow("box value out of range is unticked")
            << QByteArray("t\r\n").repeated(4) + QByteArray("0\r\n").repeated(5) + "0\r\n7\r\n"
            << "t" << "登録先１" << 0;
        // 42 lines: "題", the font name, two reserved texts, the boxes with 11 unticked, the
        // custom group "登録先" and custom name 1 "趣味", the rest empty.
        const auto setup = [](const QByteArray& font, const QByteArray& end) {
            QByteArrayList l = {"\x91\xE8", font, "\x81\x45", "\x81\x45", "0", "0", "0", "0", "0"};
            for (int i = 0; i < 20; ++i) l << "0";
            l << "\x93\x6F\x98\x5E\x90\xE6" << "\x8E\xEF\x96\xA1";
            for (int i = 0; i < 11; ++i) l << "";
            return l.join(end) + end;
        };
        QTest::newRow("one bad byte defaults its own line only")
            << setup("\x82\x2E", "\r\n") << "題" << "趣味" << 0;
        QTest::newRow("LF line ends") << setup("IPAMincho", "\n") << "題" << "趣味" << 0;
        QTest::newRow("CR line ends") << setup("IPAMincho", "\r") << "題" << "趣味" << 0;
    }
    void settingsReadBack() {
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QFETCH(QString, custom1);
        QFETCH(int, column1);
        writeBytes(ini(), file);
        OpenAddressBook();
        add_setup& s = rt::form<add_setup>();
        QCOMPARE(s.Text3(0)->Text(), title);
        QCOMPARE(s.Text1(1)->Text(), custom1);
        QCOMPARE(s.Check1(1)->Value(), column1);
        QCOMPARE(rt::form<add_main>().Combo1->List(16), custom1 + "：" + s.Text2(0)->Text());
    }

    void aDamagedSettingsLineIsNotSavedOverTheOthers() {
        writeBytes(ini(), QByteArray("\x91\xE8\r\nIPA\x82\x2E\r\n"));
        OpenAddressBook();
        rt::form<add_setup>().SaveAddressSetup();
        const QByteArrayList lines = readBytes(ini()).split('\n');
        QCOMPARE(lines.value(0), QByteArray("\x91\xE8\r"));
        QCOMPARE(lines.value(1), QByteArray("\r")); // the design value: no font
        // No text is ever written over two lines.
        add_setup& s = rt::form<add_setup>();
        s.Text1(1)->SetText("Line\r\nBreak");
        s.SaveAddressSetup();
        QCOMPARE(readBytes(ini()).split('\n').value(30), QByteArray("Line Break\r"));
    }

    void settingsTextsReadBackWhole() {
        writeBytes(ini(), QByteArray());
        OpenAddressBook();
        add_setup& s = rt::form<add_setup>();
        const QStringList texts = {"a,b", "\"引用\"", " 前後の空白 ", "x\"y,z", "普通"};
        for (int i = 0; i < texts.size(); ++i) s.Text1(i + 1)->SetText(texts[i]);
        s.SaveAddressSetup();
        boxes().expect(plat::mb::Ok, "保存されません");
        rt::unload<add_main>(rt::FormCode);
        fx->quiet();
        QVERIFY(!rt::isLoaded<add_setup>());
        OpenAddressBook();
        for (int i = 0; i < texts.size(); ++i) QCOMPARE(rt::form<add_setup>().Text1(i + 1)->Text(), texts[i]);
    }

    void doNotSaveKeepsTheLastSave() {
        writeBytes(ini(), QByteArray("\r\n").repeated(42));
        OpenAddressBook();
        add_setup& s = rt::form<add_setup>();
        s.Check2(0)->SetValue(1);
        s.Text3(0)->SetText("新しい題");
        s.Command1->click();
        QCOMPARE(readBytes(ini()), QByteArray("\r\n").repeated(42));
        QCOMPARE(rt::form<add_main>().Text2->Text(), QStringLiteral("新しい題"));
    }

    void theBookLoadsSortedWithItsNameColumn() {
        // ｻﾄｳ,佐藤; ｱｵｷ,青木 with the remarks 一｜二 (two lines); ｲﾉｳｴ,井上
        add_main& m = open({rec("\xBB\xC4\xB3", "\x8D\xB2\x93\xA1"),
                            rec("\xB1\xB5\xB7", "\x90\xC2\x96\xD8", {{25, "\x88\xEA\x81\x62\x93\xF1"}}),
                            rec("\xB2\xC9\xB3\xB4", "\x88\xE4\x8F\xE3")});
        QVERIFY(m.Visible());
        QCOMPARE(m.List1->ListCount(), 3);
        QCOMPARE(names(m.List3), (QStringList{"青木", "井上", "佐藤"}));
        QCOMPARE(m.Text1->Text(), QStringLiteral("総データ数　 3件"));
        QCOMPARE(SplitAddressRecord(m.List1->List(0)).at(25), QStringLiteral("一\r\n二"));
        QCOMPARE(m.Label1->Caption(), QStringLiteral("すべてのデータ"));
        QVERIFY(!m.List2->Visible());
    }

    // The records are read on a worker while the window is mapped. Whatever needs every record
    // and comes before the lists were filled waits for the reading, so nothing works on a book
    // read in part, and nothing writes one.
    void everyActionWaitsForTheWholeBook_data() {
        QTest::addColumn<QString>("action");
        for (const char* a : {"save", "search", "show all", "duplicates"}) QTest::newRow(a) << QString(a);
    }
    void everyActionWaitsForTheWholeBook() {
        QFETCH(QString, action);
        writeBytes(master(), Ueda + Aoki + Inoue);
        writeBytes(ini(), QByteArray());
        // Loaded, not yet shown: no event has run since.
        add_main& m = rt::form<add_main>();
        if (action == "save") {
            QString error;
            QVERIFY(m.SaveMasterFile(&error));
            QCOMPARE(readBytes(master()), Aoki + Inoue + Ueda);
        } else if (action == "search") {
            m.Combo1->SetText(QString());
            m.Command1_Click();
            QCOMPARE(m.List2->ListCount(), 3);
        } else if (action == "show all") {
            m.ShowAllRecords();
            QCOMPARE(m.Text1->Text(), QStringLiteral("総データ数　 3件"));
        } else {
            m.ExtractDuplicates();
            QCOMPARE(m.Text1->Text(), QStringLiteral("処理終了　抽出されたデータ【 0/ 3】"));
        }
    }

    // The reading starts before the window is built; a book opened again reads the file as it
    // is then, also after a read ahead was asked for while the book was open.
    void aBookOpenedAgainReadsTheFileAnew() {
        add_main& m = open({Aoki});
        QCOMPARE(names(m.List3), QStringList{"青木"});
        add_main::ReadAhead();
        writeBytes(master(), "\xB3,\x8F\xE3\x93\x63\r\n\xB2,\x88\xE4\x8F\xE3\r\n"); // ｳ,上田 and ｲ,井上
        boxes().expect(plat::mb::Ok, "データは保存されません。");
        QVERIFY(rt::unload<add_main>());
        QVERIFY(rt::unload<add_setup>());
        OpenAddressBook();
        QCOMPARE(names(rt::form<add_main>().List3), (QStringList{"井上", "上田"}));
    }

    void aDamagedOlderFileIsKeptAndSaid() {
        // The second record's name is a telephone number (a separator was lost before it).
        const QByteArray second = "0,06-2222,,,,,,,,,0\r\n";
        writeBytes(fx->env.path("add.dat"), QByteArray("0,\x8E\x52\x93\x63,03-1111,,,,,,,,,0\r\n") + second);
        boxes().expect(plat::mb::Ok, "から 1 件を取り込みました。\r\n形の合わない 1 件は取り込まずに、add.dat に残してあります。");
        add_main& m = open({Kizon});
        QCOMPARE(boxes().pending(), 0);
        QCOMPARE(readBytes(fx->env.path("add.dat")), second);
        QCOMPARE(names(m.List3), (QStringList{"山田", "既存"}));
    }

    // An older file in UTF-8 whose katakana names would read as other characters in code page
    // 932, in the older file's shape all the same, is not taken in: it stays, and the user hears why.
    void aUtf8OlderFileIsKeptAndSaid() {
        const QByteArray older = "0,ヤマダ,03-1111,,,,,,,,,0\r\n0,イトウ,03-2222,,,,,,,,,0\r\n";
        writeBytes(fx->env.path("add.dat"), older);
        boxes().expect(plat::mb::Ok, "以前のアドレスファイル（add.dat）は UTF-8 で保存されていて");
        add_main& m = open({Kizon});
        QCOMPARE(boxes().pending(), 0);
        QCOMPARE(readBytes(fx->env.path("add.dat")), older);
        QCOMPARE(names(m.List3), (QStringList{"既存"}));
        QCOMPARE(readBytes(master()), Kizon);
    }

    // A spreadsheet's "CSV UTF-8" (byte-order mark, CR LF) opens with a word of what it is, and is
    // saved in code page 932 throughout, the record edited meanwhile too; so is one whose second
    // line an earlier build wrote in code page 932. One holding a character the code page cannot
    // hold is told so and never written over.
    void aUtf8BookIsSavedInCp932OrKept_data() {
        QTest::addColumn<QByteArray>("second"); // the second line's first two fields
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("kanji") << QByteArray("ｲ,伊藤") << QStringLiteral("伊藤") << false;
        QTest::newRow("a character code page 932 lacks") << QByteArray("ｲ,伊藤😀") << QStringLiteral("伊藤😀") << true;
        QTest::newRow("the second line in code page 932")
            << QByteArray("\xB2,\x88\xC9\x93\xA1") << QStringLiteral("伊藤") << false;
    }
    void aUtf8BookIsSavedInCp932OrKept() {
        QFETCH(QByteArray, second);
        QFETCH(QString, name);
        QFETCH(bool, kept);
        const QByteArray rest(39, ',');
        const QByteArray file = "\xEF\xBB\xBF" + ("ｱ,青木" + rest + "\r\n") + second + rest + "\r\n";
        boxes().expect(plat::mb::Ok, kept ? "このファイルには保存せず、そのまま残します。" : "ファイル全体をアドレス帳の形式（シフトJIS）で書き直します。");
        add_main& m = open({file});
        QCOMPARE(names(m.List3), (QStringList{"青木", name}));
        QCOMPARE(boxes().pending(), 0);
        // The first record's telephone is changed.
        m.List1->SetListIndex(0);
        m.List1_DblClick();
        editor().Text1(4)->SetText("03-1");
        editor().Command2->click();
        boxes().expect(plat::mb::Ok, "データを保存します。");
        boxes().expect(plat::mb::Ok, kept ? "データを保存できませんでした。" : "データを保存しました。");
        m.Command4->click();
        QCOMPARE(boxes().pending(), 0);
        if (kept) {
            QCOMPARE(readBytes(master()), file);
            return;
        }
        QCOMPARE(readBytes(master()), rec("\xB1", "\x90\xC2\x96\xD8", {{4, "03-1"}, {24, " 0"}, {26, "\x8E\xA9\x91\xEE"}}) +
                                          rec("\xB2", "\x88\xC9\x93\xA1"));
    }

    // A book with a line of bytes that are no text, and a line a spreadsheet split in two at a
    // quoted line break, opens as it is and names the lines to look at.
    void linesToLookAtAreNamedAtOpening() {
        const QByteArray rest(39, ',');
        boxes().expect(plat::mb::Ok, "行目");
        add_main& m = open({Aoki, "\xB2,\x82\x2E" + rest + "\r\n", "\xB3,\"one\r\n", "two\"" + rest + "\r\n"});
        QCOMPARE(m.List1->ListCount(), 4);
        QCOMPARE(boxes().pending(), 0);
        QCOMPARE(boxes().shown.last().text,
                 QStringLiteral("アドレス帳のファイル（mst_data.csv）の次の行に、文字として読めないところがあります：2 行目\r\n"
                                "読めないところは「\uFFFD」と表示しています。これらの行は、書き換えなければ、保存しても元のまま残ります。\r\n\r\n"
                                "アドレス帳のファイル（mst_data.csv）の次の行は、一件分のデータが途中で分かれたもののようです"
                                "（項目（「,」で区切られた欄）の数や「\"」の位置から）：3～4 行目\r\n"
                                "表計算ソフトで保存したときに、「,」や改行を含む項目が分かれたのかもしれません。"
                                "読み込みはそのまま行いましたので、これらの行の内容を確かめてください。"));
    }

    // The notices at opening are the book's own: the real box is owned by the book's window (the
    // window manager keeps it in front of the book, also when the book comes up after it), not
    // by the window the user opened it from, nor by none.
    void noticesAtOpeningAreOwnedByTheBook_data() {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<bool>("fromAnotherWindow");
        const QByteArray rest(39, ',');
        const QByteArrayList utf8{"\xEF\xBB\xBF\xEF\xBD\xB1,\xE4\xBC\x8A\xE8\x97\xA4" + rest + "\r\n"};
        const QByteArrayList toLookAt{Aoki, "\xB2,\x82\x2E" + rest + "\r\n"};
        QTest::newRow("a UTF-8 book") << utf8 << false;
        QTest::newRow("lines to look at") << toLookAt << false;
        QTest::newRow("lines to look at, opened from a window of ours") << toLookAt << true;
    }
    void noticesAtOpeningAreOwnedByTheBook() {
        QFETCH(QByteArrayList, lines);
        QFETCH(bool, fromAnotherWindow);
        plat::DialogGuard dialogs(nullptr);
        qApp->installEventFilter(&dialogs);
        std::unique_ptr<plat::MessageBoxes> real = std::make_unique<plat::RealMessageBoxes>();
        std::swap(plat::services().messageBoxes, real);
        const auto restore = qScopeGuard([&] { std::swap(plat::services().messageBoxes, real); });
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        if (fromAnotherWindow) {
            other.show();
            QApplication::setActiveWindow(&other);
        }
        QString owner = QStringLiteral("<no box>");
        QPointer<QWidget> book;
        std::function<void(int)> look = [&](int attempts) {
            QTimer::singleShot(10, [&, attempts] {
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!box) {
                    if (attempts > 0) look(attempts - 1);
                    return;
                }
                QWidget* parent = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                owner = parent ? parent->objectName() + u' ' + parent->windowTitle() : QStringLiteral("<none>");
                QTest::keyClick(box, Qt::Key_Return);
            });
        };
        look(500);
        add_main& m = open(lines);
        m.FinishLoading();
        QCOMPARE(owner, QStringLiteral("add_main アドレス管理　メニュー"));
    }

    void theSearchBoxOpensEmptyAndFindsEveryRecord() {
        add_main& m = open({Aoki, Inoue, Ueda});
        QCOMPARE(m.Combo1->Text(), QString());
        QCOMPARE(m.Combo1->List(0), QStringLiteral("カナ：？？？？？"));
        m.Command1->click();
        QCOMPARE(names(m.List3), (QStringList{"青木", "井上", "上田"}));
        // Applying the settings fills the list again and leaves the typed search as it was.
        m.Combo1->SetText("氏名：井上");
        m.Command5->click();
        rt::form<add_setup>().Command1->click();
        QCOMPARE(m.Combo1->Text(), QStringLiteral("氏名：井上"));
    }

    void olderFileIsImportedAtOpening() {
        writeBytes(fx->env.path("add.dat"), QByteArray("0,\x8E\x52\x93\x63,03-1,,,,,,,,,0\r\n"));
        add_main& m = open({Kizon});
        QVERIFY(!QFile::exists(fx->env.path("add.dat")));
        QCOMPARE(names(m.List3), (QStringList{"山田", "既存"}));
    }

    void aNewRecordIsSavedAtItsSortedPlace() {
        add_main& m = open({Aoki, Ueda});
        m.Command10->click();
        add_edit& e = editor();
        QVERIFY(e.Visible());
        QVERIFY(!e.Command3->isEnabled());
        QCOMPARE(e.Check1(0)->Value(), 1);
        QCOMPARE(m.Text1->Text(), QStringLiteral("新規登録"));
        e.Text1(0)->SetText("ｲ");
        e.Text1(1)->SetText("井上");
        e.Text1(3)->SetText("東京都1-2,3");
        e.Text10->SetText("一行目\n二行目");
        e.Command2->click();
        QVERIFY(!rt::isLoaded<add_edit>());
        QCOMPARE(names(m.List3), (QStringList{"青木", "井上", "上田"}));
        const QStringList f = SplitAddressRecord(m.List1->List(1));
        QCOMPARE(f.at(3), QStringLiteral("東京都1-2，3"));
        QCOMPARE(f.at(24), QStringLiteral(" 1"));
        QCOMPARE(f.at(25), QStringLiteral("一行目\r\n二行目"));
        QCOMPARE(f.at(26), QStringLiteral("自宅"));
        QCOMPARE(m.Text1->Text(), QStringLiteral("新規追加完了。 【井上】 総データ件数【 3】"));
    }

    void theEditorStartsInTheNameAndTabsAsTheBoxesStand() {
        add_main& m = open({Aoki});
        m.Command10->click();
        add_edit& e = editor();
        QCOMPARE(e.focusWidget(), static_cast<QWidget*>(e.Text1(1)->lineEdit()));
        QHash<QWidget*, QString> boxes;
        for (int i = 0; i <= 23; ++i) boxes.insert(e.Text1(i)->lineEdit(), QString::number(i));
        boxes.insert(e.Text10->textEdit(), "備考");
        QStringList order;
        QWidget* w = e.Text1(1)->lineEdit();
        do {
            if (boxes.contains(w) && (w->focusPolicy() & Qt::TabFocus)) order << boxes.value(w);
            w = w->nextInFocusChain();
        } while (w != e.Text1(1)->lineEdit());
        QCOMPARE(order, (QStringList{"1", "0", "4", "5", "23", "6", "11", "22", "18", "19", "20", "21", "2", "3", "7", "8",
                                     "9", "10", "12", "13", "14", "15", "16", "17", "備考"}));
        // Opened again for a record of the list: the name first again.
        e.Text1(3)->SetFocus();
        m.List1->SetListIndex(0);
        m.List1_DblClick();
        QCOMPARE(e.focusWidget(), static_cast<QWidget*>(e.Text1(1)->lineEdit()));
    }

    void postcodesOfOneToSixCharactersAreRefused_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("postcode");
        QTest::addColumn<bool>("saved");
        QTest::newRow("home 5") << 2 << "12345" << false;
        QTest::newRow("work 1") << 9 << "1" << false;
        QTest::newRow("home 6") << 2 << "123456" << false;
        QTest::newRow("home 7") << 2 << "1234567" << true;
        QTest::newRow("work 8 with hyphen") << 9 << "123-4567" << true;
        QTest::newRow("empty") << 2 << "" << true;
    }
    void postcodesOfOneToSixCharactersAreRefused() {
        QFETCH(int, box);
        QFETCH(QString, postcode);
        QFETCH(bool, saved);
        add_main& m = open({});
        m.Command10->click();
        editor().Text1(box)->SetText(postcode);
        if (!saved) boxes().expect(plat::mb::Ok, "郵便番号が間違っています。");
        editor().Command2->click();
        QCOMPARE(m.List1->ListCount(), saved ? 1 : 0);
        QCOMPARE(rt::isLoaded<add_edit>(), !saved);
    }

    void charactersTheFileCannotHoldAreRefusedByName() {
        add_main& m = open({});
        m.Command10->click();
        editor().Text1(1)->SetText("김");
        editor().Text1(3)->SetText("〜");
        boxes().expect(plat::mb::Ok, "「김」");
        editor().Command2->click();
        QCOMPARE(m.List1->ListCount(), 0);
        editor().Text1(1)->SetText("金");
        editor().Command2->click();
        QCOMPARE(SplitAddressRecord(m.List1->List(0)).at(3), QStringLiteral("～"));
    }

    void unreadableTextIsKeptOrToldBeforeTheSave() {
        // 髙野 with 髙 stored as EE E0, and an address of bytes that are no text (82 2E).
        const auto line = [](std::initializer_list<std::pair<int, QByteArray>> set) {
            QList<QByteArray> f(SlotCount);
            for (const auto& [i, v] : set) f[i] = v;
            return f.join(',') + "\r\n";
        };
        const QByteArray aoki = line({{0, "\xB1"}, {1, "\x90\xC2\x96\xD8"}});
        writeBytes(master(), aoki + line({{0, "\xC0\xB6\xC9"}, {1, "\xEE\xE0\x96\xEC"}, {3, "\x82\x2E"}}));
        writeBytes(ini(), QByteArray());
        const auto closeWithSave = [this] {
            boxes().expect(plat::mb::Ok, "データを保存します。");
            boxes().expect(plat::mb::Ok, "データを保存しました。");
            rt::form<add_main>().Command4->click();
        };
        const QByteArray home = "\x8E\xA9\x91\xEE"; // 自宅
        // Only the telephone is changed: the other fields keep their bytes, and nothing is asked
        // but the line's unreadable bytes are named as the book opens.
        boxes().expect(plat::mb::Ok, "2 行目");
        OpenAddressBook();
        rt::form<add_main>().List1->SetListIndex(1);
        rt::form<add_main>().List1_DblClick();
        editor().Text1(4)->SetText("03-1");
        editor().Command2->click();
        QVERIFY(!rt::isLoaded<add_edit>());
        closeWithSave();
        QCOMPARE(readBytes(master()), aoki + line({{0, "\xC0\xB6\xC9"}, {1, "\xEE\xE0\x96\xEC"}, {3, "\x82\x2E"},
                                                   {4, "03-1"}, {24, " 0"}, {26, home}}));
        // The unreadable address itself is changed: the user hears what the save will write.
        boxes().expect(plat::mb::Ok, "2 行目");
        OpenAddressBook();
        rt::form<add_main>().List1->SetListIndex(1);
        rt::form<add_main>().List1_DblClick();
        editor().Text1(3)->SetText(editor().Text1(3)->Text() + "1");
        boxes().expect(plat::mb::Cancel, "住所");
        editor().Command2->click();
        QVERIFY(rt::isLoaded<add_edit>());
        QCOMPARE(boxes().shown.last().text,
                 QStringLiteral("読めない文字（\uFFFD）のある項目が書き換えられています：住所\r\n"
                                "この文字は「?」に置き換えて保存します。よろしいですか？"));
        boxes().expect(plat::mb::Ok, "住所");
        editor().Command2->click();
        QVERIFY(!rt::isLoaded<add_edit>());
        QCOMPARE(SplitAddressRecord(rt::form<add_main>().List1->List(1)).at(3), QStringLiteral("?.1"));
        closeWithSave();
        QCOMPARE(readBytes(master()), aoki + line({{0, "\xC0\xB6\xC9"}, {1, "\xEE\xE0\x96\xEC"}, {3, "?.1"},
                                                   {4, "03-1"}, {24, " 0"}, {26, home}}));
    }

    void editingFromAllMovesTheRecordAndItsName() {
        // ｱ,青木 with 職場 in f26
        add_main& m = open({rec("\xB1", "\x90\xC2\x96\xD8", {{26, "\x90\x45\x8F\xEA"}}), Inoue, Ueda});
        m.List1->SetListIndex(0);
        m.List1_DblClick();
        add_edit& e = editor();
        QCOMPARE(e.Text1(1)->Text(), QStringLiteral("青木"));
        QCOMPARE(e.Text2->Text(), QStringLiteral("0"));
        QCOMPARE(e.Text3->Text(), QStringLiteral("-1"));
        QCOMPARE(m.Text1->Text(), QStringLiteral("編集　全体【 1/ 3】番目"));
        QVERIFY(e.Option1(1)->Value()); // f26 "職場"
        e.Text1(0)->SetText("ｴ");
        e.Text1(1)->SetText("遠藤");
        e.Command2->click();
        QCOMPARE(names(m.List3), (QStringList{"井上", "上田", "遠藤"}));
        QCOMPARE(m.Text1->Text(), QStringLiteral("書換え完了。 【遠藤】 "));
        // A click on a name opens its own record.
        m.List3->SetListIndex(2);
        m.List3_DblClick();
        QCOMPARE(editor().Text1(1)->Text(), QStringLiteral("遠藤"));
        QVERIFY(editor().Option1(1)->Value());
        m.List3->SetListIndex(0);
        m.List3_DblClick();
        QVERIFY(editor().Option1(0)->Value()); // empty f26 is home
    }

    void customFieldsFollowTheirBoxes() {
        // ｱ,青木 with 会員 in f14
        add_main& m = open({rec("\xB1", "\x90\xC2\x96\xD8", {{14, "\x89\xEF\x88\xF5"}})});
        m.List1->SetListIndex(0);
        m.List1_DblClick();
        add_edit& e = editor();
        QCOMPARE(e.Check1(3)->Value(), 1);
        QVERIFY(e.Text1(14)->Enabled());
        QCOMPARE(e.Check1(1)->Value(), 0);
        QVERIFY(!e.Text1(12)->Enabled());
        // A ticked box with text stays ticked.
        e.Check1(3)->SetValue(0);
        QCOMPARE(e.Check1(3)->Value(), 1);
        // Ticking an empty field puts the field's name into it, the sixth like the others.
        e.Check1(6)->SetValue(1);
        QCOMPARE(e.Text1(17)->Text(), QStringLiteral("登録先６"));
        // Erasing the last character switches it off at once.
        e.Text1(17)->SetText(QString());
        QCOMPARE(e.Check1(6)->Value(), 0);
        QVERIFY(!e.Text1(17)->Enabled());
    }

    // A field name with "&" shows as written on its boxes (the settings window's, the main
    // window's, the editor's), and is no keyboard shortcut.
    void aFieldNameShowsAsWritten() {
        add_main& m = open({Aoki});
        add_setup& s = rt::form<add_setup>();
        s.Text1(3)->SetText("R&D");
        s.Command1->click();
        m.OpenEditorForNewRecord();
        for (rt::CheckBox* box : {s.Check1(16), m.Check1(16), editor().Check1(3)}) {
            QCOMPARE(box->Caption(), QStringLiteral("R&D"));
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(box);
            QVERIFY(shown);
            QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("R&D"));
            QVERIFY(QKeySequence::mnemonic(box->text()).isEmpty());
        }
    }

    void theDeleteButtonWorksAfterANewRecordFill() {
        add_main& m = open({Aoki, Inoue});
        m.Command10->click();
        QVERIFY(!editor().Command3->isEnabled());
        m.List1->SetListIndex(1);
        m.List1_DblClick();
        QVERIFY(editor().Command3->isEnabled());
        editor().Command3->click();
        QCOMPARE(names(m.List3), QStringList{"青木"});
        QCOMPARE(m.Text1->Text(), QStringLiteral("削除完了。 【井上】 要再検索/再抽出！"));
    }

    void anExtractionKeepsEveryPositionWhileEdited() {
        add_main& m = open({Aoki, Inoue, Ueda, Endo});
        extract(m, {1, 3});
        m.List2->SetListIndex(1);
        m.List2_DblClick();
        QCOMPARE(editor().Text2->Text(), QStringLiteral("3"));
        QCOMPARE(editor().Text3->Text(), QStringLiteral("1"));
        QCOMPARE(m.Text1->Text(), QStringLiteral("編集　検索/抽出【 2/ 2】番目"));
        editor().Text1(0)->SetText("ｱｱ"); // would sort first, but stays put
        editor().Text1(1)->SetText("阿部");
        editor().Command2->click();
        QCOMPARE(SplitAddressRecord(m.List1->List(3)).at(1), QStringLiteral("阿部"));
        QCOMPARE(m.List2->List(1), m.List1->List(3) + ",No0003");
        QCOMPARE(names(m.List3), (QStringList{"井上", "阿部"}));
        // A new record goes to the end of List1, outside the extraction.
        m.Command10->click();
        editor().Text1(0)->SetText("ｱ");
        editor().Text1(1)->SetText("新人");
        editor().Command2->click();
        QCOMPARE(NameOfRecord(m.List1->List(4)), QStringLiteral("新人"));
        QCOMPARE(m.List2->ListCount(), 2);
        // A deletion leaves its mark; the extraction and the names lose it at once.
        m.List2->SetListIndex(0);
        m.List2_DblClick();
        editor().Command3->click();
        QCOMPARE(m.List1->List(1), DeletionMark);
        QCOMPARE(names(m.List3), QStringList{"阿部"});
        // Back to all records: marks gone, sorted, names in step.
        m.Command3->click();
        QCOMPARE(names(m.List3), (QStringList{"新人", "青木", "阿部", "上田"}));
        QVERIFY(!m.List2->Visible());
        QCOMPARE(m.Text1->Text(), QStringLiteral("総データ数　 4件"));
    }

    void positionsPastTenThousandDoNotAlias() {
        QByteArrayList many;
        for (int i = 0; i < 10010; ++i) // ｶﾅ00000,名0 and on
            many << rec("\xB6\xC5" + QByteArray::number(i).rightJustified(5, '0'),
                        "\x96\xBC" + QByteArray::number(i));
        add_main& m = open(many);
        extract(m, {5, 10005});
        QCOMPARE(m.List2->List(1).right(6), QStringLiteral("No0005"));
        m.List2->SetListIndex(1);
        m.List2_DblClick();
        QCOMPARE(editor().Text1(1)->Text(), QStringLiteral("名10005"));
        editor().Text1(1)->SetText("書換え");
        editor().Command2->click();
        QCOMPARE(NameOfRecord(m.List1->List(10005)), QStringLiteral("書換え"));
        QCOMPARE(NameOfRecord(m.List1->List(5)), QStringLiteral("名5"));
    }

    void aRecordChangedUnderTheEditorIsRefused() {
        add_main& m = open({Aoki, Inoue});
        m.List1->SetListIndex(1);
        m.List1_DblClick();
        m.List1->RemoveItem(0); // the record now stands elsewhere
        const QStringList before = m.List1->Items();
        editor().Text1(1)->SetText("別人");
        boxes().expect(plat::mb::Ok, "変わったか");
        editor().Command2->click();
        QCOMPARE(m.List1->Items(), before);
        boxes().expect(plat::mb::Ok, "変わったか");
        editor().Command3->click();
        QCOMPARE(m.List1->Items(), before);
        QVERIFY(rt::isLoaded<add_edit>());
    }

    void floatingButtonsAndSelectionFollowTheMouse() {
        add_main& m = open({Aoki, Inoue, Ueda});
        m.List1->SetSelected(0, true);
        m.List1->SetSelected(2, true);
        m.List_MouseUp(1, 600);
        QVERIFY(m.Command7->Visible() && m.Command7->isEnabled());
        QVERIFY(m.Command6->Visible() && !m.Command6->isEnabled());
        QCOMPARE(m.Command7->Top(), 600 + m.List1->Top() - 400);
        QCOMPARE(m.List3->SelectedRows(), (std::vector<int>{0, 2}));
        m.List3->SetSelected(0, false);
        m.List_MouseUp(3, 300);
        QCOMPARE(m.List1->SelectedRows(), std::vector<int>{2});
        extract(m, {});
        m.List_MouseUp(2, 300);
        QVERIFY(!m.Command7->isEnabled() && !m.Command6->isEnabled());
    }

    void closingWithSaveWritesTheSortedBook() {
        add_main& m = open({Inoue, Aoki});
        extract(m, {0});
        m.List2->SetListIndex(0);
        m.List2_DblClick();
        editor().Command3->click();
        boxes().expect(plat::mb::Ok, "データを保存します。");
        boxes().expect(plat::mb::Ok, "データを保存しました。");
        fx->quiet();
        m.Command4->click();
        QCOMPARE(readBytes(master()), Inoue);
        QCOMPARE(fx->queueCodes(), QStringList{"0606"});
        QVERIFY(!rt::isLoaded<add_main>() && !rt::isLoaded<add_setup>());
        QCOMPARE(boxes().shown.last().title, QStringLiteral("終了確認"));
    }

    void closingWithoutSave_data() {
        QTest::addColumn<int>("secondAnswer");
        QTest::newRow("cancel, then OK closes") << int(plat::mb::Ok);
        QTest::newRow("cancel, then cancel stays") << int(plat::mb::Cancel);
    }
    void closingWithoutSave() {
        QFETCH(int, secondAnswer);
        const QByteArray before = Aoki;
        add_main& m = open({Aoki});
        m.List1->SetListIndex(0);
        m.List1_DblClick();
        editor().Command3->click();
        boxes().expect(plat::mb::Cancel, "データを保存します。");
        boxes().expect(secondAnswer, "データは保存されません。");
        m.Command4->click();
        QCOMPARE(readBytes(master()), before);
        QCOMPARE(rt::isLoaded<add_main>(), secondAnswer != plat::mb::Ok);
        if (secondAnswer != plat::mb::Ok) QCOMPARE(m.List1->ListCount(), 0);
    }

    void aFailedSaveKeepsTheBookOpen() {
        add_main& m = open({Aoki});
        QFile::remove(master());
        QDir().mkpath(master() + "/blocked");
        boxes().expect(plat::mb::Ok, "データを保存します。");
        boxes().expect(plat::mb::Ok, "保存できませんでした");
        m.Command4->click();
        QVERIFY(rt::isLoaded<add_main>() && m.Visible());
        for (const auto& b : boxes().shown) QVERIFY(!b.text.contains("データを保存しました"));
        QCOMPARE(m.List1->ListCount(), 1);
    }

    void theExitStopsWhenTheUserKeepsTheBook() {
        add_main& m = open({Aoki});
        boxes().expect(plat::mb::Cancel, "データは保存されません。");
        QuitAssistant(0);
        QVERIFY(rt::isLoaded<add_main>() && m.Visible());
        QCOMPARE(fx->endSystemCalls, 0);
    }

    void aSearchShowsItsHits() {
        // ｲ,井上 with 井上花子 in f19
        add_main& m =
            open({Aoki, rec("\xB2", "\x88\xE4\x8F\xE3", {{19, "\x88\xE4\x8F\xE3\x89\xD4\x8E\x71"}}), Ueda});
        m.Combo1->SetText("氏名：井上");
        m.Command1->click();
        QVERIFY(m.List2->Visible() && m.isEnabled());
        QCOMPARE(names(m.List3), QStringList{"井上"});
        QCOMPARE(m.List2->List(0), m.List1->List(1) + ",No0001");
        QCOMPARE(m.Label1->Caption(), QStringLiteral("抽出されたデータ [氏名：井上]"));
        QCOMPARE(m.Text1->Text(), QStringLiteral("処理終了　抽出されたデータ【 1/ 3】"));
        QVERIFY(m.Command3->isEnabled() && m.Command2->isEnabled() && m.Command9->isEnabled());
        // No hits: the extraction is shown empty, nothing to print or export.
        m.Combo1->SetText("どこにもない");
        m.Command1->click();
        QVERIFY(m.List2->Visible());
        QCOMPARE(m.List2->ListCount(), 0);
        QVERIFY(m.Command3->isEnabled() && !m.Command2->isEnabled() && !m.Command11->isEnabled());
        // An empty search takes everything, also behind an earlier extraction.
        m.Combo1->SetText(QString());
        m.Command1->click();
        QCOMPARE(m.List2->ListCount(), 3);
        QCOMPARE(m.Label1->Caption(), QStringLiteral("抽出されたデータ [すべてのデータ]"));
    }

    void selectedRecordsAndRemoval() {
        add_main& m = open({Aoki, Inoue, Ueda, Endo});
        m.List1->SetSelected(1, true);
        m.List1->SetSelected(3, true);
        m.Combo1->SetText("《選択したデータ》");
        m.Command1->click();
        QCOMPARE(names(m.List3), (QStringList{"井上", "遠藤"}));
        m.List2->SetSelected(0, true);
        m.List_MouseUp(2, 100);
        QVERIFY(m.Command6->isEnabled());
        m.Command6->click();
        QVERIFY(!m.Command6->Visible());
        QCOMPARE(names(m.List3), QStringList{"遠藤"});
        QCOMPARE(m.List1->ListCount(), 4);
        QCOMPARE(m.Text1->Text(), QStringLiteral("処理終了　検索／抽出されたデータ【 1/ 4】"));
        // Emptied by removal: the export buttons stay as the search left them.
        m.List2->SetSelected(0, true);
        m.Command6_Click();
        QCOMPARE(m.List2->ListCount(), 0);
        QVERIFY(m.Command2->isEnabled());
    }

    void aRunningSearchCanBeClosed() {
        QByteArrayList many;
        for (int i = 0; i < 300; ++i)
            many << rec("\xB1", "\x96\xBC" + QByteArray::number(i)); // ｱ,名0 and on
        add_main& m = open(many);
        m.progressIntervalMs = 0;
        QPointer<add_main> alive(&m);
        // The editor cannot change the lists under the scan.
        m.Command10->click();
        QTimer::singleShot(0, [this] {
            boxes().expect(plat::mb::Ok, "検索中です");
            editor().Command2->click();
            boxes().expect(plat::mb::Ok, "データは保存されません。");
            rt::unloadForm(&rt::form<add_main>(), rt::FormControlMenu);
        });
        m.Combo1->SetText("名");
        m.Command1->click();
        QVERIFY(!rt::isLoaded<add_main>());
        QVERIFY(!rt::isLoaded<add_setup>());
    }

    void duplicatesComeFromTheSettingsWindow() {
        // ｱ,山田; ｲ,佐藤; ｳ,山田; ｴ,一人
        add_main& m = open({rec("\xB1", "\x8E\x52\x93\x63"), rec("\xB2", "\x8D\xB2\x93\xA1"),
                            rec("\xB3", "\x8E\x52\x93\x63"), rec("\xB4", "\x88\xEA\x90\x6C")});
        m.Command5->click();
        add_setup& s = rt::form<add_setup>();
        QVERIFY(s.Visible() && s.Command3->isEnabled());
        s.Command3->click();
        QVERIFY(!s.Visible() && m.Visible());
        QCOMPARE(names(m.List3), (QStringList{"山田", "山田"}));
        QCOMPARE(m.List2->List(1).right(6), QStringLiteral("No0002"));
        QCOMPARE(m.Label1->Caption(), QStringLiteral("抽出されたデータ [重複データ]"));
        QCOMPARE(m.Text1->Text(), QStringLiteral("処理終了　抽出されたデータ【 2/ 4】"));
        QCOMPARE(m.Combo1->ListCount(), 22);
    }

    // The same name read in hiragana, katakana and half-width katakana sorts as one reading,
    // so its duplicates stand together; the names themselves are still compared exactly.
    void duplicatesOfOneReadingStandTogether() {
        // In code page 932: ﾔﾏﾓﾄ, ﾔﾏﾀﾞ, ヤマモト, ヤマダ, やまだ, ｦｶﾞﾜ; 山本, 山田　太郎, 山田 太郎, 小川.
        const QByteArray yamamotoHalf("\xD4\xCF\xD3\xC4"), yamadaHalf("\xD4\xCF\xC0\xDE"),
            yamamotoKata("\x83\x84\x83\x7D\x83\x82\x83\x67"), yamadaKata("\x83\x84\x83\x7D\x83\x5F"),
            yamadaHira("\x82\xE2\x82\xDC\x82\xBE"), ogawaHalf("\xA6\xB6\xDE\xDC");
        const QByteArray yamamoto("\x8E\x52\x96\x7B"), yamadaTaro("\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59"),
            yamadaTaroHalfBlank("\x8E\x52\x93\x63\x20\x91\xBE\x98\x59"), ogawa("\x8F\xAC\x90\xEC");
        add_main& m = open({rec(yamamotoHalf, yamamoto), rec(yamadaHalf, yamadaTaro), rec(yamamotoKata, yamamoto),
                            rec(yamadaKata, yamadaTaro), rec(yamadaHira, yamadaTaro), rec(yamadaHira, yamadaTaroHalfBlank),
                            rec(ogawaHalf, ogawa)});
        QCOMPARE(names(m.List3), (QStringList{"山田 太郎", "山田　太郎", "山田　太郎", "山田　太郎", "山本", "山本", "小川"}));
        m.Command5->click();
        rt::form<add_setup>().Command3->click();
        QCOMPARE(names(m.List3), (QStringList{"山田　太郎", "山田　太郎", "山田　太郎", "山本", "山本"}));
        QStringList readings;
        for (int i = 0; i < m.List2->ListCount(); ++i) readings << SplitAddressRecord(m.List2->List(i)).at(0);
        QCOMPARE(readings, (QStringList{"やまだ", "ヤマダ", "ﾔﾏﾀﾞ", "ヤマモト", "ﾔﾏﾓﾄ"}));
    }

    void exportShowsThePageAndTheFolder() {
        // ｱ,青木 & <b> with 東京 in f3
        add_main& m = open({rec("\xB1", "\x90\xC2\x96\xD8 & <b>", {{3, "\x93\x8C\x8B\x9E"}})});
        m.Combo1->SetText(QString());
        m.Command1->click();
        QDir(fx->env.path("ｱﾄﾞﾚｽ/list")).removeRecursively(); // a missing folder is made again
        m.Check1(1)->SetValue(1);
        m.Command2->click();
        add_list& l = rt::form<add_list>();
        QVERIFY(l.Visible() && !l.showsFolder());
        QVERIFY(l.pageText().contains("青木 & <b>"));
        QVERIFY(l.pageText().contains("東京"));
        QCOMPARE(rt::decodeCp932(readBytes(fx->env.path("ｱﾄﾞﾚｽ/list/リスト.csv"))), QString("青木 & <b>,-,東京,自宅"));
        m.Command11->click();
        QVERIFY(l.showsFolder());
        QCOMPARE(QDir(l.location()), QDir(fx->env.path("ｱﾄﾞﾚｽ/list")));
        l.resize(500, 300);
        QCOMPARE(l.WebBrowser1->size(), QSize(500, 300));
        // A list file that cannot be written is said, and no window shows a stale page.
        rt::unload<add_list>();
        QFile::remove(fx->env.path("ｱﾄﾞﾚｽ/list/リスト.html"));
        QDir().mkpath(fx->env.path("ｱﾄﾞﾚｽ/list/リスト.html/x"));
        boxes().expect(plat::mb::Ok, "書き出せませんでした");
        m.Command2->click();
        QVERIFY(!rt::isLoaded<add_list>());
    }

    void theSettingsWindowsButtons() {
        add_main& m = open({Aoki});
        add_setup& s = rt::form<add_setup>();
        fx->quiet();
        s.Command2->click();
        QCOMPARE(fx->queueCodes(), (QStringList{"0602", "0603"}));
        // The address font: the installed fonts, a double-click picks one.
        s.Command4->click();
        QVERIFY(s.List1->Visible());
        QCOMPARE(s.List1->ListCount(), fx->env.fakes.fonts->list.size());
        s.List1->SetListIndex(1);
        s.List1->DblClick();
        QVERIFY(!s.List1->Visible());
        QCOMPARE(s.AddressFontName(), s.List1->List(1));
        QCOMPARE(s.Label2->Caption(), s.List1->List(1));
        // An open postcard window takes the chosen font at once.
        m.PrintEngine().Command8_Click();
        QVERIFY(rt::form<add_print1>().Visible());
        s.Command4->click();
        s.List1->SetListIndex(0);
        s.List1->DblClick();
        QCOMPARE(rt::form<add_print1>().face().Label4.fontName, s.List1->List(0));
        QCOMPARE(rt::form<add_print1>().face().Label8[0].fontName, s.List1->List(0));
        // A click in the list offers the selected records as the search.
        m.Combo1->SetText(QString());
        m.List1->SetListIndex(0);
        QCOMPARE(m.Combo1->Text(), QStringLiteral("《選択したデータ》"));
    }

    // The print buttons hand the open book to the postcard run: the extraction, the
    // joint-names box and the settings' smaller print.
    void postcardRunReadsTheExtraction() {
        // ｱ,青木 with 100-0001, 東京都千代田区1-1 and 花子 in f2, f3 and f18
        add_main& m = open({rec("\xB1", "\x90\xC2\x96\xD8",
                                {{2, "100-0001"},
                                 {3, "\x93\x8C\x8B\x9E\x93\x73\x90\xE7\x91\xE3\x93\x63\x8B\xE6"
                                     "1-1"},
                                 {18, "\x89\xD4\x8E\x71"}}),
                            Inoue});
        extract(m, {0});
        m.Check2->SetValue(1);
        rt::form<add_setup>().Check2(1)->SetValue(1);
        PostcardSource& source = currentPostcardSource();
        QCOMPARE(source.count(), 1);
        QCOMPARE(source.record(0).f1, QStringLiteral("青木"));
        QCOMPARE(source.record(0).f18, QStringLiteral("花子"));
        QVERIFY(source.jointNames() && source.smallerPrint());
        m.Command8->setEnabled(true); // as a search that found records leaves it
        m.Command8->click();
        QVERIFY(rt::isLoaded<add_print1>() && rt::form<add_print1>().Command1->Visible());
    }

    // A postcard run ends when the book's extraction changes under it and says how far it came
    // instead of "印刷終了。": shown whole again, or a new extraction as long as the old one.
    void postcardRunEndsWhenTheExtractionChanges() {
        for (bool again : {false, true}) {
            add_main& m = open({Aoki, Inoue, Ueda});
            extract(m, {0, 1, 2});
            boxes().expect(plat::mb::Cancel, QStringLiteral("印刷をします。")); // preview
            m.PrintEngine().Command9_Click();
            fx->env.advance(3000);
            if (again)
                extract(m, {2, 1, 0});
            else
                m.Command3->click();
            boxes().expect(plat::mb::Ok, QStringLiteral("3枚のうち1枚を表示しました。"));
            fx->env.advance(3000);
            QVERIFY(!rt::isLoaded<add_print1>());
            boxes().expect(plat::mb::Ok, QStringLiteral("データは保存されません。"));
            rt::unload<add_main>(rt::FormCode);
        }
    }
};

QTEST_MAIN(TestAddressBook)
#include "test_address_book.moc"
