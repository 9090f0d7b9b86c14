/*
 * Builds and runs the schedule book window sr001: a month calendar of 37 day cells, year, month
 * and day labels, month buttons, weekday headers, and a shared ScheduleEntryEditor placed by
 * bookLayout. Picking a day always goes through Label4: a cell click or a month step sets its
 * caption, Label4_Change empties the editor and starts Timer1, and Timer1_Timer reads the day file
 * named from the three labels into the list. Saving and deleting redraw the cell colours from the
 * day files but leave today's frame where it is. Closing puts the book back on today and rebuilds
 * today's schedule, while a weekday header opens Form12 on that weekday's habitual list.
 */
#include "schedule/ScheduleBook.h"

#include "core/MessageTable.h"
#include "platform/services.h"
#include "platform/transform.h"
#include "schedule/HabitualSchedule.h"
#include "schedule/TodaySchedule.h"
#include "schedule/TodayScheduleWindow.h"
#include "tools/SimpleBrowser.h"
#include "platform/builtinpictures.h"

#include <QFile>
#include <QFontMetrics>
#include <QFontMetrics>
#include <QCursor>
#include <QFrame>
#include <QPixmap>

namespace {

QFont uiFont(double pt, bool bold = false) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

// The editor's twip rectangles for this window, all below the rule at 4020; the details rectangle
// encloses the list's, so the details box covers the list whenever it is shown.
ScheduleEntryEditor::Layout bookLayout() {
    ScheduleEntryEditor::Layout l;
    l.hour = {1260, 4140, 375, 375};
    l.colon = {1635, 4140, 465, 375};
    l.minute = {2100, 4140, 375, 375};
    l.hourBar = {1200, 4440, 435, 195};
    l.minuteBar = {2040, 4440, 435, 195};
    l.reset = {2640, 4140, 1155, 315};
    l.heading = {660, 4680, 2475, 375};
    l.clear = {3240, 4740, 615, 315};
    l.toggle = {3840, 4740, 1095, 315};
    l.list = {180, 5220, 2895, 1620};
    l.details = {60, 5160, 3075, 1875};
    l.add = {3240, 5280, 1695, 375};
    l.remove = {3240, 5700, 1695, 375};
    l.save = {3240, 6120, 1695, 435};
    l.toggleCaption = QStringLiteral("表示切り替え");
    l.headingTip = QStringLiteral("スケジュール見出し");
    l.headingMaxLength = 20;
    return l;
}

// The fonts standing in for the old ones are larger for their point size: a text that
// would not fit its box gets a smaller size until its widest text fits, centred upright.
void fitFont(QWidget* w, const QString& widest, int margin = 6) {
    QFont f = w->font();
    const int width = w->width() - margin, height = w->height() - 2;
    // Shrinks 0.5 pt per pass and stops at 6 pt even if the text still does not fit; the widest
    // text must fit the width less the margin, its tight height the box height less 4 pixels, and
    // the ascent the height less 2.
    while (f.pointSizeF() > 6) {
        const QFontMetrics fm(f);
        if (fm.horizontalAdvance(widest) <= width && fm.tightBoundingRect(widest).height() <= height - 2 &&
            fm.ascent() <= height)
            break;
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    w->setFont(f);
}

// The widest day number in a font: the digits' widths differ in proportional fonts.
QString widestDay(const QFont& f) {
    const QFontMetrics fm(f);
    QString widest;
    // The empty start has width 0, so "10" is taken first; a strictly wider number replaces it,
    // and of equal widths the first one stays.
    for (int d = 10; d <= 31; ++d)
        if (fm.horizontalAdvance(QString::number(d)) > fm.horizontalAdvance(widest)) widest = QString::number(d);
    return widest;
}

// setCellColor rebuilds a cell's whole style sheet from this each time, because a new style sheet
// replaces the old one rather than adding to it.
const QString BoxStyle = QStringLiteral("background: white; border: 1px solid #808080;");

rt::Label* boxLabel(QWidget* parent, int left, int top, int width, int height, double pt, bool bold) {
    auto* l = new rt::Label(parent);
    l->setWordWrap(false);
    l->setFont(uiFont(pt, bold));
    l->setStyleSheet(QStringLiteral("QLabel { %1 padding-left: 2px; }").arg(BoxStyle));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->Move(left, top, width, height);
    return l;
}

QFrame* rule(QWidget* parent, int top) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Spans 240 to 4800 twips across the window; it is 3 pixels high and starts one pixel above
    // the given top, so the sunken line's middle falls on that top.
    line->setGeometry(rt::toPixels(240), rt::toPixels(top) - 1, rt::toPixels(4800 - 240), 3);
    return line;
}

// The pencil over the day cells and the weekday headers; its point is the hot spot.
QCursor dayPointer() {
    const QImage picture = builtin::Picture(QStringLiteral("schedule_pointer.png"));
    // Without the picture the cells fall back to the pointing hand; otherwise the hot spot is
    // pixel (5, 5) of the picture.
    if (picture.isNull()) return QCursor(Qt::PointingHandCursor);
    return QCursor(QPixmap::fromImage(KeyColourSeeThrough(picture.convertToFormat(QImage::Format_RGB32))), 5, 5);
}

QDate today() {
    // Today comes from the platform clock service, and every date in this window that depends on
    // today is read through this function.
    return plat::services().clock->now().date();
}

} // namespace

