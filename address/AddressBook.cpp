/*
 * The address book's main window. It builds its controls and reads the master file on a worker
 * thread, which may be started before the window by ReadAhead. FinishLoading takes that result
 * into List1 (all records), List3 (the name column) and the original-byte table. A search scans
 * List1 into List2, an extraction whose items carry their List1 positions, while List3 is rebuilt
 * from whichever list is shown and mirrors its selection and scrolling. Records are edited through
 * add_edit, which is handed positions in hidden boxes, and saving is refused while unreadable_
 * holds a reason. Postcard printing is delegated to an engine that reads the book through
 * AddressPostcardSource.
 */
#include "address/AddressBook.h"

#include "address/Dialler.h"
#include "postcard/PrintEngine.h"

#include "address/AddressEditor.h"
#include "address/AddressExport.h"
#include "address/AddressList.h"
#include "address/AddressSearch.h"
#include "address/AddressRecord.h"
#include "address/AddressSettings.h"
#include "address/Pieces.h"
#include "address/TextBlock.h"
#include "core/MessageTable.h"
#include "platform/services.h"
#include "runtime/text/numtext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>

#include <system_error>

using namespace address;

namespace {

// Shows a message box through the platform service and returns its answer, which callers compare
// with plat::mb::Ok.
int ask(const QString& text, int style, const QString& title = QString()) {
    return plat::services().messageBoxes->show(text, style, title);
}

// Captions for the first 14 column tick boxes, in Check1's order; boxes 14 to 19 are created with
// an empty caption.
const char* const ColumnCaptions[14] = {"カナ", "住所", "ＴＥＬ ", "ＦＡＸ", "生年月日", "会社名", "役職",
                                        "住所（職場）", "Ｅ－ｍａｉｌ", "ＵＲＬ", "年賀状", "連名", "携帯", "備考"};

} // namespace

namespace {

// What a postcard run reads of the open book: the extraction, the joint-names box, and the
// settings' smaller print and address font.
class AddressPostcardSource : public PostcardSource {
  public:
    // Watches List2's model, the extraction, not List1. context_ is the receiver of every
    // connection, so Qt drops them when the source is destroyed.
    explicit AddressPostcardSource(add_main& book) : book_(book) {
        // Records put in or taken out, or the extraction replaced: a print run must know.
        QAbstractItemModel* m = book_.List2->model();
        // Each insertion, removal or reset adds one and nothing resets it, so a run can compare
        // the count with one it saved earlier.
        const auto changed = [this] { ++changes_; };
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &context_, changed);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &context_, changed);
        QObject::connect(m, &QAbstractItemModel::modelReset, &context_, changed);
    }
    // Counts the extraction (List2), so a postcard run only sees extracted records.
    int count() const override { return book_.List2->ListCount(); }
    quint64 extractionChanges() const override { return changes_; }
    PostcardRecord record(int index) const override {
        // An index outside the extraction yields a default record rather than reading past the
        // list.
        if (index < 0 || index >= count()) return {};
        return PostcardRecord::fromItem(book_.List2->List(index));
    }
    // Only the value 1 counts as ticked.
    bool jointNames() const override { return book_.Check2->Value() == 1; }
    bool smallerPrint() const override { return rt::form<add_setup>().SmallerPrintOption(); }
    QString addressFontName() const override { return rt::form<add_setup>().AddressFontName(); }

  private:
    add_main& book_;
    quint64 changes_ = 0;
    QObject context_; // the connections go with the source
};

} // namespace

add_main::~add_main() = default;

