// What the thirteen items of a command panel do: open, hide or toggle a tool window, or
// have the assistant announce the date, the time or the battery state.

#include "address/AddressSettings.h"
#include "panel/CommandPanel.h"

#include "core/ClockEvents.h"
#include "core/AssistantWindow.h"
#include "panel/LogViewer.h"
#include "panel/OptionsDialog.h"
#include "schedule/NoticeMemo.h"
#include "schedule/ScheduleBook.h"
#include "schedule/TodayScheduleWindow.h"
#include "tools/FileOrganizer.h"
#include "tools/ShortcutBox.h"
#include "tools/SimpleBrowser.h"
#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "core/WindowStacking.h"
#include "platform/services.h"

namespace {

// The long weekday name, independent of the machine's locale.
QString weekdayName(const QDate& d) {
    static const char* const names[] = {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"};
    return QString::fromUtf8(names[d.dayOfWeek() - 1]);
}

void toggleOptionsDialog() {
    // Minimised, the dialog is out of sight: the user asks for it back, not to close it.
    if (rt::isLoaded<Form6>() && rt::form<Form6>().Visible() && rt::form<Form6>().isMinimized()) {
        Form6& f6 = rt::form<Form6>();
        f6.setWindowState(f6.windowState() & ~Qt::WindowMinimized);
        f6.raise();
        f6.activateWindow();
        QueueMessage(QStringLiteral("0828"));
        return;
    }
    if (rt::isLoaded<Form6>() && rt::form<Form6>().Visible()) {
        QueueMessage(QStringLiteral("0829"));
        rt::form<Form6>().Hide();
        return;
    }
    // The dialog is built here, the first time she is asked for it.
    Form6& f6 = rt::form<Form6>();
    const QRect screen = plat::services().screen->screenTwips();
    f6.SetTop(screen.height() / 2.0 - f6.Height() / 2.0);
    f6.SetLeft(screen.width() / 2.0 - f6.Width() / 2.0);
    QueueMessage(QStringLiteral("0828"));
    f6.Show();
}

void toggleShortcutBox() {
    Form7& box = rt::form<Form7>();
    if (box.Visible()) {
        QueueMessage(QStringLiteral("0806"));
        box.Hide();
        // The box refuses to close; it stays loaded, hidden.
        rt::unload<Form7>();
        return;
    }
    PlaceBesideAssistant(&box, BesideRule::LeftEdge);
    QueueMessage(QStringLiteral("0805"));
    box.Show();
}

void toggleNoticeMemo() {
    if (rt::form<Form4>().Visible()) {
        rt::unload<Form4>();
        return;
    }
    QueueMessage(QStringLiteral("0830"));
    rt::form<Form4>().Show();
}

void toggleFileOrganizer() {
    Form8& organizer = rt::form<Form8>();
    if (organizer.Visible()) {
        organizer.Hide();
        QueueMessage(QStringLiteral("0808"));
    } else {
        organizer.Show();
        QueueMessage(QStringLiteral("0809"));
    }
}

void openScheduleBook() {
    sr001& book = rt::form<sr001>();
    if (book.Visible()) return;
    book.Show();
    QueueMessage(QStringLiteral("0814"));
}

void toggleTodaysSchedule() {
    Form9& today = rt::form<Form9>();
    if (today.Visible()) {
        today.Hide();
        return;
    }
    PlaceBesideAssistant(&today, BesideRule::LeftEdge);
    QueueMessage(QStringLiteral("0801"));
    const int entries = today.List1->ListCount();
    if (entries == 0) {
        QueueMessage(QStringLiteral("0802"));
    } else {
        QueueMessage(QStringLiteral("0803"));
        if (entries >= 5) QueueMessage(QStringLiteral("0804"));
    }
    today.Show();
}

void announceDate() {
    const QDate today = plat::services().clock->now().date();
    QueueMessage(QStringLiteral("0823"), {today.month(), today.day(), weekdayName(today)});
}

void announceTime() {
    const QTime now = plat::services().clock->now().time();
    QueueMessage(QStringLiteral("0824"), {now.hour(), now.minute()});
}

void openBrowser() {
    web_form& browser = rt::form<web_form>();
    browser.GoHome();
    browser.Show();
    StandAboveOurWindows(&browser);
    QueueMessage(QStringLiteral("1421"));
}

} // namespace

void CommandPanel::RunCommandItem(int index) {
    if (index < 0 || index >= ItemCount) return;
    Picture2(index)->SetPicture(Picture7(0)->Picture());
    if (index <= 11) HideCommandPanel();
    switch (index) {
    case 0:
        QueueMessage(QStringLiteral("0827"), {QString()});
        break;
    case 1:
        toggleOptionsDialog();
        break;
    case 2:
        toggleShortcutBox();
        break;
    case 3:
        toggleNoticeMemo();
        break;
    case 4:
        toggleFileOrganizer();
        break;
    case 5:
        openScheduleBook();
        break;
    case 6:
        toggleTodaysSchedule();
        break;
    case 7:
        OpenAddressBook();
        break;
    case 8:
        announceDate();
        break;
    case 9:
        announceTime();
        break;
    case 10:
        openBrowser();
        break;
    case 11:
        ReportBatteryStatus();
        break;
    case 12:
        // This item hides the panel only after it has looked at the staging slot.
        if (rt::form<Form1>().Text2->Text().isEmpty()) QueueMessage(QStringLiteral("0825"));
        HideCommandPanel();
        rt::form<Form11>().Show();
        break;
    }
}
