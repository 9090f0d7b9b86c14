#pragma once
// The dictionary's search window: lists the entries whose key text holds the search key
// near its start, filling the list on timer ticks while the window is already open, shows
// an entry on a double click and hands it to the register window for editing or deleting.

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <QFile>
#include <QStringList>

class Form2 : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "90") // its place in the exit's close order (core/Exit.h)
  public:
    Form2();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    rt::Label* Label1;      // the description line the command panel writes
    rt::Label* Label3;      // "検索キー"
    rt::Label* Label2;      // key text of the entry shown
    rt::ListBox* List1;     // found key texts
    rt::ListBox* List2;     // their entry numbers, item for item (beyond the window's edge)
    rt::TextBox* Text1;     // the entry shown, over the list
    rt::CommandButton* Command3; // "修正/削除"
    rt::CommandButton* Command2; // "戻る"
    rt::CommandButton* Command1; // "閉じる"
    rt::Timer Timer1{0, false};  // the index scan

    QString SearchKey;

    void Timer1_Timer();
    void List1_DblClick();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // Work one tick may do: it stops after this many milliseconds (or, when not 0, this many
    // index lines), so the window answers the user between ticks on any size of dictionary.
    static inline int TickBudgetMs = 4;
    static inline int MaxLinesPerTick = 0;

    // Whether the scan is still going (it ends with message 1103).
    bool scanning() const { return Timer1.running(); }

  private:
    void closeFiles();
    // Reads the next piece of the index, whole lines only; false at the end of the file.
    bool readMoreLines();

    QFile index_;
    QByteArray carry_; // the start of a line cut off by the last read
    QString text_;     // whole lines read and decoded
    qsizetype next_ = 0; // where the next of them starts
    int shownRow_ = -1;
};
