#pragma once

// Every message code the program queues, with the number of text pieces its producer takes from
// the message map (a message with n inserted values has n + 1 pieces; the habitual schedule
// editor's weekday message and the launcher bar's launch message put their one value in front of
// piece 0 and so use one piece; the "なんでもない" item joins pieces 0 and 1 with nothing between).
// A shipped message map must fill at least these pieces of each row; the start refuses a map
// that leaves the first piece of any of them empty.

struct MessageCodeEntry {
    const char* code;
    int pieces;
    const char* producer;
};

inline constexpr MessageCodeEntry kMessageCodes[] = {
    // telephone line settings window
    {"0101", 2, "line settings closed: port number between pieces"},
    // internet window
    {"0201", 1, "internet window found off screen"},
    {"0202", 1, "internet window re-centred"},
    // notice memo
    {"0301", 1, "notice memo: alarm time is now, refused"},
    {"0302", 1, "notice memo: alarm time is now, refused"},
    {"0303", 1, "notice memo closed with alarm armed"},
    {"0304", 1, "notice memo closed"},
    // schedule book and schedule reminders
    {"0401", 1, "schedule book: entry added"},
    {"0402", 1, "schedule book closed"},
    {"0403", 1, "schedule book: entry deleted"},
    {"0404", 1, "schedule book: day saved"},
    {"0405", 1, "schedule book: empty day saved"},
    {"0406", 2, "reminder 30 minutes before: heading between pieces"},
    {"0407", 2, "reminder 15 minutes before: heading between pieces"},
    {"0408", 2, "reminder at the time: heading between pieces"},
    // today's schedule window
    {"0501", 1, "today's schedule opens the schedule book"},
    {"0502", 1, "today's schedule closed"},
    {"0503", 1, "today's schedule at start: no entry"},
    {"0504", 1, "today's schedule at start: entries, first"},
    {"0505", 1, "today's schedule at start: entries, second"},
    {"0506", 1, "today's schedule at start: entries, third"},
    // address book
    {"0601", 1, "address editor: hung up"},
    {"0602", 1, "address settings opens line settings"},
    {"0603", 1, "address settings opens line settings"},
    {"0604", 1, "address editor: modem answered"},
    {"0605", 1, "address editor: dialling"},
    {"0606", 1, "address book saved on close"},
    {"0607", 1, "address book opens"},
    // options dialog
    {"0701", 1, "options dialog saved"},
    // command panel (0821 and 0822 also from the taskbar title window)
    {"0801", 1, "command panel: today's schedule"},
    {"0802", 1, "command panel: today's schedule empty"},
    {"0803", 1, "command panel: today's schedule has entries"},
    {"0804", 1, "command panel: five or more entries"},
    {"0805", 1, "command panel: shortcut box shown"},
    {"0806", 1, "command panel: shortcut box hidden"},
    {"0807", 1, "command panel: dictionary cancelled"},
    {"0808", 1, "command panel: file organizer hidden"},
    {"0809", 1, "command panel: file organizer shown"},
    {"0810", 1, "command panel: dictionary search box"},
    {"0811", 2, "command panel: empty search key between pieces"},
    {"0812", 2, "command panel: search key between pieces"},
    {"0814", 1, "command panel: schedule book shown"},
    {"0821", 1, "quit button or taskbar window close, first"},
    {"0822", 1, "quit button or taskbar window close, second"},
    {"0823", 4, "command panel date: month, day, weekday"},
    {"0824", 3, "command panel time: hour, minute"},
    {"0825", 1, "command panel: log viewer"},
    {"0827", 2, "command panel nothing item: pieces joined"},
    {"0828", 1, "command panel: options shown"},
    {"0829", 1, "command panel: options hidden"},
    {"0830", 1, "command panel: notice memo"},
    {"0831", 1, "command panel: dictionary register"},
    // shortcut box
    {"0902", 1, "shortcut box"},
    // file organizer
    {"1001", 1, "file organizer: settings applied"},
    {"1002", 1, "file organizer: close button"},
    {"1003", 1, "file organizer: drive could not be opened"},
    {"1004", 1, "file organizer: defaults written"},
    {"1005", 2, "file organizer unit 1 moved a file: names between pieces"},
    {"1006", 2, "file organizer unit 2 moved a file: names between pieces"},
    {"1007", 2, "file organizer unit 3 moved a file: names between pieces"},
    {"1008", 1, "file organizer: unsaved settings"},
    // dictionary search
    {"1101", 1, "dictionary search: edit entry, first"},
    {"1102", 1, "dictionary search: edit entry, second"},
    {"1103", 1, "dictionary search: end of index"},
    // dictionary register
    {"1201", 1, "dictionary register: confirm register"},
    {"1202", 1, "dictionary register: key or text empty"},
    {"1203", 1, "dictionary register: saved"},
    {"1204", 1, "dictionary register: cancelled"},
    {"1205", 1, "dictionary register: confirm delete"},
    {"1206", 1, "dictionary register: deleted"},
    // habitual schedule editor
    {"1301", 1, "habitual editor closed: weekday before piece 0"},
    {"1302", 1, "habitual editor: entry added"},
    {"1303", 1, "habitual editor: entry deleted"},
    {"1304", 1, "habitual editor: saved"},
    // the assistant herself
    {"1401", 5, "start-up greeting: month, day, hour, minute"},
    {"1402", 1, "start-up"},
    {"1403", 1, "start-up: file organizer starts"},
    {"1404", 1, "display settings changed"},
    {"1405", 1, "assistant brought back on screen"},
    {"1406", 1, "system settings changed"},
    {"1408", 1, "system time changed"},
    {"1409", 1, "date changed"},
    {"1410", 1, "battery report: on battery"},
    {"1411", 1, "battery report: on mains"},
    {"1412", 1, "battery report: power state unknown"},
    {"1413", 1, "battery report: percent unknown"},
    {"1414", 2, "battery report: percent between pieces"},
    {"1415", 1, "battery report: full"},
    {"1418", 1, "memory meter starts"},
    {"1419", 1, "CPU meter starts"},
    {"1420", 1, "start-up: launcher bar starts"},
    {"1421", 1, "command panel: browser shown"},
    {"1422", 2, "start-up: seconds between pieces"},
    {"1423", 1, "quick memo starts"},
    // launcher bar
    {"1601", 1, "launcher bar started a program: title before piece 0"},
};
