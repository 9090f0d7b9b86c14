/*
 * Reads and writes com.ini as three lines (the port, then tone and pulse as "True" or "False") and
 * runs the line settings window. Loading places the window on the screen's work area and fills the
 * port label and option buttons from the file. Unloading writes the label's text and both option
 * values back, with a message box if saving fails. The scroll bar keeps the port label in step,
 * and Port() reads the label rather than the scroll bar.
 */
#include "address/LineSettings.h"

#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/services.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFont>

namespace {

QString LineSettingsPath() { return QDir(AppFolder()).filePath(QStringLiteral("com.ini")); }

// "True" or "False" in any case; anything else is no Boolean.
std::optional<bool> booleanText(const QString& s) {
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

} // namespace

LineSettings ReadLineSettings(const QString& path) {
    auto reader = rt::FieldReader::open(path);
    // A file that cannot be opened reads as the defaults: port 1 on a tone line.
    if (!reader) return {};
    const QString portLine = reader->lineInput().trimmed();
    const auto tone = booleanText(reader->lineInput());
    const auto pulse = booleanText(reader->lineInput());
    bool isNumber = false;
    const int port = portLine.toInt(&isNumber);
    // All three lines are read before anything is checked. One bad value, such as a port of "17"
    // or a line reading "Yes", turns the whole file into the defaults, not just that value.
    if (reader->pastEnd() || !isNumber || port < 1 || port > 16 || !tone || !pulse) return {};
    return {port, *tone, *pulse};
}

bool WriteLineSettings(const QString& path, const QString& portText, bool tone, bool pulse, QString* error) {
    rt::LineWriter w;
    // The port is written as the label's text, unchecked; ReadLineSettings rejects it later if it
    // is not a whole number from 1 to 16.
    w.print(portText);
    w.print(tone ? QStringLiteral("True") : QStringLiteral("False"));
    w.print(pulse ? QStringLiteral("True") : QStringLiteral("False"));
    return w.save(path, error);
}

Form18::Form18() : rt::Form(Border::Dialog) {
    setObjectName(QStringLiteral("Form18"));
    SetCaption(QStringLiteral("回線設定"));
    Move(0, 0, 4680, 2760);
    const QFont font(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    setFont(font);
    setWindowFlag(Qt::WindowCloseButtonHint, true);

    Label4 = new rt::Label(this, QStringLiteral("モデムの接続されているＣＯＭポートを指定してください。"));
    Label4->Move(2400, 180, 2160, 720);
    Label4->setWordWrap(true);
    Label2 = new rt::Label(this, QStringLiteral("CommPort"));
    Label2->Move(120, 405, 960, 255);
    Label1 = new rt::Label(this, QStringLiteral("1"));
    Label1->Move(1140, 360, 615, 315);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAutoFillBackground(true);
    QPalette white = Label1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(white);
    Label1->setContentsMargins(0, 0, 4, 0);
    VScroll1 = new rt::ScrollBar(this, Qt::Vertical);
    VScroll1->Move(1800, 360, 495, 315);
    VScroll1->SetMin(1);
    VScroll1->SetMax(16);
    VScroll1->SetValue(1);

    Label3 = new rt::Label(this, QStringLiteral("回線の種類"));
    Label3->Move(240, 960, 1500, 255);
    Option1.add(new rt::OptionButton(this, QStringLiteral("トーン回線　（プッシュ回線）")));
    Option1(0)->Move(480, 1230, 3000, 285);
    Option1.add(new rt::OptionButton(this, QStringLiteral("パルス回線")));
    Option1(1)->Move(480, 1530, 3000, 285);
    Command1 = new rt::CommandButton(this, QStringLiteral("閉じる"));
    Command1->Move(3360, 1290, 1095, 375);

    Label5 = new rt::Label(this, QStringLiteral("注意：電話機能は、モデムと同じ回線に電話機が接続されていなければ、使用できません。"));
    Label5->Move(240, 1890, 4200, 450);
    Label5->setWordWrap(true);
    QPalette red = Label5->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    Label5->setPalette(red);

    VScroll1->Change = [this] { VScroll1_Change(); };
    Command1->Click = [this] { Command1_Click(); };
}

void Form18::Form_Load() {
    const QRect work = plat::services().screen->workAreaTwips();
    // Centred across and a third of the way down. For example, a work area 15360 wide with the
    // window's 4680 puts its left edge at (15360 - 4680) / 2 = 5340.
    Move(work.left() + (work.width() - Width()) / 2, work.top() + (work.height() - Height()) / 3);
    const LineSettings s = ReadLineSettings(LineSettingsPath());
    Label1->SetCaption(QString::number(s.port));
    // One chosen button clears the other: two "True" lines leave the pulse line chosen.
    if (s.tone) Option1(0)->SetValue(true);
    if (s.pulse) Option1(1)->SetValue(true);
    // The scroll bar takes its value from the label, so both show the port read from the file.
    VScroll1->SetValue(Port());
}

void Form18::Form_Unload(int& cancel) {
    (void)cancel;
    QString error;
    // Both option values are written separately, so the file keeps whichever buttons were on when
    // the window closed.
    if (!WriteLineSettings(LineSettingsPath(), Label1->Caption(), Option1(0)->Value(), Option1(1)->Value(), &error))
        plat::services().messageBoxes->show(QStringLiteral("回線設定を保存できませんでした。\r\n") + error,
                                            plat::mb::Exclamation);
}

void Form18::VScroll1_Change() { Label1->SetCaption(QString::number(VScroll1->Value())); }

void Form18::Command1_Click() {
    // Message 0101 is queued with the port text before the unload, and the unload then writes
    // com.ini.
    QueueMessage(QStringLiteral("0101"), {Label1->Caption()});
    rt::unload<Form18>();
}

// rt::Val reads the caption as a number, which is then cut to a whole number.
int Form18::Port() const { return int(rt::Val(Label1->Caption())); }