// Sizes are in twips and the window is centred. For example, a 15360-twip-wide screen gives a left
// of (15360 − 8925) / 2 = 3217, and a screen narrower than the window clamps to 0.
add_main::add_main() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("add_main"));
    SetCaption(QStringLiteral("アドレス管理　メニュー"));
    const QRect screen = plat::services().screen->screenTwips();
    const int w = 8925, h = 6600;
    Move(std::max(0, (screen.width() - w) / 2), std::max(0, (screen.height() - h) / 2), w, h);
    setMouseTracking(true);

    auto button = [this](const char* caption, int l, int t, int bw, int bh) {
        auto* b = new rt::CommandButton(this, QString::fromUtf8(caption));
        b->Move(l, t, bw, bh);
        return b;
    };
    auto frame = [this](int l, int t, int fw, int fh) {
        auto* f = new rt::Frame(this);
        f->Move(l, t, fw, fh);
        return f;
    };
    frame(5040, 1740, 2580, 3660);
    frame(7710, 1740, 1140, 1560);

    Label1 = new rt::Label(this, QStringLiteral("すべてのデータ"));
    Label1->Move(120, 180, 4320, 300);
    Command3 = button("全件表示", 4560, 120, 1200, 375);
    // All-records stays off until an extraction is shown; showExtraction turns it on.
    Command3->SetEnabled(false);
    Command10 = button("新規登録", 5820, 120, 1200, 375);
    Command5 = button("設定", 7740, 120, 1080, 375);

    Combo1 = new rt::ComboBox(this, true);
    Combo1->Move(5040, 960, 2580, 330);
    Command1 = button("検索／抽出", 5040, 1320, 1500, 375);

    for (int i = 0; i < 2; ++i) {
        auto* l = new rt::Label(this, i == 0 ? QStringLiteral("氏名") : QStringLiteral("データ部"));
        l->Move(i == 0 ? 120 : 1920, 720, i == 0 ? 1755 : 3000, 240);
        Label4.add(l);
    }
    List3 = new RecordListBox(this, false);
    List3->Move(120, 960, 1755, 4785);
    List1 = new RecordListBox(this, true);
    List1->Move(1920, 960, 3000, 4785);
    // List2 lies exactly over List1 and starts hidden, so ExtractView is false and every record
    // shows first.
    List2 = new RecordListBox(this, true);
    List2->Move(1920, 960, 3000, 4785);
    List2->SetVisible(false);

    Command2 = button("リスト表示", 5160, 1860, 1140, 360);
    Command11 = button("ファイル表示", 6360, 1860, 1140, 360);
    Command2->SetEnabled(false);
    Command11->SetEnabled(false);
    // Twenty boxes in two columns of ten: i = 0..9 at left 5160, i = 10..19 at 6360. For example,
    // i = 13 sits at left 6360, top 2280 + 3 × 225 = 2955.
    for (int i = 0; i < 20; ++i) {
        auto* c = new rt::CheckBox(this, i < 14 ? QString::fromUtf8(ColumnCaptions[i]) : QString());
        c->Move(i < 10 ? 5160 : 6360, 2280 + (i % 10) * 225, 1200, 225);
        Check1.add(c);
    }
    Label2 = new rt::Label(this, QStringLiteral("※表示する内容を選択して下さい。"));
    Label2->Move(5160, 4530, 2400, 450);
    Label2->setWordWrap(true);
    Label3 = new rt::Label(this, QStringLiteral("ﾘｽﾄﾀｲﾄﾙ"));
    Label3->Move(5160, 5040, 780, 240);
    Text2 = new rt::TextBox(this);
    Text2->Move(5940, 5010, 1620, 300);

    Command9 = button("宛名印刷", 7800, 1860, 960, 360);
    Check2 = new rt::CheckBox(this, QStringLiteral("連名有効"));
    Check2->Move(7770, 2280, 1050, 300);
    Command8 = button("ﾚｲｱｳﾄ設定", 7800, 2700, 960, 360);
    // Printing, layout and joint names wait for an extraction with at least one record
    // (setExtractControls).
    for (QWidget* wgt : std::initializer_list<QWidget*>{Command8, Command9, Check2}) wgt->setEnabled(false);

    Text1 = new rt::TextBox(this);
    Text1->Move(120, 5880, 6000, 330);
    Text1->SetLocked(true);
    Command4 = button("終了", 7740, 5850, 1080, 375);

    // The floating edit and remove buttons: List_MouseUp moves and shows them, and a mouse move
    // over the window hides them.
    Command7 = button("編集", 720, 0, 1020, 330);
    Command6 = button("はずす", 1860, 0, 1020, 330);
    Command7->SetVisible(false);
    Command6->SetVisible(false);

    // engine_ holds a reference to the source, so the source is made first. engine_ is declared
    // after cardSource_ and is therefore destroyed first.
    cardSource_ = std::make_unique<AddressPostcardSource>(*this);
    engine_ = std::make_unique<PostcardPrintEngine>(*cardSource_);
    Command8->Click = [this] { engine_->Command8_Click(); };
    Command9->Click = [this] { engine_->Command9_Click(); };

    Command10->Click = [this] { Command10_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command7->Click = [this] { Command7_Click(); };
    Command6->Click = [this] { Command6_Click(); };
    Command5->Click = [this] { Command5_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command11->Click = [this] { Command11_Click(); };
    List1->Click = [this] { List1_Click(); };
    List1->DblClick = [this] { List1_DblClick(); };
    List2->DblClick = [this] { List2_DblClick(); };
    List3->Click = [this] { List3_Click(); };
    List3->DblClick = [this] { List3_DblClick(); };
    // Only the y of the release is used, to place the floating buttons; the number passed says
    // which list was clicked.
    List1->MouseUp = [this](int, int, double, double y) { List_MouseUp(1, y); };
    List2->MouseUp = [this](int, int, double, double y) { List_MouseUp(2, y); };
    List3->MouseUp = [this](int, int, double, double y) { List_MouseUp(3, y); };
    List1->Scroll = [this] { List_Scroll(1); };
    List2->Scroll = [this] { List_Scroll(2); };
    List3->Scroll = [this] { List_Scroll(3); };
}

// StartLoading first applies any read still pending, then takes over a read-ahead if there is one.
void add_main::Form_Load() {
    StartLoading();
    // Shown or not, the lists are filled at the event loop's next turn at the latest.
    QMetaObject::invokeMethod(this, [this] { FinishLoading(); }, Qt::QueuedConnection);
}

// Counts every List1 item, including deletion marks when they are present (as after
// ExtractDuplicates).
void add_main::ShowCount() { SetStatus(QStringLiteral("総データ数　") + rt::Str(List1->ListCount()) + QStringLiteral("件")); }

// The path is copied into the lambda, so the worker reads nothing from the window.
std::future<add_main::Loaded> add_main::startReading() {
    // Reading, decoding and sorting ten thousand records takes as long as mapping the window:
    // the two go on side by side. The worker touches nothing of the window.
    const auto read = [path = MasterFilePath()] {
        Loaded l;
        // On the first record the two vectors reserve room for the count reported left, so the
        // pushes that follow do not reallocate.
        l.read = LoadMasterRecordsSorted(path, [&l](QString&& record, QString&& name, qsizetype left) {
            if (l.sorted.empty()) {
                l.sorted.reserve(size_t(left));
                l.names.reserve(size_t(left));
                PrepareForWriting(l.sorted.data(), l.sorted.data() + left);
                PrepareForWriting(l.names.data(), l.names.data() + left);
            }
            // Item data −1 is the value that elsewhere means no known position.
            l.sorted.push_back({std::move(record), -1});
            l.names.push_back({std::move(name), -1});
        });
        // FinishLoading uses only sorted, names, originals and the error, so read.records is
        // emptied before the result is handed over.
        l.read.records.clear();
        return l;
    };
    // A deferred future runs the read inside its first get(), on the GUI thread.
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        // No thread to be had: read when the records are first needed.
        return std::async(std::launch::deferred, read);
    }
}

