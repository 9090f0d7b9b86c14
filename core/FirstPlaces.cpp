#include "core/FirstPlaces.h"
#include "core/OptionStore.h"

#include "core/AssistantWindow.h"
#include "core/LauncherBar.h"
#include "platform/services.h"

#include <QRectF>

namespace {

constexpr double MeterWidth = 2550, MemoryMeterHeight = 420, CpuMeterHeight = 495;
constexpr double Gap = 60;  // between windows and from the edges
constexpr double Step = 150; // a meter moves along the edge in these steps to find room

// The launcher bar as it stands open: its top is the one its load step gives it.
QRectF launcherBarOpen(const QRect& screen) {
    double top = screen.height() - 2000.0;
    if (rt::isLoaded<Form25>())
        top = rt::form<Form25>().Top();
    else if (OptionTicked(1))
        top = Module().LauncherBarHome.Top;
    return QRectF(screen.width() - Form25::BarWidth, top, Form25::BarWidth, Form25::BarHeight);
}

QRectF herPlace() {
    const Form1& her = rt::form<Form1>();
    return QRectF(her.Left(), her.Top(), her.Width(), her.Height());
}

// The first place from the right along the bottom edge that meets none of `avoid`; the
// corner when there is none.
QRectF alongBottomEdge(double height, const QList<QRectF>& avoid) {
    const QRect screen = plat::services().screen->screenTwips();
    const QRect work = plat::services().screen->workAreaTwips();
    const double top = work.top() + work.height() - height - Gap;
    const double right = screen.width() - MeterWidth - Gap;
    for (double left = right; left >= 0; left -= Step) {
        const QRectF r(left, top, MeterWidth, height);
        bool clear = true;
        for (const QRectF& a : avoid) clear = clear && !r.intersects(a);
        if (clear) return r;
    }
    return QRectF(right, top, MeterWidth, height);
}

} // namespace

TwipsPoint FirstMeterHome(bool cpu) {
    const QRect screen = plat::services().screen->screenTwips();
    QList<QRectF> avoid{herPlace(), launcherBarOpen(screen)};
    const QRectF memory = alongBottomEdge(MemoryMeterHeight, avoid);
    if (!cpu) return {memory.left(), memory.top()};
    avoid << memory.adjusted(-Gap, -Gap, Gap, Gap);
    const QRectF place = alongBottomEdge(CpuMeterHeight, avoid);
    return {place.left(), place.top()};
}

double FirstQuickMemoLeft(double drawerWidth) {
    const QRect screen = plat::services().screen->screenTwips();
    const QRectF her = herPlace();
    const double right = her.right() + Gap;
    if (right + drawerWidth <= screen.width() || her.left() - Gap - drawerWidth < 0) return right;
    return her.left() - Gap - drawerWidth;
}
