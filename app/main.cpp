// Qt set-up, the real platform services, then the assistant's own start.

#include "app/benchframe.h"
#include "app/fonts.h"
#include "app/session.h"
#include "app/wiring.h"
#include "core/InstanceLock.h"
#include "core/AssistantState.h"
#include "core/OptionStore.h"
#include "core/Startup.h"
#include "core/WindowStacking.h"
#include "platform/dialogguard.h"
#include "platform/japanese.h"
#include "platform/lostwindows.h"
#include "platform/services.h"
#include "runtime/form.h"

#include <QApplication>
#include <QFont>
#include <unistd.h>

int main(int argc, char** argv) {
    // The assistant places her windows and keeps them above others, which a Wayland
    // session does not allow a program; there she runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Her windows are small and repainted often (the typed balloon, the clock's hands, the
    // mascot's frames). Through shared memory each repaint first waits for the X server to
    // finish reading the last one, a round trip that wakes both of the program's threads;
    // sending the few pixels over the connection costs less. The user's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Merrowin"));
    QApplication::setQuitOnLastWindowClosed(false);
    plat::SpeakJapanese();
    installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    auto services = plat::makeRealServices();
    plat::installServices(services.get());

    // Every dialog stands above her and where she does not cover it. Also the second start's
    // word that she is already running: it comes up over the running one's windows.
    auto* dialogs = new plat::DialogGuard(AssistantWindowRects, &app);
    app.installEventFilter(dialogs);

    // A second assistant in the same folder says so and ends before anything is written.
    if (!StartAsTheOnlyAssistant(QCoreApplication::applicationDirPath())) {
        plat::installServices(nullptr);
        return 0;
    }
    // From here on her settings say whether her windows, and so her dialogs, stay above others.
    dialogs->keepAboveWhile([] { return OptionTicked(8); });
    // And so does every window of ours that the user opens, clear of her and the launcher bar.
    app.installEventFilter(new UserWindowGuard(&app));
    // A window of hers destroyed by another program opens again afresh.
    plat::watchForLostWindows();

    watchSessionEnd();
    bench::reportFirstFrame(qEnvironmentVariable("MERROWIN_BENCH_WINDOW", QStringLiteral("Form1")));
    SetStartupWaitsForFirstFrame(true);
    InstallWindowHooks();
    Main(QCoreApplication::applicationDirPath());
    const int rc = StartupFailed() ? 1 : QApplication::exec();
    rt::FormRegistry::destroyAll();
    plat::installServices(nullptr);
    ReleaseInstanceLock();
    return rc;
}
