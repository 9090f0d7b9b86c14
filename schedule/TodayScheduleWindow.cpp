/*
 * Form9 builds today's schedule window from twip-positioned controls and wires its list, four
 * buttons and timer to their handlers. The list has two modes, and the details box's visibility is
 * the mode flag. In mark mode a click toggles an item's confirmed mark; in detail mode it shows
 * the item's details. Loading fills the list unless the loading schedule book does so, and with
 * option 5 ticked it docks the window and starts the announcement timer. The timer's state lives
 * in AnnounceState across reloads.
 */
#include "schedule/TodayScheduleWindow.h"

#include "core/AssistantWindow.h"
#include "core/OptionStore.h"
#include "schedule/ScheduleBook.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/WindowStacking.h"
#include "schedule/Reminders.h"
#include "platform/services.h"
#include "runtime/twips.h"
#include "schedule/NoticeParts.h"
#include "schedule/TodaySchedule.h"
#include "tools/SimpleBrowser.h"

using notice::uiFont;

Form9::Form9() : rt::Form(Border::Tool) {
    setObjectName(QStringLiteral("Form9"));
    SetCaption(QStringLiteral("本日の予定"));
    setFont(uiFont("ＭＳ ゴシック", 9));
    Move(0, 0, 5910, 3465);
    notice::closeBoxOnlyFrame(this, 5910, 3465, true);

    List1 = new rt::ListBox(this);
    List1->Move(120, 240, 5655, 2220);
    List1->setFont(uiFont("ＭＳ Ｐゴシック", 18));
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setTextElideMode(Qt::ElideNone);
    List1->SetToolTipText(QStringLiteral("『確認済』　が付くと、スケジュール確認をしなくなる。　"));

    // The details box starts hidden, and DetailMode() reads its visibility, so the window opens in
    // mark mode.
    Text1 = new rt::TextBox(this, true);
    Text1->Move(2520, 0, 3375, 2595);
    Text1->SetLocked(true);
    Text1->setFont(uiFont("ＭＳ Ｐゴシック", 9.75));
    Text1->SetVisible(false);

    Label1 = new rt::Label(this, QStringLiteral("※１．クリックすると、『確認済』 がつきます。"));
    Label1->Move(180, 2760, 4275, 315);
    Label1->setFont(uiFont("ＭＳ Ｐゴシック", 8.25));

    Command1 = new rt::CommandButton(this, QStringLiteral("ｽｹｼﾞｭｰﾙ管理"));
    Command1->Move(3480, 3000, 1335, 375);
    Command2 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command2->Move(4920, 3000, 855, 375);
    Command3 = new rt::CommandButton(this, QStringLiteral("ｽｹｼﾞｭｰﾙ詳細"));
    Command3->Move(1800, 3000, 1575, 375);
    Command4 = new rt::CommandButton(this, QStringLiteral("?"));
    Command4->Move(5400, 2640, 255, 255);
    Command4->setFont(uiFont("ＭＳ ゴシック", 9, true));
    Command4->setStyleSheet(QStringLiteral("background-color: #8080ff;"));

    // Only the user's own click marks an entry: a reminder's selection must not.
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

// The function-local static is created on first call and outlives each Form9, so unloading and
// reloading the window does not restart the announcement.
int& Form9::AnnounceState() {
    static RunValue<int> state(0);
    return state.get();
}

void Form9::Form_Load() {
    // A window loaded again after midnight must not stand empty (or announce an empty day)
    // until someone opens the schedule book: it gathers today's entries itself. While the
    // book is loading, the book fills it.
    const bool bookFills = rt::isLoaded<sr001>() && rt::form<sr001>().isLoadingNow();
    if (!bookFills) RebuildTodayScheduleList();
    // Option 5 gates docking and the start-up announcement; without it the window only holds the
    // list.
    if (!OptionTicked(5)) return;
    Dock();
    KeepOnTopTillTurnedFrom(this);
    // The first tick comes after 5 s, and Timer1_Timer then shortens the interval to 100 ms.
    Timer1.SetInterval(5000);
}

// Today's list lives as long as today: on the same day the window only hides, and once the
// date has moved on it closes and its list goes with it.
void Form9::Form_Unload(int& cancel) {
    // Setting cancel keeps the window loaded while the assistant's Text7 still shows DateText().
    // markMode runs first, so the window reappears in mark mode. Once the date differs, or the
    // assistant is not loaded, the unload goes ahead.
    if (rt::isLoaded<Form1>() && rt::form<Form1>().Text7->Text() == DateText()) {
        markMode();
        Hide();
        cancel = 1;
    }
}

void Form9::Dock() {
    PlaceBesideAssistant(this, BesideRule::Centre);
}

void Form9::Timer1_Timer() {
    Timer1.SetInterval(100);
    Dock();
    int& state = AnnounceState();
    // An empty list shows the window and queues 0503 whatever the state, then stops.
    if (List1->ListCount() == 0) {
        Show();
        state = 3;
        Timer1.SetInterval(0);
        QueueMessage(QStringLiteral("0503"));
        return;
    }
    if (state == 3) {
        // Announced earlier in this run: docked once more, and nothing left to do.
        Timer1.SetInterval(0);
        return;
    }
    // From state 0 the three checks fall through in a single tick, queueing 0504, 0505 and 0506 in
    // order. A reload left at 1 or 2 resumes from that point.
    if (state == 0) {
        Show();
        state = 1;
        QueueMessage(QStringLiteral("0504"));
    }
    if (state == 1) {
        state = 2;
        QueueMessage(QStringLiteral("0505"));
    }
    if (state == 2) {
        state = 3;
        Timer1.SetInterval(0);
        QueueMessage(QStringLiteral("0506"));
    }
}

QString Form9::DetailsOf(const QString& item) {
    // This is the same rule SplitScheduleEntryLine follows: 25 is ScheduleLineHeadLength and 1000
    // is ScheduleDetailsMaxLength.
    const QString line = item.startsWith(ConfirmedMark) ? item.mid(ConfirmedMark.size()) : item;
    const QString details = line.size() > 25 ? line.mid(25) : QString();
    QString shown;
    for (QChar c : details.left(1000)) {
        if (c == QLatin1Char('|'))
            shown += QStringLiteral("\r\n");
        else
            shown += c;
    }
    return shown;
}

void Form9::showDetails() {
    Text1->SetText(DetailsOf(List1->Text()));
    Text1->SetVisible(true);
}

void Form9::List1_Click() {
    if (DetailMode()) {
        showDetails();
        return;
    }
    const int i = List1->ListIndex();
    // Nothing happens without a selection. Otherwise the click toggles the mark, and
    // RebuildTodayScheduleList carries it over while the day lasts.
    if (List1->ListCount() == 0 || i < 0) return;
    const QString item = List1->List(i);
    List1->SetList(i, item.startsWith(ConfirmedMark) ? item.mid(ConfirmedMark.size()) : ConfirmedMark + item);
}

void Form9::markMode() {
    // This restores the mark-mode hint, the 18-point list font and the list height.
    Text1->SetVisible(false);
    Label1->SetCaption(MarkModeHint);
    List1->setFont(uiFont("ＭＳ Ｐゴシック", 18));
    List1->SetHeight(2220);
}

void Form9::Command1_Click() {
    rt::form<sr001>().Show();
    QueueMessage(QStringLiteral("0501"));
}

void Form9::Command2_Click() {
    markMode();
    QueueMessage(QStringLiteral("0502"));
    Hide();
}

void Form9::Command3_Click() {
    // The button toggles between the modes. Entering detail mode clears the box, switches the list
    // to 12 point, and shows the selected item's details when the list has items.
    if (DetailMode()) {
        markMode();
        return;
    }
    Text1->SetText(QString());
    Text1->SetVisible(true);
    Label1->SetCaption(DetailModeHint);
    List1->setFont(uiFont("ＭＳ Ｐゴシック", 12));
    List1->SetHeight(2220);
    if (List1->ListCount() > 0) showDetails();
}

void Form9::Command4_Click() {
    ShowHelpPage(QStringLiteral("Help_sr.html"));
}

void Form9::ShowReminder(int i, bool dock) {
    if (dock) Dock();
    Show();
    raise();
    // Setting the selection from code does not emit itemClicked, so the entry's mark stays. The
    // viewport update repaints the new selection.
    List1->SetListIndex(i);
    if (DetailMode()) showDetails();
    List1->viewport()->update();
}
