// The tools as the core reaches them: the meters, the page subscription's minute step, the
// internet window, the shortcut box and the file organizer.

#include "tools/ToolHooks.h"

#include "core/AssistantState.h"
#include "core/AssistantWindow.h"
#include "core/OptionStore.h"
#include "core/WindowHooks.h"
#include "runtime/text/numtext.h"
#include "tools/CpuMeter.h"
#include "tools/FileOrganizer.h"
#include "tools/InternetWindow.h"
#include "tools/MemoryMeter.h"
#include "tools/PageSubscription.h"
#include "tools/ShortcutBox.h"

namespace {

// Whether hhmm lies inside the daily band from start to end (exclusive at both ends); a band
// whose end is not after its start runs across midnight.
bool insideBand(int start, int end, int now) {
    if (start < end) return start < now && now < end;
    return now > start || now < end;
}

void KeepPageSubscription(Form1& f, const QString& time) {
    Form17& settings = rt::form<Form17>();
    settings.Check3->SetValue(0);
    if (settings.Visible()) f.SubscriptionShown = 0;
    if (settings.Check2->Value() != 1 || f.SubscriptionShown == 1) return;

    const bool open = f.load_chk_form16->Text() == QLatin1String("1");
    bool wanted = true;
    if (settings.Check1->Value() == 1) {
        const auto digits = [](rt::Label* a, rt::Label* b, rt::Label* c, rt::Label* d) {
            return int(rt::Val(a->Caption() + b->Caption() + c->Caption() + d->Caption()));
        };
        const int start = digits(settings.Label1, settings.Label2, settings.Label3, settings.Label4);
        const int end = digits(settings.Label5, settings.Label6, settings.Label7, settings.Label8);
        const int now = int(rt::Val(time.mid(0, 2) + time.mid(3, 2)));
        wanted = insideBand(start, end, now);
    }
    if (wanted && !open) {
        Form16& window = rt::form<Form16>();
        window.Show();
        f.SubscriptionShown = 1;
        window.WebBrowser1.Navigate(settings.Text1->Text());
    } else if (!wanted && open) {
        Form16& window = rt::form<Form16>();
        window.Hide();
        window.WebBrowser1.Navigate(QString());
        rt::unload<Form16>(rt::FormCode);
    }
}

// A meter whose flag is set comes back whenever something has hidden it.
void KeepMetersShown() {
    const auto& m = Module();
    if (m.MemoryMeterOn == 1 && !rt::form<Form24>().Visible()) rt::form<Form24>().Show();
    if (m.CpuMeterOn == 1 && !rt::form<cpu_MT>().Visible()) rt::form<cpu_MT>().Show();
}

void moveTopThenLeft(rt::Form& f, double left, double top) {
    f.SetTop(top);
    f.SetLeft(left);
}

// The meters back to their first places; touching one that is not open yet loads it hidden.
void metersToFirstPlaces(const QRect& screen) {
    auto& m = Module();
    const double sw = screen.width(), sh = screen.height();
    Form24& memory = rt::form<Form24>();
    cpu_MT& cpu = rt::form<cpu_MT>();
    m.MemoryMeterHome = {sw - memory.Width() - 50 - 3000, sh / 1.3 + 400};
    m.CpuMeterHome = {sw - cpu.Width() - 50 - 3000, sh / 1.3};
    moveTopThenLeft(memory, m.MemoryMeterHome.Left, m.MemoryMeterHome.Top);
    moveTopThenLeft(cpu, m.CpuMeterHome.Left, m.CpuMeterHome.Top);
}

} // namespace

void InstallToolHooks() {
    WindowHooks& h = Hooks();
    h.keepMetersShown = KeepMetersShown;
    h.metersToFirstPlaces = metersToFirstPlaces;
    h.keepPageSubscription = KeepPageSubscription;
    h.subscriptionSettingsShown = [] { return rt::isLoaded<Form17>() && rt::form<Form17>().Visible(); };
    // The internet window writes its own placement file as it closes.
    h.closeBeforeSettingsWritten = [] {
        if (rt::Form* web = rt::FormRegistry::find(typeid(Form16))) rt::unloadForm(web, rt::FormCode);
    };
    h.shapeAroundHer = [] { rt::form<Form7>().ysTransForm1->TransForm(true); };

    // The meters open only while their box is still ticked: a box ticked and unticked again
    // before its message is spoken opens nothing. Unticking closes one at once.
    h.messageActions[QStringLiteral("1418*")] = [] {
        if (!OptionTicked(13)) return;
        rt::form<Form24>();
        Module().MemoryMeterOn = 1;
    };
    h.messageActions[QStringLiteral("1419*")] = [] {
        if (!OptionTicked(14)) return;
        rt::form<cpu_MT>();
        Module().CpuMeterOn = 1;
    };
    h.messageActions[QStringLiteral("1403*")] = [] { rt::form<Form8>(); };
    h.optionTickEffects.emplace(13, [](int value) {
        if (value != 1) rt::unload<Form24>(rt::FormCode);
    });
    h.optionTickEffects.emplace(14, [](int value) {
        if (value != 1) rt::unload<cpu_MT>(rt::FormCode);
    });

    h.onTop.emplace(OnTopShortcutBox, OnTopStep<Form7>());
    h.onTop.emplace(OnTopCpuMeter, [](bool on) {
        if (Module().CpuMeterOn == 1) plat::services().topmost->setTopmost(&rt::form<cpu_MT>(), on);
    });
    h.onTop.emplace(OnTopMemoryMeter, [](bool on) {
        if (Module().MemoryMeterOn == 1) plat::services().topmost->setTopmost(&rt::form<Form24>(), on);
    });
}