sr001::sr001() : rt::Form(Border::Fixed), Editor(this, bookLayout()) {
    setObjectName(QStringLiteral("sr001"));
    SetCaption(QStringLiteral("スケジュール管理"));
    setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setFixedSize(rt::toPixels(5070), rt::toPixels(7065));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    const QRect screen = plat::services().screen->screenTwips();
    // Centres the 5070 × 7065 twip window in the screen area; with a screen 19200 twips wide
    // starting at 0, the left edge is (19200 − 5070) / 2 = 7065.
    Move(screen.x() + (screen.width() - 5070) / 2, screen.y() + (screen.height() - 7065) / 2, 5070, 7065);

    // The editor builds these controls before the constructor body runs; copying the pointers lets
    // this window's handlers and other code reach them under the window's own names.
    Text1 = Editor.Text1, Text2 = Editor.Text2, Text3 = Editor.Text3, Text4 = Editor.Text4;
    HScroll1 = Editor.HScroll1, HScroll2 = Editor.HScroll2, List1 = Editor.List1;
    Command3 = Editor.Command3, Command5 = Editor.Command5, Command6 = Editor.Command6;
    Command7 = Editor.Command7, Command8 = Editor.Command8, Command9 = Editor.Command9;
    Command3->SetToolTipText(QStringLiteral("追加したら保存しましょう。"));
    Command5->SetToolTipText(QStringLiteral("削除したら保存しましょう。"));
    Command6->SetToolTipText(QStringLiteral("ｽｹｼﾞｭｰﾙが確定したら１日単位に保存して下さい。"));

    auto navButton = [this](const QString& caption, int left, int height, const QString& tip) {
        auto* b = new rt::CommandButton(this, caption);
        b->setFont(uiFont(14.25, true));
        b->Move(left, 120, 495, height);
        b->SetToolTipText(tip);
        return b;
    };
    Command2 = navButton(QStringLiteral("<"), 120, 315, QStringLiteral("前の月へ"));
    Command1 = navButton(QStringLiteral(">"), 4440, 285, QStringLiteral("次の月へ"));
    Label1 = boxLabel(this, 960, 120, 1575, 375, 15.75, true);
    Label3 = boxLabel(this, 2760, 120, 1335, 375, 15.75, true);
    // "2000年" stands for any four-digit year, which is what showMonthLabels writes.
    fitFont(Label1, QStringLiteral("2000年"));
    // The leading space matches the month caption written by showMonthLabels.
    fitFont(Label3, QStringLiteral(" 12月"));
    rule(this, 600);
    rule(this, 4020);

    const QCursor pointer = dayPointer();
    // Sunday first, matching cell column 0, so header c sits above the cells of column c.
    static const char16_t weekdays[] = u"日月火水木金土";
    for (int c = 0; c < 7; ++c) {
        auto* h = new rt::Label(this, QString(QChar(weekdays[c])));
        h->setWordWrap(false);
        h->setFont(uiFont(12, true));
        h->setAlignment(Qt::AlignCenter);
        h->setStyleSheet(QStringLiteral("QLabel { background: white; color: rgb(128,128,255); }"));
        h->setCursor(pointer);
        // Headers share the cells' columns: left = 480 + 600 × c, so Saturday (c = 6) starts at
        // 4080 twips.
        h->Move(480 + 600 * c, 720, 495, 255);
        h->Click = [this, c] { Header_Click(c); };
        Headers.add(h);
    }
    // Only Saturday's header gets a tooltip.
    Headers(6)->SetToolTipText(QStringLiteral("曜日ごとのｽｹｼﾞｭｰﾙ設定。"));

    const QColor normal = palette().color(QPalette::ButtonText);
    // Up to 37 cells: a month starting on Saturday (offset 6) with 31 days ends at cell 6 + 31 − 1
    // = 36, in the sixth row.
    for (int i = 0; i < CellCount; ++i) {
        auto* cell = new rt::Label(this);
        cell->setWordWrap(false);
        cell->setFont(uiFont(18));
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->setCursor(pointer);
        // Row i / 7, column i % 7; cell 8 is row 1, column 1, at left 1080 and top 1560 twips.
        cell->Move(480 + 600 * (i % 7), 1080 + 480 * (i / 7), 450, 435);
        // Every two-digit day keeps a gap from the box's left edge: the box's border and
        // its right padding are taken off, and a few pixels more.
        fitFont(cell, widestDay(cell->font()), 12);
        cell->Click = [this, i] { Label2_Click(i); };
        Label2.add(cell);
        setCellColor(i, normal);
    }
    Shape1 = new QFrame(this);
    // Mouse events pass through the frame, so a click on today's cell still reaches that cell.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->setStyleSheet(QStringLiteral("QFrame { border: 4px solid rgb(255,128,128); background: transparent; }"));
    Shape1->resize(rt::toPixels(495), rt::toPixels(435));
    Shape1->hide();

    Label4 = boxLabel(this, 120, 4140, 975, 375, 15.75, true);
    // "30日" stands for the widest two-digit day caption.
    fitFont(Label4, QStringLiteral("30日"));
    Label4->Change = [this] { Label4_Change(); };
    auto* headingLabel = new rt::Label(this, QStringLiteral("見出し"));
    headingLabel->setFont(uiFont(9));
    headingLabel->Move(120, 4740, 540, 255);

    Command10 = new rt::CommandButton(this, QStringLiteral("?"));
    Command10->setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 9, QFont::Bold));
    Command10->setStyleSheet(QStringLiteral("QPushButton { background: rgb(128,128,255); border: 1px solid #404080; }"));
    Command10->Move(4320, 4200, 255, 255);
    Command4 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command4->setFont(uiFont(9));
    Command4->Move(3240, 6600, 1695, 435);
    // The widgets created in this body stack above the editor's controls, so the details box is
    // raised again to stay over them.
    Editor.Text4->raise();

    Command1->Click = [this] { Command1_Click(); };
    Command2->Click = [this] { Command2_Click(); };
    Command3->Click = [this] { Command3_Click(); };
    Command5->Click = [this] { Command5_Click(); };
    Command6->Click = [this] { Command6_Click(); };
    Command4->Click = [this] { Command4_Click(); };
    Command10->Click = [this] { Command10_Click(); };
    Text1->Change = [this] { Text1_Change(); };
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