// A function-local static: one read-ahead shared by every window, left invalid once StartLoading
// moves it out.
std::future<add_main::Loaded>& add_main::readAhead() {
    static std::future<Loaded> ahead;
    return ahead;
}

void add_main::ReadAhead() {
    // Repeated calls start at most one read, and none while a window is loaded, whose own load
    // does the reading.
    if (!rt::isLoaded<add_main>() && !readAhead().valid()) readAhead() = startReading();
}

void add_main::StartLoading() {
    FinishLoading();
    // Calling FinishLoading first means a read already pending fills the lists before loading_ is
    // replaced. Moving out of the static leaves it invalid, so a later ReadAhead can start afresh.
    loading_ = readAhead().valid() ? std::move(readAhead()) : startReading();
}

void add_main::FinishLoading() {
    // get() leaves loading_ invalid, so every later call returns at once and the many guarding
    // calls cost nothing.
    if (!loading_.valid()) return;
    Loaded l = loading_.get();
    unreadable_ = l.read.error;
    List1->SetItemsInOrder(std::move(l.sorted));
    originals_ = std::move(l.read.originals);
    List3->SetItemsInOrder(std::move(l.names));
    ShowCount();
    // On a read error, unreadable_ stays set and SaveMasterFile refuses. The notice below is not
    // shown.
    if (!unreadable_.isEmpty()) {
        ask(QStringLiteral("アドレス帳のデータを読み込めませんでした。\r\n%1\r\n"
                           "このままでは保存できません。ファイルを確かめてから開き直してください。")
                .arg(unreadable_),
            plat::mb::Exclamation);
        return;
    }
    bool keepFile = false;
    // A file that must stay UTF-8 also blocks saving, with this reason given at save time.
    const QString notice = MasterFileNotice(l.read, &keepFile);
    if (keepFile)
        unreadable_ = QStringLiteral("アドレス帳のファイルは UTF-8 のまま残すため、保存しません。"
                                     "開いたときのお知らせをご覧ください。");
    if (!notice.isEmpty()) ask(notice, plat::mb::Exclamation);
}

