// The real services that reach outside the program: starting programs and documents,
// shutting the machine down, reading the power supply.

#include "platform/real.h"
#include "runtime/text/errortext.h"
#include "runtime/timer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace plat {

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// An executable file for a program name: names with a slash are paths (relative ones
// to the working folder), bare names are looked up on PATH.
QString findProgram(const QString& name, const QDir& base) {
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(base.absoluteFilePath(name));
        return info.isFile() ? info.absoluteFilePath() : QString();
    }
    const QFileInfo local(base.absoluteFilePath(name));
    if (local.isFile() && local.isExecutable()) return local.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

} // namespace

bool RealLauncher::start(const QString& commandLine, const QString& workingDir, QString* error) {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty()) {
        setError(error, QStringLiteral("実行するものが指定されていません"));
        return false;
    }
    if (!workingDir.isEmpty() && !QFileInfo(workingDir).isDir()) {
        setError(error, QStringLiteral("作業フォルダが見つかりません: %1").arg(workingDir));
        return false;
    }
    const QDir base = workingDir.isEmpty() ? QDir::current() : QDir(workingDir);

    // Command lines written for the old platform often leave a program path with blanks
    // unquoted; like that platform, try ever longer runs of words as the program.
    QString program;
    int used = 0;
    for (int n = 1; n <= parts.size() && program.isEmpty(); ++n) {
        program = findProgram(parts.mid(0, n).join(QLatin1Char(' ')), base);
        used = n;
    }
    if (program.isEmpty()) {
        setError(error, QStringLiteral("プログラムが見つかりません: %1").arg(parts.first()));
        return false;
    }
    if (!QFileInfo(program).isExecutable()) {
        setError(error, QStringLiteral("実行できるプログラムではありません: %1").arg(program));
        return false;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(parts.mid(used));
    if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        setError(error, QStringLiteral("%1 を起動できませんでした: %2").arg(program, rt::ProcessErrorText(process)));
        return false;
    }
    return true;
}

bool RealLauncher::open(const QString& pathOrUrl, QString* error) {
    const QUrl url = QUrl::fromUserInput(pathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.isValid()) {
        setError(error, QStringLiteral("パスでもアドレスでもありません: %1").arg(pathOrUrl));
        return false;
    }
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        setError(error, QStringLiteral("見つかりません: %1").arg(url.toLocalFile()));
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        setError(error, QStringLiteral("%1 を開くアプリケーションがありません").arg(pathOrUrl));
        return false;
    }
    return true;
}

namespace {

// One run of systemctl. Nothing waits for it: its end, or its silence past the time it is
// given, is told through the event loop. It runs in a process group of its own, so that a
// systemctl that hangs goes together with whatever it started (an agent asking for a
// password nobody sees) when its time is up.
class ShutDownRun : public QProcess {
  public:
    ShutDownRun(ShutDown::Done done, int answerWithinMs) : done_(std::move(done)), timeout_(answerWithinMs, false) {
        setChildProcessModifier([] { ::setpgid(0, 0); });
        setStandardInputFile(QProcess::nullDevice());
        timeout_.onTimer = [this] {
            timeout_.SetEnabled(false);
            killGroup();
            tell(QStringLiteral("シャットダウンの命令（systemctl）が応答しません。"));
        };
        connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart) return;
            timeout_.SetEnabled(false);
            tell(QStringLiteral("シャットダウンの命令（systemctl）を実行できませんでした。"));
            deleteLater();
        });
        connect(this, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            timeout_.SetEnabled(false);
            tell(failure(code, status));
            deleteLater();
        });
    }
    ~ShutDownRun() override {
        // The program is ending first: nothing is told any more, and nothing is left behind.
        done_ = nullptr;
        if (state() != NotRunning) {
            killGroup();
            waitForFinished(1000);
        }
    }
    void run(const QString& program) {
        // Kept by the application until it has ended, so that the program's end still takes it.
        if (QCoreApplication* app = QCoreApplication::instance()) setParent(app);
        timeout_.SetEnabled(true);
        start(program, {QStringLiteral("poweroff")});
    }

  private:
    void killGroup() {
        const qint64 pid = processId();
        if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
    }
    // What systemctl says is English and meant for an administrator: the user is told in her
    // words what happened.
    QString failure(int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit) return QStringLiteral("シャットダウンの命令（systemctl）が異常終了しました。");
        if (code == 0) return QString();
        const QString why = QString::fromLocal8Bit(readAllStandardError());
        const bool refused = why.contains(QLatin1String("Access denied"), Qt::CaseInsensitive) ||
                             why.contains(QLatin1String("authentication required"), Qt::CaseInsensitive) ||
                             why.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive);
        return refused ? QStringLiteral("シャットダウンする権限がありません。")
                       : QStringLiteral("システムがシャットダウンを受け付けませんでした（終了コード %1）。").arg(code);
    }
    // Only the first word counts: a run killed for its silence finishes later, unheard.
    void tell(const QString& failure) {
        if (!done_) return;
        const ShutDown::Done done = std::move(done_);
        done_ = nullptr;
        done(failure);
    }

    ShutDown::Done done_;
    rt::Timer timeout_;
};

} // namespace