QString sr001::SelectedDayFileName() const {
    // Joins the three captions as shown; for "2001年", " 3月" and "15日" the name is "sr2001年
    // 3月15日.txt", the month's leading space included.
    return QStringLiteral("sr") + Label1->Caption() + Label3->Caption() + Label4->Caption() + QStringLiteral(".txt");
}

bool sr001::FrameShown() const {
    return !Shape1->isHidden();
}

// The colour is recorded in cellColors_ so CellForeColor can report it without reading the style
// sheet.
void sr001::setCellColor(int i, const QColor& c) {
    cellColors_[size_t(i)] = c;
    Label2(i)->setStyleSheet(QStringLiteral("QLabel { %1 color: %2; padding-right: 2px; }").arg(BoxStyle, c.name()));
}

void sr001::showMonthLabels() {
    // The year is zero-padded to four digits, so 987 shows as "0987年"; the month gets a leading
    // space and no padding.
    Label1->SetCaption(QStringLiteral("%1年").arg(ShownYear, 4, 10, QLatin1Char('0')));
    Label3->SetCaption(QStringLiteral(" %1月").arg(ShownMonth));
}

void sr001::Form_Load() {
    rt::form<Form9>();
    Editor.SetListBackColor(ScheduleEntryEditor::WindowColor());
    const QDate d = today();
    ShownYear = d.year();
    ShownMonth = d.month();
    showMonthLabels();
    // Setting the day caption runs Label4_Change when it changes, which arms Timer1 to read
    // today's day file.
    Label4->SetCaption(QStringLiteral("%1日").arg(d.day()));
    DrawCalendar(true);
    RebuildTodayScheduleList();
    // The habitual schedule window is set to today's weekday.
    rt::form<Form12>().Label2->SetCaption(WeekdayName(d));
}

