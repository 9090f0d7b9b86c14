#pragma once
// The assistant window: her picture on the desktop, cut to its outline, and the owner
// of the system's heartbeat timers and the speech pipeline.

#include "platform/transform.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/timer.h"

#include <QPointer>

class Form1 : public rt::Form {
    Q_OBJECT
public:
    Form1();
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

    // Hidden controls that carry program-wide state.
    rt::ListBox* List1;      // MessageQueue
    rt::DirListBox* Dir1;    // AppFolder
    rt::TextBox* Text1;      // the search key handed from the panel to the dictionary
    rt::TextBox* Text2;      // StagingSlot
    rt::TextBox* Text6;      // LogState
    rt::TextBox* Text7;      // LastSeenDate
    rt::TextBox* load_chk_form16;
    rt::Label* Label1;       // SpokenLabel
    plat::TransFormControl* ysTransForm1;

    rt::Timer Timer1{0}; // QueueTimer
    rt::Timer Timer2{0}; // HomeKeeperTimer
    rt::Timer Timer3{0}; // ClockEventTimer
    rt::Timer Timer4{0}; // PendingTimer
    rt::Timer Timer5{0}; // TypewriterTimer
    rt::Timer Timer6{0}; // ReminderTimer
    rt::Timer Timer7{0}; // the start-up timer
    // After the panel's quit: ends the program if the goodbye has not done so in time
    // (a queue held by a drag, a goodbye that never comes).
    rt::Timer QuitTimer{0};
    static constexpr int QuitWaitMs = 30000;
    // Her goodbye (the panel's quit, a close of her taskbar button) stops the home keeper
    // and the clock events; an exit that a window then refuses starts them again as they were.
    void StopForGoodbye();
    void ResumeAfterRefusedGoodbye();

    QString PendingMessage;
    QString TypingRemainder;
    QString typingCode_; // the code of the message being typed
    bool typing_ = false; // a typewriter tick is running (a question asked in it lets others try)
    double DragStartX = 0, DragStartY = 0;
    int DragMoved = 0;
    int SubscriptionShown = 0; // the subscribed page has been opened in its time band
    // The home keeper's and the clock events' periods when the goodbye stopped them; -1 while
    // no goodbye is waiting.
    int homeKeeperBeforeGoodbye_ = -1, clockBeforeGoodbye_ = -1;

    void Timer1_Timer();
    // The windows whose changes wake the resting queue timer, once each.
    QPointer<QObject> watchedMini_, watchedNotices_, watchedPopup_;
    void Timer2_Timer(); // the home keeper
    void Timer3_Timer(); // the clock events
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer(); // the schedule reminders
    void Timer7_Timer();
    void QuitTimer_Timer();
    void Text2_Change();
    void ysTransForm1_MouseDown(int button, int shift, double x, double y);
    void ysTransForm1_MouseMove(int button, int shift, double x, double y);
    void ysTransForm1_MouseUp(int button, int shift, double x, double y);
    // The display settings changed (resolution, screens).
    void SysInfo1_DisplayChanged();

    // The action bound to a message's code, run when it starts to be typed.
    void MessageAction(const QString& lastFive);
    // Whether a queue timer tick could do nothing now and until something wakes it.
    bool queueTimerIdle();
    // Puts a resting typewriter back on its beat when a message waits for it.
    void wakeTypewriter();
    // How long the clock events, the staging step and the reminders are sure to have
    // nothing to do (ms from now; 0: tick on), and the home keeper's "nothing until she
    // or a window moves". What can give them work sooner wakes them.
    qint64 clockEventsQuietMs();
    qint64 stagingQuietMs();
    bool stagingIdle();
    qint64 remindersQuietMs();
    bool homeKeeperIdle();
    QPointer<QObject> watchedToday_;
    // Paints the chosen character into this window and the mini window.
    void PaintCharacter(int characterNumber);
};
