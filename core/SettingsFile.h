#pragma once
// sys.ini: where the windows stood, every option box, the character, the menu layout and skin,
// the interface font and the message speed, kept from one run to the next. It is read once at
// start-up and rewritten whole by the exit routine and the options dialog's apply button; this
// class is only the file's contents, the windows fill it and take from it.
//
// The file is code page 932 with CR LF, 36 lines, one field each except line 28 (layout and skin
// separated by a comma).

#include <QList>
#include <QString>

// The interface font of a first start, and of a settings line whose font name cannot be saved.
QString DefaultUiFontName();

struct SettingsFile {
    // Lines 1 to 6 and 8 to 15, in twips. Line 5 is 1 when the mini window was showing.
    double form1Left = 0, form1Top = 0, form5Left = 0, form5Top = 0, miniMode = 0, clockLeft = 0;
    // Line 7: the clock mascot's rest line, a top in twips kept as the text of its text box.
    QString restLine;
    double cpuLeft = 0, cpuTop = 0, memoryLeft = 0, memoryTop = 0, launcherLeft = 0, launcherTop = 0,
           quickMemoLeft = 0, quickMemoTop = 0;
    // Lines 16 to 26 and 29 to 34, keys op1 to op11 and op14 to op19 in that order ("op3=1").
    QString options[17];
    QString characterLine;   // line 27, "op12=<character>"
    QString layoutField;     // line 28 before the comma, "op13=<layout>"
    QString skinField;       // line 28 after the comma, the skin index as text
    QString fontLine;        // line 35, "op_Font=<font name>"
    double messageSpeed = 0; // line 36, 0 (fast) to 7 (slow)

    static constexpr int LineCount = 36;
    // No font family has a longer name; a longer line 35 is damage (and a huge one made every
    // paint search the fonts for minutes).
    static constexpr int MaxFontNameLength = 64;

    // What the shipped first-start file holds.
    static SettingsFile firstStart();

    // Never fails: every line that is missing or cannot be read as its kind takes its first-start
    // value, line by line, and `repaired` (when given) lists those 1-based line numbers. A line cannot
    // be read when a number line is no number, an option line is not its own key followed by "=",
    // line 28 has no comma, line 35 is shorter than 8 characters or names a font longer than
    // MaxFontNameLength characters, line 36 is not a whole number from
    // 0 to 7, or a text line holds bytes that are not code page 932. An option line with its key and
    // anything but 1 ("op3=2", "op3=", "op3=True") is a valid line meaning off, and is kept as read.
    static SettingsFile read(const QString& path, QList<int>* repaired = nullptr);

    // The 36 lines with CR LF, as the writers put them out: the values restored from this object
    // written back. Numbers in the signed text form (" 1500", "-300"), line 7 unchanged, option
    // lines "opN=1" or "opN=0", line 27 "op12=" and the character, line 28 "op13=" and the layout,
    // "," and the skin text (a character or layout that does not read as one is written as 0),
    // line 35 "op_Font=" and the font name, line 36 the speed.
    QString text() const;
    // Replaces the file in one step, so a failure leaves the old one as it was. False with the
    // reason on failure (a character without a code page 932 code, a folder that cannot be written).
    bool write(const QString& path, QString* error = nullptr) const;

    // Option keys 1 to 11 and 14 to 19: ticked only when the line reads exactly "opK=1".
    bool option(int key) const;
    void setOption(int key, bool on);
    // Line 27 exactly "op12=0" to "op12=10" gives that number, anything else -1.
    int characterNumber() const;
    void setCharacterNumber(int n);
    // Line 28's first field exactly "op13=0", "op13=1" or "op13=2" gives that number, else -1.
    int layoutNumber() const;
    void setLayout(int layout, const QString& skin);
    // Line 35 from its ninth character on: the first eight are dropped whatever they are.
    QString uiFontName() const;
    void setUiFontName(const QString& name);

    // The slot in `options` of an option key, -1 for a key that is not an option box.
    static int optionIndex(int key);
};
