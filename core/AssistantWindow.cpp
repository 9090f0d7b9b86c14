#include "core/AssistantWindow.h"
#include "core/OptionStore.h"
#include "core/WindowHooks.h"

#include "core/ActivityLog.h"
#include "core/CharacterImageStore.h"
#include "core/ClockEvents.h"
#include "core/LauncherBar.h"
#include "core/MiniWindow.h"
#include "core/SpeechBalloon.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/Startup.h"
#include "platform/clockwatch.h"
#include "platform/services.h"
#include "runtime/text/numtext.h"

#include <QAbstractItemModel>
#include <QCoreApplication>

namespace {

rt::TextBox* hiddenText(QWidget* parent, const QString& design = QString()) {
    auto* t = rt::TextBox::field(parent, design);
    t->Move(0, 0, 300, 300);
    t->SetVisible(false);
    return t;
}

const QString FullBar = QStringLiteral("｜");

// Drops the first character and keeps at most the next 100. The cut never takes the end
// mark: a long message still closes its balloon, and "|END" still ends the program.
QString dropFirst(const QString& s) {
    QString rest = s.mid(1);
    if (rest.size() <= 100) return rest;
    const qsizetype mark = rest.indexOf(QLatin1Char('|'));
    if (mark < 0) return rest.left(100);
    if (mark >= 99) return rest.left(99) + rest.mid(mark, 4);
    return rest.left(std::max<qsizetype>(100, mark + 4));
}

} // namespace

