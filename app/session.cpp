#include "app/session.h"

#include "address/Dialler.h"
#include "core/AssistantWindow.h"
#include "runtime/form.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Nobody is there to answer a question at the session's end, and the system kills her a
// little later: a question or menu on screen is closed at once as a cancel (a message box
// gives its close answer, a dialog is rejected), so its own caller goes on as it would after
// a cancel.
void closeOpenQuestions() {
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible() || dialog->windowModality() == Qt::NonModal) continue;
        dialog->reject();
    }
}

// A caller that hears a cancel may ask again at once (the address book's "データを保存します"
// answered as a cancel asks whether to close without saving): from the session's end on,
// every question is answered as a cancel too, as soon as it waits for its answer, until she
// has ended. Rejected from its own loop: a dialog closed while it is still being shown
// would leave that loop waiting for good behind a window no longer there.
class QuestionsAnsweredAsCancel : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->windowModality() == Qt::NonModal) return false;
        QMetaObject::invokeMethod(
            dialog,
            [d = QPointer<QDialog>(dialog)] {
                if (d && d->isVisible()) d->reject();
            },
            Qt::QueuedConnection);
        return false;
    }
};

QPointer<QuestionsAnsweredAsCancel> answeringAsCancel;

void answerLaterQuestionsAsCancel(bool on) {
    if (on == !answeringAsCancel.isNull()) return;
    if (on) {
        answeringAsCancel = new QuestionsAnsweredAsCancel(qApp);
        qApp->installEventFilter(answeringAsCancel);
    } else {
        delete answeringAsCancel;
    }
}

int loopLevel() {
    return QThread::currentThread()->loopLevel();
}

QMetaObject::Connection waitingForLoops;

void sessionEnds();

// The end is carried out in the program's own loop, once the loops of the questions just
// closed have returned: closing the windows under a question that is still returning would
// pull its window away from the code that asked it. No polling: the dispatcher says when a
// loop has nothing left to do.
void afterQuestionsReturn(int level) {
    if (waitingForLoops) return;
    waitingForLoops = QObject::connect(QAbstractEventDispatcher::instance(),
                                       &QAbstractEventDispatcher::aboutToBlock, qApp, [level] {
                                           if (loopLevel() >= level) return;
                                           QObject::disconnect(waitingForLoops);
                                           waitingForLoops = {};
                                           QTimer::singleShot(0, qApp, sessionEnds);
                                       });
}

void sessionEnds() {
    answerLaterQuestionsAsCancel(true);
    closeOpenQuestions();
    // A dial waits in a loop of its own for the modem's answer, for as long as the modem
    // keeps quiet: it is hung up, as the user's hang-up button does.
    Dialer().HangUp();
    // A second signal while the first waits changes nothing.
    if (waitingForLoops) return;
    if (loopLevel() > 1) {
        afterQuestionsReturn(loopLevel());
        return;
    }
    if (rt::isLoaded<Form1>()) rt::unloadForm(&rt::form<Form1>(), rt::AppWindows);
    // Her exit has ended her: the program's loop returns without a further turn.
    answerLaterQuestionsAsCancel(false);
}

} // namespace

void watchSessionEnd() {
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { sessionEnds(); });
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        sessionEnds();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