QByteArray add_main::OriginalBytes(const QString& recordText) const {
    const auto it = originals_.constFind(recordText);
    // Returns the first entry of the list. KeepOriginalBytes prepends, so bytes kept for the same
    // text after A then B give B.
    return it == originals_.constEnd() || it->isEmpty() ? QByteArray() : it->first();
}

void add_main::KeepOriginalBytes(const QString& recordText, const QByteArray& lineBytes) {
    // Without this, a pending read applied later would replace originals_ and lose the entry.
    FinishLoading();
    originals_[recordText].prepend(lineBytes);
}

bool add_main::SaveMasterFile(QString* error) {
    FinishLoading();
    if (!unreadable_.isEmpty()) {
        // Writing now would replace the records that could not be read with an empty book.
        if (error) *error = unreadable_;
        return false;
    }
    // Command4_Click calls ShowAllRecords first, which drops deletion marks from List1 before this
    // writes it.
    return SaveMasterRecords(MasterFilePath(), List1->Items(), error, originals_);
}

// Row n of List3 names row n of List1, which List3_Click and the selection mirroring rely on.
void add_main::RebuildNameColumnFromAll() {
    QStringList names;
    names.reserve(List1->ListCount());
    for (const auto& it : List1->model()->items()) names.append(NameOfRecord(it.text));
    List3->SetItems(names);
}

void add_main::RebuildNameColumnFromExtract() {
    QStringList names;
    names.reserve(List2->ListCount());
    for (const auto& it : List2->model()->items()) names.append(NameOfRecord(it.text));
    List3->SetItems(names);
}

// Removing deletion marks shifts List1 positions, so the extraction, whose tags and item data
// point into List1, is cleared and hidden too.
void add_main::ShowAllRecords() {
    FinishLoading();
    for (QWidget* w : std::initializer_list<QWidget*>{Command8, Command9, Check2, Command3, Command2, Command11})
        w->setEnabled(false);
    List2->SetVisible(false);
    SetStatus(QStringLiteral("ソート中・・・"));
    QStringList kept;
    kept.reserve(List1->ListCount());
    for (const auto& it : List1->model()->items())
        if (it.text != DeletionMark) kept.append(it.text);
    List2->Clear();
    List1->SetItems(kept);
    RebuildNameColumnFromAll();
    Label1->SetCaption(QStringLiteral("すべてのデータ"));
    ShowCount();
}