void sr001::DrawCalendar(bool withTodayFrame) {
    const QDate first(ShownYear, ShownMonth, 1);
    // A year the calendar cannot show leaves every cell empty.
    const int offset = first.isValid() ? first.dayOfWeek() % 7 : 0;
    const int days = first.isValid() ? first.daysInMonth() : 0;
    const QColor normal = palette().color(QPalette::ButtonText);
    // Every cell is first emptied, shown and reset to the normal colour, so nothing of the month
    // shown before remains.
    for (int i = 0; i < CellCount; ++i) {
        Label2(i)->SetVisible(true);
        Label2(i)->SetCaption(QString());
        setCellColor(i, normal);
    }
    // Without withTodayFrame the frame stays where it was; with it, the frame is hidden and comes
    // back only if today lies in the shown month.
    if (withTodayFrame) Shape1->hide();
    const QDate now = today();
    for (int day = 1; day <= days && offset + day - 1 < CellCount; ++day) {
        const int i = offset + day - 1;
        Label2(i)->SetCaption(QString::number(day));
        if (withTodayFrame && ShownYear == now.year() && ShownMonth == now.month() && day == now.day()) {
            Shape1->move(rt::toPixels(Label2(i)->Left()), rt::toPixels(Label2(i)->Top()));
            Shape1->show();
            Shape1->raise();
            frameCell_ = i;
        }
    }
    // Cells with no day are hidden, so only day cells take clicks and the pencil cursor.
    for (int i = 0; i < CellCount; ++i)
        if (Label2(i)->Caption().isEmpty()) Label2(i)->SetVisible(false);
    if (!first.isValid()) return;
    // Days that have a day file are coloured; the index checks skip any day that has no visible
    // cell.
    for (int day : DaysWithDayFiles(ShownYear, ShownMonth)) {
        const int i = offset + day - 1;
        if (i < CellCount && Label2(i)->Visible()) setCellColor(i, MarkedDayColor());
    }
}

void sr001::Command1_Click() {
    // December steps into January of the next year.
    if (++ShownMonth > 12) {
        ShownMonth = 1;
        ++ShownYear;
    }
    showMonthLabels();
    // Through " 0日" so that the selection runs even when day 1 was selected already.
    Label4->SetCaption(QStringLiteral(" 0日"));
    Label4->SetCaption(QStringLiteral("1日"));
    // The month labels are set before Timer1 fires, so the read that Label4's change starts names
    // a file of the new month.
    DrawCalendar(true);
}

void sr001::Command2_Click() {
    // January steps back into December of the previous year.
    if (--ShownMonth < 1) {
        ShownMonth = 12;
        --ShownYear;
    }
    showMonthLabels();
    Label4->SetCaption(QStringLiteral(" 0日"));
    Label4->SetCaption(QStringLiteral("1日"));
    DrawCalendar(true);
}

void sr001::Label2_Click(int index) {
    const QString day = Label2(index)->Caption();
    // Only a cell with a day number counts; clicking the cell "7" sets Label4 to "7日".
    if (!day.isEmpty()) Label4->SetCaption(day + QStringLiteral("日"));
}

// A new day drops the entries on show, unsaved ones too, and reads the day shortly after:
// picking several days quickly reads only the last.
void sr001::Label4_Change() {
    Editor.SetListBackColor(ScheduleEntryEditor::WindowColor());
    List1->Clear();
    Timer1.SetInterval(100);
    Timer1.SetEnabled(true);
    Editor.SetDetailsVisible(false);
    Editor.ClearEntryBoxes();
    // "99" in both boxes means no time; boxChanged leaves the bars where they are for "99".
    Text2->SetText(QStringLiteral("99"));
    Text3->SetText(QStringLiteral("99"));
    // Saving stays off until an entry is added or deleted.
    Command6->SetEnabled(false);
}