Form1::Form1() : rt::Form(Border::None) {
    setObjectName(QStringLiteral("Form1"));
    Move(0, 0, 3000, 6000); // the size of her full figure
    ysTransForm1 = new plat::TransFormControl(this);
    // No mouse input until the launcher bar switches it on.
    ysTransForm1->SetEnabled(false);
    List1 = new rt::ListBox(this);
    List1->Move(0, 0, 300, 300);
    List1->SetVisible(false);
    Dir1 = new rt::DirListBox(this);
    Dir1->Move(0, 0, 300, 300);
    Dir1->SetVisible(false);
    Text1 = hiddenText(this);
    Text2 = hiddenText(this);
    Text6 = hiddenText(this);
    Text7 = hiddenText(this);
    load_chk_form16 = hiddenText(this, QStringLiteral("0"));
    Label1 = new rt::Label(this);
    Label1->Move(0, 0, 300, 300);
    Label1->SetVisible(false);

    Text2->Change = [this] { Text2_Change(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
    // The queue timer rests while the queue is empty, she stands on screen and there is no
    // alarm or timed notice to look for; a queued message or a move of hers wakes it.
    Timer1.idle = [this] { return queueTimerIdle(); };
    connect(List1->model(), &QAbstractItemModel::rowsInserted, this, [this] { Timer1.wake(); });
    GeometryChanged = [this] {
        Timer1.wake();
        Timer2.wake();
    };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    // The heartbeat's other timers sleep through beats that cannot find work: the home
    // keeper until she or a window moves, the clock events until the next half minute,
    // the staging step until the next second (the clock's hands) or a staged message, the
    // reminders until the next minute or a change of today's list. A window shown, hidden,
    // loaded or unloaded, or the wall clock being set, puts them back on their beat.
    Timer2.idle = [this] { return homeKeeperIdle(); };
    Timer3.quietFor = [this] { return clockEventsQuietMs(); };
    Timer4.idle = [this] { return stagingIdle(); };
    Timer4.quietFor = [this] { return stagingQuietMs(); };
    Timer6.quietFor = [this] { return remindersQuietMs(); };
    const auto wakeHeartbeat = [this] {
        Timer2.wake();
        Timer3.wake();
        Timer4.wake();
        Timer6.wake();
    };
    connect(&rt::FormEvents::instance(), &rt::FormEvents::windowsChanged, this, wakeHeartbeat);
    connect(&plat::clockChangeWatcher(), &plat::ClockChangeWatcher::clockChanged, this, wakeHeartbeat);
    // The clock events and the staging step hand the typewriter its next message.
    Timer3.onTimer = [this] {
        Timer3_Timer();
        wakeTypewriter();
    };
    Timer4.onTimer = [this] {
        Timer4_Timer();
        wakeTypewriter();
    };
    Timer5.onTimer = [this] { Timer5_Timer(); };
    // With nothing pending and nothing half typed (and the balloon it types into loaded) a
    // typewriter tick changes nothing, so it rests until a message is handed to it.
    Timer5.idle = [this] {
        return PendingMessage.isEmpty() && TypingRemainder.isEmpty() && rt::isLoaded<Form15>();
    };
    Timer6.onTimer = [this] { Timer6_Timer(); };
    Timer7.onTimer = [this] { Timer7_Timer(); };
    QuitTimer.onTimer = [this] { QuitTimer_Timer(); };
    ysTransForm1->MouseDown = [this](int b, int s, double x, double y) { ysTransForm1_MouseDown(b, s, x, y); };
    ysTransForm1->MouseMove = [this](int b, int s, double x, double y) { ysTransForm1_MouseMove(b, s, x, y); };
    ysTransForm1->MouseUp = [this](int b, int s, double x, double y) { ysTransForm1_MouseUp(b, s, x, y); };
}

void Form1::Form_Load() {
    RunStartupLoadStep(*this);
    ConnectDisplayChanges(*this);
    ConnectSystemInformation(*this);
}

void Form1::Form_QueryUnload(int& cancel, int unloadMode) {
    QuitAssistant(unloadMode);
    cancel = 1;
}

// Queue head to the staging slot, then the on-screen guard and the alarms.
void Form1::Timer1_Timer() {
    if (DragMoved == 0 && List1->ListCount() > 0 && Text2->Text().isEmpty()) {
        const QString item = List1->List(0);
        QString text = item.mid(4);
        // A message without an end mark (a row a damaged map left short) ends after its
        // last character as if it had one, instead of leaving the balloon open for good.
        if (item.size() >= 4 && !text.contains(QLatin1Char('|')) && !text.contains(FullBar)) text += QLatin1Char('|');
        Text2->SetText(text + item.left(4) + QLatin1Char('*'));
        List1->RemoveItem(0);
    }
    if (DragMoved == 0) KeepAssistantOnScreen();
    CallHook(Hooks().checkMemoAlarm);
    CallHook(Hooks().checkTimedNotices);
}

bool Form1::queueTimerIdle() {
    if (DragMoved != 0 || List1->ListCount() > 0 || MemoAlarmSet() || !(Hooks().timedNoticesIdle ? Hooks().timedNoticesIdle() : true) ||
        !AssistantWindowsOnScreen())
        return false;
    // What else can give it work: the mini window moving, a timed notice written, one of
    // the windows its checks load closing (the next tick would load it again).
    const auto wake = [this] { Timer1.wake(); };
    Form5& mini = rt::form<Form5>();
    if (watchedMini_ != &mini) {
        watchedMini_ = &mini;
        // The mini window may outlive her (unloading order at the end).
        mini.GeometryChanged = [self = QPointer<Form1>(this)] {
            if (self) self->Timer1.wake();
        };
        connect(&mini, &QObject::destroyed, this, wake);
    }
    CallHook(Hooks().watchTimedNotices, *this, wake);
    return true;
}

// Staging slot to pending message, when nothing else waits or is being typed.
void Form1::Timer4_Timer() {
    if (!Text2->Text().isEmpty() && TypingRemainder.isEmpty() && PendingMessage.isEmpty()) {
        PendingMessage = Text2->Text();
        Text2->SetText(QString());
    }
    KeepClockMascot();
}

void Form1::Text2_Change() {
    Timer4.wake(); // a staged message waits for the staging step
    if (Text6->Text() != QLatin1String("1") || Text2->Text().isEmpty()) return;
    WriteActivityLog(MessageLogLine(Text2->Text()));
}

void Form1::MessageAction(const QString& lastFive) {
    auto& m = Module();
    // The meters and the quick memo open only while their box is still ticked: a box
    // ticked and unticked again before its message is spoken opens nothing.
    // The windows above the core that a message opens registered their actions.
    if (lastFive == QLatin1String("1420*")) {
        rt::form<Form25>();
        m.LauncherBarOn = 1;
    } else if (auto it = Hooks().messageActions.find(lastFive); it != Hooks().messageActions.end()) {
        it->second();
    }
}

// The typewriter: starts the pending message, then types it tick by tick.
void Form1::Timer5_Timer() {
    // The exit asked in a tick can show a question whose own event loop lets this timer tick
    // again: that tick would type on past the end mark and show the message's code.
    if (typing_) return;
    typing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{typing_};
    const int speed = MessageSpeed();
    Timer5.SetInterval(speed * 10 + 1);
    Form15& balloon = rt::form<Form15>();

    if (TypingRemainder.isEmpty() && !PendingMessage.isEmpty()) {
        const QString lastFive = PendingMessage.right(5);
        typingCode_ = lastFive.left(4);
        MessageAction(lastFive);
        const int group = int(rt::Val(lastFive.mid(0, 2))), row = int(rt::Val(lastFive.mid(2, 2)));
        const QString sound = MessageSound(group, row);
        if (sound != QLatin1String("-") && !sound.isEmpty() && OptionTicked(16)) PlaySoundFile(sound, true);
        TypingRemainder = PendingMessage;
        PendingMessage.clear();
        // A message with no words (its row lost them) only pauses and closes: typing it
        // would put its code in the balloon.
        if (TypingRemainder.startsWith(QLatin1Char('|'))) TypingRemainder = QString(12, QLatin1Char(' ')) + FullBar;
        Label1->SetCaption(QString());
        if (!rt::form<Form5>().Visible()) {
            balloon.SetWidth(Form15::OpenWidth);
            if (!balloon.Visible()) balloon.Show();
        }
    }
    if (TypingRemainder.isEmpty()) return;

    const bool silent = TypingRemainder.startsWith(QLatin1String("  ")) || TypingRemainder.mid(1, 1) == FullBar;
    if (!silent) {
        if (speed != 0 && List1->ListCount() < 2) {
            // The end mark and what follows it (the code) are never shown.
            if (!TypingRemainder.startsWith(QLatin1Char('|')))
                Label1->SetCaption(Label1->Caption() + TypingRemainder.left(1));
        } else {
            // Fast mode: everything up to the end mark at once, runs of blanks as one.
            QString spoken = Label1->Caption();
            const qsizetype n = TypingRemainder.size();
            for (qsizetype i = 0; i < n; ++i) {
                if (TypingRemainder.startsWith(QLatin1Char('|'))) {
                    TypingRemainder.prepend(QLatin1Char(' '));
                    break;
                }
                if (!TypingRemainder.startsWith(QLatin1String("  "))) spoken += TypingRemainder.left(1);
                TypingRemainder = dropFirst(TypingRemainder);
            }
            Label1->SetCaption(spoken);
        }
        balloon.Label1->SetCaption(Label1->Caption());
        PlaceSpeechBalloon();
    }

    TypingRemainder = dropFirst(TypingRemainder);

    bool askedToEnd = false;
    if (TypingRemainder.startsWith(QLatin1String("|END"))) {
        QuitAssistant(99);
        askedToEnd = true;
        // A window kept its unsaved work and she stays: her goodbye closes at once.
        if (!Module().Quitting) TypingRemainder = FullBar;
    }
    if (speed == 0 && TypingRemainder.startsWith(QLatin1Char('|')))
        TypingRemainder = QString(16, QLatin1Char(' ')) + FullBar;
    else if (TypingRemainder.startsWith(QLatin1Char('|')))
        TypingRemainder = QString(12, QLatin1Char(' ')) + FullBar;
    if (TypingRemainder.startsWith(FullBar)) {
        TypingRemainder.clear();
        Label1->SetCaption(QString());
        balloon.SetWidth(0);
        if (rt::isLoaded<Form19>()) rt::form<Form19>().SetWidth(0);
        // The goodbye after the panel's quit ends the program even when its words lost
        // their "|END".
        if (!askedToEnd && typingCode_ == QLatin1String("0822") && Module().QuittingFlag == 1 &&
            !Module().Quitting)
            QuitAssistant(99);
    }
}

void Form1::wakeTypewriter() {
    if (!PendingMessage.isEmpty()) Timer5.wake();
}

void Form1::StopForGoodbye() {
    // A second goodbye keeps what the first one found.
    if (homeKeeperBeforeGoodbye_ < 0) {
        homeKeeperBeforeGoodbye_ = Timer2.Interval();
        clockBeforeGoodbye_ = Timer3.Interval();
    }
    Timer2.SetInterval(0);
    Timer3.SetInterval(0);
}

void Form1::ResumeAfterRefusedGoodbye() {
    if (homeKeeperBeforeGoodbye_ < 0) return;
    // Before the start-up timer has fired they were not running yet; it starts them.
    if (Timer2.Interval() == 0) Timer2.SetInterval(homeKeeperBeforeGoodbye_);
    if (Timer3.Interval() == 0) Timer3.SetInterval(clockBeforeGoodbye_);
    homeKeeperBeforeGoodbye_ = clockBeforeGoodbye_ = -1;
}

void Form1::QuitTimer_Timer() {
    QuitTimer.SetInterval(0);
    if (!Module().Quitting) QuitAssistant(99);
}

void Form1::Timer7_Timer() {
    if (Module().Quitting) return;
    Timer1.SetInterval(70);
    if (homeKeeperBeforeGoodbye_ < 0) {
        Timer2.SetInterval(500);
        Timer3.SetInterval(1000);
    } else {
        // She is saying goodbye: they start only if a window keeps her.
        homeKeeperBeforeGoodbye_ = 500;
        clockBeforeGoodbye_ = 1000;
    }
    Timer4.SetInterval(500);
    Timer5.SetInterval(70);
    Timer6.SetInterval(2000);
    Timer7.SetInterval(0);
    if (Module().MiniModeAtExit == 1) RestoreMiniModeAtStart();
    Timer7.SetEnabled(false);
}

void Form1::PaintCharacter(int n) {
    Form5& mini = rt::form<Form5>();
    const QImage full = CharacterFullFigure(n), small = CharacterMiniFigure(n);
    ysTransForm1->SetVisible(false);
    mini.ysTransForm1->SetVisible(false);
    ysTransForm1->ClsPicture();
    mini.ysTransForm1->ClsPicture();
    ysTransForm1->PaintPicture(full);
    mini.ysTransForm1->PaintPicture(small);
    // The windows take the size of her picture.
    SetWidth(rt::toTwips(full.width()));
    SetHeight(rt::toTwips(full.height()));
    mini.SetWidth(rt::toTwips(small.width()));
    mini.SetHeight(rt::toTwips(small.height()));
    ysTransForm1->TransForm(true);
    mini.ysTransForm1->TransForm(true);
    ysTransForm1->Refresh();
    mini.ysTransForm1->Refresh();
    ysTransForm1->SetVisible(true);
    mini.ysTransForm1->SetVisible(true);
}

// Her reminder timer runs the schedule's reminders, which the schedule hands in at start.
void Form1::Timer6_Timer() { CallHook(Hooks().scheduleReminders, *this); }

qint64 Form1::remindersQuietMs() {
    return Hooks().scheduleRemindersQuietMs ? Hooks().scheduleRemindersQuietMs(*this) : 0;
}