void add_main::HideFloatingButtons() {
    Command7->SetVisible(false);
    Command6->SetVisible(false);
}

// f must hold at least 27 fields (indices 0 to 26). Field 26 empty or "自宅" selects the home
// address; anything else selects work.
void add_main::fillEditor(const QStringList& f) {
    add_edit& e = rt::form<add_edit>();
    for (int i = 0; i <= 23; ++i) e.Text1(i)->SetText(f.at(i));
    e.Check1(0)->SetValue(int(rt::Val(f.at(24))));
    e.Text10->SetText(f.at(25));
    if (f.at(26) == QStringLiteral("自宅") || f.at(26).isEmpty())
        e.Option1(0)->SetValue(true);
    else
        e.Option1(1)->SetValue(true);
    e.Label2->SetCaption(QStringLiteral("編集"));
    // Every record opened for editing may be deleted, also after a new-record fill.
    e.Command3->SetEnabled(true);
}

// Text2 gets the List1 position and Text3 gets −1 (not from an extraction). add_edit reads both
// back, and stillThere checks them against the remembered text.
void add_main::OpenEditorFromAll() {
    FinishLoading();
    const int i = List1->ListIndex();
    if (i < 0) return;
    const QString record = List1->List(i);
    fillEditor(SplitAddressRecord(record));
    // For example, row i = 4 of 120 records shows 5/120.
    SetStatus(QStringLiteral("編集　全体【") + rt::Str(i + 1) + u'/' + rt::Str(List1->ListCount()) +
              QStringLiteral("】番目"));
    add_edit& e = rt::form<add_edit>();
    e.Text2->SetText(QString::number(i));
    e.Text3->SetText(QStringLiteral("-1"));
    e.RememberOpened(record, QString());
    e.Show();
    e.Text1(1)->SetFocus(); // the name first
    HideFloatingButtons();
}

void add_main::OpenEditorFromExtract() {
    FinishLoading();
    const int j = List2->ListIndex();
    if (j < 0) return;
    const QString item = List2->List(j);
    const QStringList f = SplitAddressRecord(item);
    // The item carries the record's real position; the tag alone repeats every 10,000 records.
    int i = List2->ItemData(j);
    // The tag is used only when the item carries no position (−1).
    if (i < 0) i = TagPosition(f.at(TagSlot));
    fillEditor(f);
    SetStatus(QStringLiteral("編集　検索/抽出【") + rt::Str(j + 1) + u'/' + rt::Str(List2->ListCount()) +
              QStringLiteral("】番目"));
    add_edit& e = rt::form<add_edit>();
    e.Text2->SetText(QString::number(i));
    e.Text3->SetText(QString::number(j));
    // Both the List1 text and the extraction item are remembered, so add_edit can refuse if either
    // changed meanwhile.
    e.RememberOpened(List1->List(i), item);
    e.Show();
    e.Text1(1)->SetFocus(); // the name first
    HideFloatingButtons();
}

// Text2 and Text3 both "-1" tell add_edit this is a new record, and the delete button stays off.
void add_main::OpenEditorForNewRecord() {
    FinishLoading();
    add_edit& e = rt::form<add_edit>();
    for (int i = 0; i <= 23; ++i) e.Text1(i)->SetText(QString());
    e.Text10->SetText(QString());
    // New records start with the New Year's card ticked and the home address chosen.
    e.Check1(0)->SetValue(1);
    e.Option1(0)->SetValue(true);
    e.Label2->SetCaption(QStringLiteral("新規登録"));
    e.Command3->SetEnabled(false);
    SetStatus(QStringLiteral("新規登録"));
    e.Text2->SetText(QStringLiteral("-1"));
    e.Text3->SetText(QStringLiteral("-1"));
    e.RememberOpened(QString(), QString());
    e.Show();
    e.Text1(1)->SetFocus(); // the name first
    HideFloatingButtons();
}

