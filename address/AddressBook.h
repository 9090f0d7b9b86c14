#pragma once
// The address book's main window: while the book is open its three lists are the data (every
// record, the current extraction, the name column beside the shown one).

#include "address/AddressRecord.h"
#include "address/RecordList.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <future>
#include <memory>

class PostcardPrintEngine;
class PostcardSource;

class add_main : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "330") // its place in the exit's close order (core/Exit.h)
    Q_CLASSINFO("refusalStopsExit", "yes")
  public:
    add_main();
    ~add_main() override;
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    // The records are read while the window is being mapped, and are in the lists before its
    // first frame.
    void Form_Activate() override { FinishLoading(); }

    address::RecordListBox* List1; // every record, sorted
    address::RecordListBox* List2; // ExtractList: the current extraction, sorted, over List1
    address::RecordListBox* List3; // the name column of the shown list
    rt::ControlArray<rt::Label> Label4; // the column headers "氏名", "データ部"
    rt::Label* Label1;                 // list title
    rt::TextBox* Text1;                // status line
    rt::CommandButton* Command10;      // "新規登録"
    rt::CommandButton* Command3;       // "全件表示"
    rt::CommandButton* Command7;       // "編集" (floating)
    rt::CommandButton* Command6;       // "はずす" (floating)
    rt::CommandButton* Command5;       // "設定"
    rt::CommandButton* Command4;       // "終了"
    rt::ComboBox* Combo1;              // search expression
    rt::CommandButton* Command1;       // "検索／抽出"
    rt::CommandButton* Command2;       // "リスト表示"
    rt::CommandButton* Command11;      // "ファイル表示"
    rt::ControlArray<rt::CheckBox> Check1; // the list's columns
    rt::Label* Label2;                 // column hint
    rt::Label* Label3;                 // "ﾘｽﾄﾀｲﾄﾙ"
    rt::TextBox* Text2;                // list title
    rt::CommandButton* Command8;       // "ﾚｲｱｳﾄ設定"
    rt::CommandButton* Command9;       // "宛名印刷"
    rt::CheckBox* Check2;              // JointNamesOption "連名有効"
    // The postcard run: its print timer (a card a tick) and the run's variables live in the
    // engine, which reads the extraction, the joint-names box and the print settings here.
    PostcardPrintEngine& PrintEngine() { return *engine_; }

    // True while the extraction is shown over all records.
    bool ExtractView() const { return List2->Visible(); }
    address::RecordListBox* ShownList() const { return ExtractView() ? List2 : List1; }

    // Starts reading the master file on a worker thread, sorted and with its name column.
    void StartLoading();
    // For a book about to open: starts the reading before the window is built, since the
    // reading takes longer than building and showing the window; the window's load takes it
    // over. Nothing while the window is loaded.
    static void ReadAhead();
    // Waits for a reading that was started and fills the lists from it; nothing when none is
    // pending. Everything that needs every record calls it first.
    void FinishLoading();
    // The original bytes of records read from the file (see address::OriginalLines): the first
    // kept for this record text, or nothing; and one kept for a record the editor wrote.
    QByteArray OriginalBytes(const QString& recordText) const;
    void KeepOriginalBytes(const QString& recordText, const QByteArray& lineBytes);
    // Writes List1 to the master file; false with the reason when nothing was written.
    bool SaveMasterFile(QString* error);
    void ShowAllRecords();
    void RebuildNameColumnFromAll();
    void RebuildNameColumnFromExtract();
    void OpenEditorFromAll();
    void OpenEditorFromExtract();
    void OpenEditorForNewRecord();
    void HideFloatingButtons();
    void SetStatus(const QString& text) { Text1->SetText(text); }
    void ShowCount();

    void Command10_Click() { OpenEditorForNewRecord(); }
    void Command3_Click() { ShowAllRecords(); }
    void Command7_Click();
    void Command5_Click();
    void Command4_Click();
    void Command6_Click();
    void Command1_Click();
    void Command2_Click();
    void Command11_Click();
    // Writes the extraction as the list page and CSV file; false (and said) when it failed.
    bool WriteAddressList();
    // The records that share their name become the extraction.
    void ExtractDuplicates();
    // True while a search runs: the lists must not change under it.
    bool Busy() const { return busy_; }
    // How often a running search paints its progress and lets other events run.
    int progressIntervalMs = 150;
    void List1_Click();
    void List1_DblClick();
    void List2_DblClick();
    void List3_Click();
    void List3_DblClick();
    // which: 1, 2 or 3; y in twips inside the list.
    void List_MouseUp(int which, double y);
    void List_Scroll(int which);

  protected:
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    std::unique_ptr<PostcardSource> cardSource_;
    std::unique_ptr<PostcardPrintEngine> engine_;
    void fillEditor(const QStringList& fields);
    void setExtractControls(bool on);
    void showExtraction(const QString& caption);
    bool busy_ = false;
    // Set when the master file existed but could not be read (saving would lose it), or is a
    // UTF-8 file that must stay as it is: why the book is not saved.
    QString unreadable_;
    address::OriginalLines originals_;
    struct Loaded {
        address::LoadResult read;
        std::vector<address::RecordListModel::Item> sorted;
        std::vector<address::RecordListModel::Item> names; // the name column beside sorted
    };
    std::future<Loaded> loading_;
    static std::future<Loaded> startReading();
    static std::future<Loaded>& readAhead();
};