void RealShutDown::request(Done done) {
    if (standIn_.isEmpty() && !qEnvironmentVariableIsEmpty("MERROWIN_NO_SHUTDOWN")) {
        done(QStringLiteral("シャットダウンは止めてあります（MERROWIN_NO_SHUTDOWN）。"));
        return;
    }
    // systemctl hands the request to logind and returns at once, but one that hangs must not
    // hang her: she goes on while it runs.
    (new ShutDownRun(std::move(done), answerWithinMs_))->run(standIn_.isEmpty() ? QStringLiteral("systemctl") : standIn_);
}

// ---- power supply ----------------------------------------------------------------

namespace {

QString readValue(const QDir& dir, const char* name) {
    QFile f(dir.filePath(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll()).trimmed();
}

// The charge in percent, from capacity or else from the energy or charge counters; -1 unknown.
int batteryPercent(const QDir& dir) {
    bool ok = false;
    const int capacity = readValue(dir, "capacity").toInt(&ok);
    if (ok) return qBound(0, capacity, 100);
    for (auto [nowName, fullName] :
         {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
        bool okNow = false, okFull = false;
        const double now = readValue(dir, nowName).toDouble(&okNow);
        const double full = readValue(dir, fullName).toDouble(&okFull);
        if (okNow && okFull && full > 0) return qBound(0, int(now * 100 / full + 0.5), 100);
    }
    return -1;
}

} // namespace

RealPower::RealPower(const QString& root) : root_(root) {}

PowerState RealPower::read() const {
    PowerState state;
    const QDir root(root_);
    bool sawMains = false, mainsOnline = false;
    int percentSum = 0, percentCount = 0;
    bool charging = false, discharging = false, pluggedIdle = false;

    // Without the kernel's power-supply folder nothing can be told.
    if (!root.exists() || !root.isReadable()) return state;
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QDir dir(root.filePath(name));
        // Batteries of mice and keyboards are listed too; they say nothing about this machine.
        if (readValue(dir, "scope") == QLatin1String("Device")) continue;
        const QString type = readValue(dir, "type");
        if (type == QLatin1String("Mains") || type == QLatin1String("USB")) {
            sawMains = true;
            if (readValue(dir, "online") == QLatin1String("1")) mainsOnline = true;
        } else if (type == QLatin1String("Battery")) {
            if (readValue(dir, "present") == QLatin1String("0")) continue;
            state.hasBattery = true;
            const int percent = batteryPercent(dir);
            if (percent >= 0) {
                percentSum += percent;
                ++percentCount;
            }
            const QString status = readValue(dir, "status");
            if (status == QLatin1String("Charging"))
                charging = true;
            else if (status == QLatin1String("Discharging"))
                discharging = true;
            else if (status == QLatin1String("Full") || status == QLatin1String("Not charging"))
                pluggedIdle = true;
        }
    }

    if (percentCount > 0) state.batteryPercent = (percentSum + percentCount / 2) / percentCount;
    if (sawMains)
        state.acLineStatus = mainsOnline ? 1 : 0;
    else if (charging)
        state.acLineStatus = 1;
    else if (discharging)
        state.acLineStatus = 0;
    else if (pluggedIdle)
        state.acLineStatus = 1;
    // A desktop lists no battery and often no mains supply either: it runs on the mains,
    // and there is no charge to tell.
    else if (!state.hasBattery)
        state.acLineStatus = 1;
    return state;
}

} // namespace plat