// The visible list decides which record the floating edit button opens.
void add_main::Command7_Click() {
    HideFloatingButtons();
    if (ExtractView())
        OpenEditorFromExtract();
    else
        OpenEditorFromAll();
}

void add_main::Command5_Click() {
    add_setup& s = rt::form<add_setup>();
    s.Command3->SetEnabled(true);
    s.Show();
}

void add_main::Command4_Click() {
    const int answer = ask(QStringLiteral("データを保存します。\r\nよろしければ【ＯＫ】をクリックして下さい。"),
                           plat::mb::OkCancel, QStringLiteral("終了確認"));
    // Cancelling here means closing without saving; unloadForm goes through Form_QueryUnload,
    // which asks that question.
    if (answer != plat::mb::Ok) {
        // Closing without saving asks its own question while the window is still shown.
        rt::unloadForm(this, rt::FormCode);
        return;
    }
    // Drops deletion marks and shows every record before List1 is written.
    ShowAllRecords();
    QString error;
    // On failure the window stays loaded and visible.
    if (!SaveMasterFile(&error)) {
        ask(QStringLiteral("データを保存できませんでした。\r\n%1\r\nアドレス帳は開いたままです。").arg(error),
            plat::mb::Exclamation, QStringLiteral("終了確認"));
        return;
    }
    QueueMessage(QStringLiteral("0606"));
    ask(QStringLiteral("データを保存しました。"), plat::mb::OkOnly, QStringLiteral("終了確認"));
    // Hidden first: Form_QueryUnload asks only while the window is visible, so this close raises
    // no second question.
    Hide();
    rt::unloadForm(this, rt::FormCode);
}

void add_main::Form_QueryUnload(int& cancel, int unloadMode) {
    FinishLoading();
    // At the session's end nobody can answer: the book closes as after OK, without saving.
    if (Visible() && unloadMode != rt::AppWindows) {
        const int answer = ask(QStringLiteral("データは保存されません。\r\nよろしければ【ＯＫ】をクリックして下さい。"),
                               plat::mb::OkCancel, QStringLiteral("終了確認"));
        if (answer != plat::mb::Ok) {
            // A non-zero cancel keeps the window open.
            cancel = 1;
            return;
        }
    }
    // Closing the book hangs up a dial that still waits for the modem; the editor, which may
    // stay open, goes back to its idle state.
    Dialer().HangUp();
    // The settings form closes with the book.
    rt::unload<add_setup>(rt::FormCode);
}

// Any move over the window itself, outside the lists, hides the floating buttons.
void add_main::mouseMoveEvent(QMouseEvent* e) {
    rt::Form::mouseMoveEvent(e);
    HideFloatingButtons();
}

void add_main::List1_Click() {
    // An empty search box gets a fixed expression when a record is clicked; Command1_Click gives
    // the matcher each row's selection flag.
    if (Combo1->Text().isEmpty()) Combo1->SetText(QStringLiteral("《選択したデータ》"));
}

void add_main::List1_DblClick() {
    if (List1->ListCount() > 0) OpenEditorFromAll();
}

void add_main::List2_DblClick() {
    if (List2->ListCount() > 0) OpenEditorFromExtract();
}

void add_main::List3_Click() {
    const int i = List3->ListIndex();
    // Row i of List3 maps to row i of the shown list; rows past its end are ignored.
    if (i < 0 || i >= ShownList()->ListCount()) return;
    ShownList()->SetListIndex(i);
    if (!ExtractView()) List1_Click();
}

void add_main::List3_DblClick() {
    // The click first selects the same row in the shown list, then the open acts on it.
    List3_Click();
    if (ExtractView())
        List2_DblClick();
    else
        List1_DblClick();
}