void sr001::Timer1_Timer() {
    // The read also fills the editor's rawLines, which a later save of this day needs to write
    // unencodable lines back unchanged.
    for (const QString& line : ReadScheduleDayFile(SelectedDayFileName(), &Editor.rawLines))
        List1->AddItem(line);
    // Disabling the timer makes each change of day read its file once.
    Timer1.SetEnabled(false);
}

void sr001::Text1_Change() {
    // The details appear as the heading gets its first character and hide only when heading and
    // details are both empty.
    if (Text1->Text().size() == 1)
        Editor.SetDetailsVisible(true);
    else if (Text1->Text().isEmpty() && Text4->Text().isEmpty())
        Editor.SetDetailsVisible(false);
}

void sr001::Command3_Click() {
    Editor.AddEntry();
    // Adding only changes the list; nothing is written until the save button is pressed.
    QueueMessage(QStringLiteral("0401"));
}

void sr001::Command5_Click() {
    // A message is queued only when an entry was removed, but the calendar is redrawn either way.
    if (Editor.DeleteSelected()) QueueMessage(QStringLiteral("0403"));
    RefreshCalendar();
}

void sr001::Command6_Click() {
    const QStringList lines = Editor.Items();
    QString error;
    // Writes the list in its shown order, with rawLines so that untouched unencodable lines go
    // back as they were read.
    if (WriteScheduleDayFile(SelectedDayFileName(), lines, Editor.rawLines, &error)) {
        Editor.MarkSaved();
        // An empty list, written as such, queues a different message from a list with entries.
        QueueMessage(lines.isEmpty() ? QStringLiteral("0405") : QStringLiteral("0404"));
    } else {
        // The list stays as it is, unsaved, so that the save can be tried again.
        Editor.SetDetailsVisible(false);
        plat::services().messageBoxes->show(QStringLiteral("スケジュールを保存できませんでした。\n%1").arg(error),
                                            plat::mb::Exclamation);
    }
    // Redrawing from the day files marks or unmarks the saved day, with today's frame kept in
    // place.
    RefreshCalendar();
}

void sr001::Command4_Click() {
    rt::unloadForm(this, rt::FormCode);
}

void sr001::Command10_Click() {
    ShowHelpPage(QStringLiteral("Help_sr.html"));
}

void sr001::LoadHabitList() {
    Form12& habit = rt::form<Form12>();
    // Form12 reads the habit file named by its weekday caption, for example "月曜日".
    habit.Editor.LoadList(ReadHabitScheduleFile(habit.Label2->Caption(), &habit.Editor.rawLines));
}

void sr001::Header_Click(int column) {
    Form12& habit = rt::form<Form12>();
    if (column == 6) habit.Editor.SetListBackColor(ScheduleEntryEditor::WindowColor());
    // Header "水" gives the caption "水曜日", which LoadHabitList uses to pick the file.
    habit.Label2->SetCaption(Headers(column)->Caption() + QStringLiteral("曜日"));
    LoadHabitList();
    // The habitual window opens 300 twips right of and below the book's top-left corner.
    habit.Move(Left() + 300, Top() + 300);
    habit.Show();
    // Only Friday's header empties the boxes and hides the details, and only Saturday's resets the
    // list colour and disables saving.
    if (column == 5) {
        habit.Editor.ClearEntryBoxes();
        habit.Editor.SetDetailsVisible(false);
    }
    if (column == 6) habit.Command6->SetEnabled(false);
}

// Closing always goes ahead: the book comes back at today's month at its next opening.
void sr001::Form_QueryUnload(int&, int) {
    Editor.SetDetailsVisible(false);
    const QDate d = today();
    ShownYear = d.year();
    ShownMonth = d.month();
    showMonthLabels();
    Label4->SetCaption(QStringLiteral("%1日").arg(d.day()));
    // Stops a read still pending from a recent change of day.
    Timer1.SetEnabled(false);
    // Today's schedule is gathered again, taking in whatever this session saved.
    RebuildTodayScheduleList();
    Form12& habit = rt::form<Form12>();
    habit.Label2->SetCaption(WeekdayName(d));
    habit.Hide();
    rt::unload<Form12>();
    // The closing message is queued only when the book is on screen.
    if (Visible()) QueueMessage(QStringLiteral("0402"));
}
