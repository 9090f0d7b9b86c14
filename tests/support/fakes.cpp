/*
 * Implements the fake services: each records its calls in public fields and answers from values
 * the test set. Services makes one of every fake, stores each in a plat::Services and installs
 * that set for its lifetime. Clock takes its time from the virtual scheduler, so the scheduler
 * must be installed before the clock is made, which Environment's member order gives: scheduler
 * slot, folder slot, then fakes. MessageBoxes compares each box with the queued expectations and
 * fails the running test on a mismatch.
 */
#include "support/fakes.h"

#include "platform/real.h"
#include "runtime/text/apppath.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

namespace fake {

// ---- clock, random, shaper, topmost ------------------------------------------------

Clock::Clock() : base_(QDate(2024, 4, 1), QTime(9, 0)), baseMs_(rt::scheduler().nowMs()) {}

QDateTime Clock::now() const {
    // Base plus the virtual milliseconds since base was set: after advance(90000), 09:00 reads
    // 09:01:30.
    return base_.addMSecs(rt::scheduler().nowMs() - baseMs_);
}

void Clock::set(const QDateTime& t) {
    base_ = t;
    // Resetting baseMs_ makes time count on from t instead of jumping by what already passed.
    baseMs_ = rt::scheduler().nowMs();
}

double Random::next() {
    ++calls;
    // Queued values come first, in order; once empty, every call returns fallback.
    return queue.isEmpty() ? fallback : queue.takeFirst();
}

void Shaper::setShape(QWidget* window, const QRegion& region) {
    ++calls;
    shapes.insert(window, region);
    window->setMask(region);
}

void Shaper::clearShape(QWidget* window) {
    ++calls;
    shapes.remove(window);
    window->clearMask();
}

void Topmost::setTopmost(QWidget* window, bool onTop) {
    // Every call is logged by object name, even one that changes nothing; on holds only the
    // current state.
    calls.append({window->objectName(), onTop});
    if (onTop)
        on.insert(window);
    else
        on.remove(window);
}

// ---- message boxes -------------------------------------------------------------------

namespace {
bool inFailableTest() {
    // Code running outside a test function, or in a test already failed, is not failed again.
    return QTest::currentTestFunction() && !QTest::currentTestFailed();
}
} // namespace

MessageBoxes::~MessageBoxes() {
    if (failOnPendingAtEnd && !expected_.isEmpty() && inFailableTest()) {
        const QByteArray what = QStringLiteral("%1 expected message box(es) never shown, first: \"%2\"")
                                    .arg(expected_.size())
                                    .arg(expected_.first().textContains)
                                    .toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    }
}

void MessageBoxes::expect(int answer, const QString& textContains) {
    expected_.append({answer, textContains});
}

int MessageBoxes::show(const QString& text, int style, const QString& title) {
    const Shown box{text, style, title};
    shown.append(box);
    if (onShow) onShow(box);
    QString problem;
    // A mismatched expectation is consumed, so the next box meets the next expectation; an
    // unexpected box consumes nothing.
    if (expected_.isEmpty()) {
        problem = QStringLiteral("unexpected message box: \"%1\"").arg(text);
    } else if (!text.contains(expected_.first().textContains)) {
        problem = QStringLiteral("message box \"%1\" lacks \"%2\"").arg(text, expected_.first().textContains);
        expected_.removeFirst();
    }
    if (!problem.isEmpty()) {
        unexpected.append(box);
        // qFail marks the running test function failed without leaving it, so the code under
        // test goes on with the answer a closed box gives.
        if (QTest::currentTestFunction())
            QTest::qFail(problem.toUtf8().constData(), __FILE__, __LINE__);
        else
            qWarning("%s", qPrintable(problem));
        // A failed check answers as if the box had been closed.
        return plat::mb::closeAnswer(style);
    }
    return expected_.takeFirst().answer;
}

// ---- launcher, shut-down -------------------------------------------------------------

bool Launcher::start(const QString& commandLine, const QString& workingDir, QString* error) {
    started.append({commandLine, workingDir});
    // An empty failure means success; the call is recorded either way.
    if (failure.isEmpty()) return true;
    if (error) *error = failure;
    return false;
}

bool Launcher::open(const QString& pathOrUrl, QString* error) {
    opened.append(pathOrUrl);
    if (failure.isEmpty()) return true;
    if (error) *error = failure;
    return false;
}

void ShutDown::request(Done done) {
    ++requests;
    // The callback is kept, not called; the test calls held itself to answer.
    if (holdAnswer) {
        held = std::move(done);
        return;
    }
    // An empty string reports success, the failure text a refusal.
    done(result ? QString() : failure);
}

// ---- the sets ------------------------------------------------------------------------

namespace {
// The slot owns the fake; the raw pointer stays valid while the slot holds it. services_ is
// declared before the pointer members, so it exists when these slots are filled.
template <class Fake, class Interface> Fake* put(std::unique_ptr<Interface>& slot) {
    auto f = std::make_unique<Fake>();
    Fake* p = f.get();
    slot = std::move(f);
    return p;
}
} // namespace

Services::Services()
    : clock(put<Clock>(services_.clock)), random(put<Random>(services_.random)),
      screen(put<Screen>(services_.screen)), shaper(put<Shaper>(services_.shaper)),
      topmost(put<Topmost>(services_.topmost)), sound(put<Sound>(services_.sound)),
      beep(put<Beep>(services_.beep)), boxes(put<MessageBoxes>(services_.messageBoxes)),
      launcher(put<Launcher>(services_.launcher)), shutDown(put<ShutDown>(services_.shutDown)),
      power(put<Power>(services_.power)), fonts(put<Fonts>(services_.fonts)),
      printer(put<Printer>(services_.printer)) {
    // The set is installed only after every slot holds its fake.
    plat::installServices(&services_);
}

Services::~Services() {
    plat::installServices(nullptr);
}

bool Printer::setUp(QWidget*) {
    ++setUps;
    return setUpResult;
}

bool Printer::printPage(const QSizeF& pageMm, const std::function<void(QPainter&)>& paint, QString* error) {
    // A set failure skips onPrint and records no page.
    if (!failure.isEmpty()) {
        if (error) *error = failure;
        return false;
    }
    if (onPrint) onPrint();
    // Millimetres to pixels at 96 an inch: a 210 by 297 mm page becomes 794 by 1123 pixels.
    QImage image(qRound(pageMm.width() / 25.4 * 96), qRound(pageMm.height() / 25.4 * 96), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Painting is in twips, 15 to a pixel at 96 dots an inch, so the painter scales by one
    // fifteenth.
    p.scale(1 / 15.0, 1 / 15.0);
    paint(p);
    p.end();
    pages.append({pageMm, image});
    return true;
}

Environment::SchedulerSlot::SchedulerSlot() {
    rt::installScheduler(&scheduler);
}
Environment::SchedulerSlot::~SchedulerSlot() {
    rt::installScheduler(nullptr);
}

// The app folder in force is saved before switching to the temporary folder, and put back on
// destruction.
Environment::FolderSlot::FolderSlot() : previous(rt::appFolder()) {
    rt::setAppFolder(dir.path());
}
Environment::FolderSlot::~FolderSlot() {
    rt::setAppFolder(previous);
}

} // namespace fake