void add_main::List_MouseUp(int which, double y) {
    // The buttons sit 400 twips above the release point. For example, y = 1000 in a list whose top
    // is 960 puts them at 1560.
    Command7->SetTop(y + List1->Top() - 400);
    Command6->SetTop(y + List1->Top() - 400);
    Command7->SetVisible(true);
    Command6->SetVisible(true);
    const bool extract = which == 2 || (which == 3 && ExtractView());
    if (!extract) {
        // Removing only applies to an extraction, so it is off over all records.
        Command6->SetEnabled(false);
        Command7->SetEnabled(List1->ListCount() > 0);
    } else {
        const bool any = List2->ListCount() > 0;
        Command6->SetEnabled(any);
        Command7->SetEnabled(any);
    }
    RecordListBox* from = which == 1 ? List1 : which == 2 ? List2 : List3;
    // From List3 the selection goes to the shown list; from List1 or List2 it goes to List3.
    RecordListBox* to = which == 3 ? ShownList() : List3;
    to->CopySelectionFrom(*from);
    if (from->TopIndex() != to->TopIndex()) to->SetTopIndex(from->TopIndex());
}

void add_main::List_Scroll(int which) {
    RecordListBox* from = which == 1 ? List1 : which == 2 ? List2 : List3;
    // Scrolling in the list hidden under the extraction does not move the name column.
    if (which != 3 && from != ShownList()) return;
    RecordListBox* to = which == 3 ? ShownList() : List3;
    if (from->TopIndex() != to->TopIndex()) to->SetTopIndex(from->TopIndex());
}

void add_main::setExtractControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{Command8, Command9, Check2, Command2, Command11}) w->setEnabled(on);
}

void add_main::showExtraction(const QString& caption) {
    RebuildNameColumnFromExtract();
    List2->SetVisible(true);
    Label1->SetCaption(caption);
    SetStatus(QStringLiteral("処理終了　抽出されたデータ【") + rt::Str(List2->ListCount()) + u'/' +
              rt::Str(List1->ListCount()) + QStringLiteral("】"));
    Command3->SetEnabled(true);
    // The print and list controls come on only when the extraction has at least one record.
    setExtractControls(List2->ListCount() > 0);
}

void add_main::Command1_Click() {
    FinishLoading();
    // processEvents below can deliver a second click; busy_ keeps a second scan from starting.
    if (busy_) return;
    setExtractControls(false);
    List2->SetVisible(false);
    Command3->SetEnabled(false);
    setEnabled(false);
    List2->Clear();
    const QString text = Combo1->Text();
    add_setup& settings = rt::form<add_setup>();
    QStringList custom;
    for (int k = 1; k <= 6; ++k) custom << settings.Text1(k)->Text();
    const SearchMatcher matcher(text, custom);
    // The scan works on the lists as they were when it started; the editor waits until it ends.
    const QStringList items = List1->Items();
    std::vector<bool> selected(size_t(items.size()), false);
    // Selection flags are taken up front, so later clicks do not change this scan.
    for (int r : List1->SelectedRows()) selected[size_t(r)] = true;
    busy_ = true;
    setCursor(Qt::WaitCursor);
    // The QPointer becomes null if the window is destroyed during processEvents, and the loop then
    // returns without touching members.
    QPointer<add_main> self(this);
    QElapsedTimer sincePaint;
    sincePaint.start();
    QStringList hits;
    std::vector<int> positions;
    for (int r = 0; r < items.size(); ++r) {
        // A few times a second: the progress, and every other window's events (this one may close).
        if (sincePaint.elapsed() >= progressIntervalMs) {
            // For example, row r = 499 of 10000 shows 500/10000.
            SetStatus(QStringLiteral("処理中【") + rt::Str(r + 1) + u'/' + rt::Str(int(items.size())) + QStringLiteral("】"));
            Text1->repaint();
            QCoreApplication::processEvents();
            if (!self || isUnloaded()) return;
            sincePaint.restart();
        }
        QStringList f = SplitAddressRecord(items.at(r));
        // The tag slot gets the List1 position, so the extraction line names its record. The same
        // position is kept as item data, which is read first.
        f[TagSlot] = MakeListIndexTag(r);
        const QString line = JoinAllSlots(f);
        if (matcher.hit(f, line, selected[size_t(r)])) {
            hits << line;
            positions.push_back(r);
        }
    }
    busy_ = false;
    // hits and positions are parallel: item n of List2 carries positions[n].
    List2->SetItems(hits, positions);
    showExtraction(QStringLiteral("抽出されたデータ [") + (text.isEmpty() ? QStringLiteral("すべてのデータ") : text) +
                   QStringLiteral("]"));
    setEnabled(true);
    unsetCursor();
}

