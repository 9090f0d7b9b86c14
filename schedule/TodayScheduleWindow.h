#pragma once
// Today's schedule: the list the reminders read, with a mark for the entries already
// confirmed and a second mode that shows an entry's details. With the start-up check on it
// docks beside the assistant and announces the day's entries once per run.

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

class Form9 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "40") // its place in the exit's close order (core/Exit.h)
  public:
    static inline const QString ConfirmedMark = QStringLiteral("確認済：");
    static inline const QString MarkModeHint = QStringLiteral("※クリックすると、『確認済』 がつきます。");
    static inline const QString DetailModeHint =
        QStringLiteral("※クリックすると、ｽｹｼﾞｭｰﾙの詳細が表示されます。");

    Form9();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    rt::ListBox* List1; // TodayScheduleList
    rt::TextBox* Text1; // the details box
    rt::Label* Label1;  // the mode hint
    rt::CommandButton* Command1;
    rt::CommandButton* Command2;
    rt::CommandButton* Command3;
    rt::CommandButton* Command4;
    rt::Timer Timer1{0};

    void Timer1_Timer();
    // A click of the user on an item.
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    bool DetailMode() const { return Text1->Visible(); }
    // Where the start-up announcement stands: 0 at the start of a run, 3 once it is done.
    // It belongs to the run, not to the window: a reload keeps it.
    static int& AnnounceState();

    // A reminder raises the window on entry i: brought to the front and shown with the
    // entry selected, its details shown in detail mode; its mark never changes.
    void ShowReminder(int i, bool dock);
    // Beside the assistant, or beside the mini window while she is away.
    void Dock();

    // The details of an entry line as shown: from its 26th character (after any confirmed
    // mark), "|" as a line break, at most 1000 characters.
    static QString DetailsOf(const QString& item);

  private:
    void markMode();
    void showDetails();
};
