#pragma once
// The file organizer: a folder-top view for looking through folders (with the folder small
// window) and a transfer view whose three units watch one folder and move the files that
// match their patterns into their own folders. Closing it hides it while a unit runs.

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"
#include "tools/FileTransfer.h"
#include "tools/FolderListing.h"
#include "tools/TransferSettings.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <array>

// The transfer view's panel: its background picture and the lines from the watched
// folder's lists down to the three units.
class TransferPanel : public rt::PictureBox {
  public:
    using rt::PictureBox::PictureBox;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

class Form8 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "50") // its place in the exit's close order (core/Exit.h)
  public:
    Form8();
    ~Form8() override;
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Activate() override;

    // The settings file and the units.
    bool WriteTransferSettings();
    void LockTransferFolders();
    void SetWatchIntervals();
    // False when the settings could not be saved (said in a message box); a text that the
    // file cannot hold refuses the whole apply.
    bool ApplyTransferSettings();
    bool TransferSettingsDiffer();
    void WatchTick(int unit); // unit 0, 1, 2

    // Handlers.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Timer1_Timer() { WatchTick(0); }
    void Timer2_Timer() { WatchTick(1); }
    void Timer3_Timer() { WatchTick(2); }
    void DriveChange(int list); // 0..3 for Drive1..Drive4, 4 for Drive5
    void DirChange(int list);   // likewise for Dir1..Dir5
    void TextChange(int unit);
    // Hover sizing: a destination folder list (0..2), the watched folder's list (3), a
    // watched-folder file list (4..6), or the panel's background (-1).
    void ListMouseMove(int which);

    // Folder-top view.
    rt::Label* Label11;
    rt::CommandButton* Command8;
    rt::CommandButton* Command2;
    rt::PictureBox* Line3;
    rt::DriveListBox* Drive5;
    rt::DirListBox* Dir5;
    rt::FileListBox* File4;
    rt::CommandButton* Command3;
    rt::CommandButton* Command5;
    rt::CommandButton* Command4;
    TransferPanel* Picture1;

    // Transfer view.
    rt::ControlArray<rt::Label> Label1;
    rt::DriveListBox *Drive1, *Drive2, *Drive3, *Drive4;
    rt::DirListBox *Dir1, *Dir2, *Dir3, *Dir4;
    rt::FileListBox *File1, *File2, *File3;
    rt::ControlArray<rt::FileListBox> File5;
    rt::Label *Label5, *Label6, *Label7;
    rt::ControlArray<rt::PictureBox> Picture2;
    rt::TextBox *Text1, *Text2, *Text3;
    rt::CheckBox *Check1, *Check2, *Check3, *Check4;
    rt::ControlArray<rt::CheckBox> Check5;
    rt::CommandButton* Command1;
    rt::ControlArray<rt::Label> Label4;
    rt::Label *Label2, *Label3, *Label8, *Label9, *Label10;
    rt::Slider *Slider1, *Slider2, *Slider3;
    rt::CommandButton* Command7;
    rt::CommandButton* Command6;
    rt::Timer Timer1, Timer2, Timer3;

    // The controls of unit n (0..2) and of the watched folder (index 3 of drive/dir).
    rt::DriveListBox* drive(int i) const { return drives_[size_t(i)]; }
    rt::DirListBox* dir(int i) const { return dirs_[size_t(i)]; }
    rt::FileListBox* watchedList(int n) const { return files_[size_t(n)]; }
    rt::TextBox* patternBox(int n) const { return texts_[size_t(n)]; }
    rt::CheckBox* watchBox(int n) const { return checks_[size_t(n)]; }
    rt::Slider* speed(int n) const { return sliders_[size_t(n)]; }
    rt::Timer& timer(int n) { return n == 0 ? Timer1 : n == 1 ? Timer2 : Timer3; }

    // The settings on screen, as the file would hold them.
    TransferSettings settingsOnScreen() const;
    static QString transferCaption() { return QStringLiteral("ファイル転送機能"); }
    static QString folderTopCaption() { return QStringLiteral("フォルダＴＯＰ機能"); }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void buildFolderTopView();
    void buildTransferView();
    void showFolderTopView();
    void readSettings(bool& fellBack);
    void driveRule(rt::DriveListBox* d, rt::DirListBox* f);
    void followDrive(rt::DriveListBox* d, rt::DirListBox* f);
    void refuseUnit(int n);
    void moveOne(int n);
    bool followNotices();
    bool unitIdle(int n);
    void checkUnitFolders();
    void tellFailure(int n, const QString& name, const QString& cause);
    void forgetFailures(const QString& source);
    void box(const QString& text, int style, const QString& title = QString());

    std::array<rt::DriveListBox*, 5> drives_{};
    std::array<rt::DirListBox*, 5> dirs_{};
    std::array<rt::FileListBox*, 3> files_{};
    std::array<rt::TextBox*, 3> texts_{};
    std::array<rt::CheckBox*, 3> checks_{};
    std::array<rt::Slider*, 3> sliders_{};
    bool followingFolder_ = false;
    bool placed_ = false;

    // What each unit saw at its last tick: the folder's stamp (the list is re-read only
    // when it changed) and the files at the head of its list, each with its stamp and the
    // time since which it has held it.
    struct Quiet {
        transfer::FileStamp stamp;
        qint64 sinceMs = 0;
    };
    struct UnitState {
        transfer::FolderStamp folder;
        QHash<QString, Quiet> quiet;
    };
    std::array<UnitState, 3> seen_;
    // The watched folder's names as the kernel reports them (shared by the three lists),
    // and whether its notices were followed at the last tick.
    FolderListing listing_;
    bool following_ = false;
    // Files that could not be moved (a source that cannot be removed, a failed copy), left
    // alone until they change.
    struct Skipped {
        transfer::FileStamp stamp;
        qint64 sinceMs = 0;
    };
    QHash<QString, Skipped> skipped_;
    // Failures already told (the source's path and the cause), and those waiting to be.
    QSet<QString> told_;
    QStringList untold_;
    bool tellingPending_ = false;
};

// The mount point that holds the path ("/" for most folders); empty for a path that does
// not exist.
QString mountPointOf(const QString& path);