void add_main::Command6_Click() {
    FinishLoading();
    HideFloatingButtons();
    // Removing from the highest row down keeps the lower indices valid. With rows 2 and 5, taking
    // 2 first would move the old 5 to 4. List3 mirrors List2 row for row, and List1 is untouched.
    const std::vector<int> rows = List2->SelectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        List2->RemoveItem(*it);
        List3->RemoveItem(*it);
    }
    SetStatus(QStringLiteral("処理終了　検索／抽出されたデータ【") + rt::Str(List2->ListCount()) + u'/' +
              rt::Str(List1->ListCount()) + QStringLiteral("】"));
}

void add_main::ExtractDuplicates() {
    FinishLoading();
    if (busy_) return;
    setExtractControls(false);
    Command3->SetEnabled(false);
    List2->SetVisible(false);
    SetStatus(QStringLiteral("ソート中・・・"));
    List2->Clear();
    // Sorted again, deletion marks included.
    List1->SetItems(List1->Items());
    Label1->SetCaption(QStringLiteral("すべてのデータ"));
    ShowCount();
    // DuplicatePositions indexes this copy, which matches List1 as just sorted, so each position
    // is a List1 row.
    const QStringList items = List1->Items();
    SetStatus(QStringLiteral("照合中【") + rt::Str(int(items.size())) + u'/' + rt::Str(int(items.size())) + QStringLiteral("】"));
    QStringList entries;
    std::vector<int> positions = DuplicatePositions(items);
    // Each entry is the record, a comma and its tag, the same form the editor writes back into
    // List2.
    for (int p : positions) entries << items.at(p) + u',' + MakeListIndexTag(p);
    List2->SetItems(entries, positions);
    showExtraction(QStringLiteral("抽出されたデータ [重複データ]"));
    Show();
}

bool add_main::WriteAddressList() {
    FinishLoading();
    ListExportInput in;
    in.items = List2->Items();
    // All 20 column ticks are passed, plus the captions of boxes 14 to 19 as custom column names.
    for (int i = 0; i < 20; ++i) in.ticked[i] = Check1(i)->Value() == 1;
    for (int i = 14; i < 20; ++i) in.customCaptions << Check1(i)->Caption();
    in.title = Text2->Text();
    in.headings = rt::form<add_setup>().Check2(4)->Value() == 1;
    QString error;
    ListExportText text;
    // The files are written only if the text was built. error holds the reason from whichever step
    // failed.
    if (BuildAddressList(in, &text, &error) && WriteAddressListFiles(text, &error)) return true;
    ask(QStringLiteral("リストを書き出せませんでした。\r\n%1").arg(error), plat::mb::Exclamation);
    return false;
}

void add_main::Command2_Click() {
    setCursor(Qt::WaitCursor);
    if (WriteAddressList()) {
        add_list& l = rt::form<add_list>();
        // The list page is shown only after a successful write; otherwise WriteAddressList has
        // already reported why.
        l.Navigate2(ListPagePath());
        l.Show();
    }
    unsetCursor();
}

void add_main::Command11_Click() {
    setCursor(Qt::WaitCursor);
    if (WriteAddressList()) {
        add_list& l = rt::form<add_list>();
        // Same as the list view, but it opens the folder that holds the written files.
        l.Navigate2(ListFolderPath());
        l.Show();
    }
    unsetCursor();
}
