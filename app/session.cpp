#include "app/session.h"

#include "core/AssistantWindow.h"
#include "runtime/form.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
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
    closeOpenQuestions();
    // A second signal while the first waits changes nothing.
    if (waitingForLoops) return;
    if (loopLevel() > 1) {
        afterQuestionsReturn(loopLevel());
        return;
    }
    if (rt::isLoaded<Form1>()) rt::unloadForm(&rt::form<Form1>(), rt::AppWindows);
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
