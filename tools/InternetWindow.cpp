#include "tools/InternetWindow.h"

#include "core/AssistantWindow.h"
#include "tools/PageSubscription.h"
#include "core/MessageTable.h"
#include "core/WindowStacking.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"
#include "runtime/twips.h"
#include "platform/builtinpictures.h"

#include <QFileInfo>

namespace {

const QString kPlacementFile = QStringLiteral("\\i_sys2.ini");

QImage presetPicture(bool pressed) {
    return builtin::Picture(pressed ? QStringLiteral("preset_page_down.png") : QStringLiteral("preset_page.png"));
}

} // namespace

std::optional<QRect> ReadInternetWindowPlacement(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    auto in = rt::FieldReader::open(path);
    if (!in) return std::nullopt;
    const double top = in->inputNumber(), left = in->inputNumber();
    const double height = in->inputNumber(), width = in->inputNumber();
    if (in->pastEnd() || height < 1 || width < 1) return std::nullopt;
    return QRect(int(left), int(top), int(width), int(height));
}

Form16::Form16() : rt::Form(Border::Sizable), WebBrowser1(*new plat::WebView(this)) {
    setObjectName(QStringLiteral("Form16"));
    SetCaption(QStringLiteral("インターネット窓"));
    // It opens by itself, on the clock: the keyboard stays with the window the user types in
    // (the subscription settings, say, where the page's address is being written).
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    Move(0, 0, 4560, 1965);
    Command4 = new rt::PictureButton(this);
    Command4->Move(0, 15, 1515, 315);
    Command4->SetPictures(presetPicture(false), presetPicture(true));
    Command4->SetToolTipText(QStringLiteral("おすすめのページを開きます"));
    Command4->Action = [this] { WebBrowser1.Navigate(plat::presetHomePage()); };
    Command1 = new rt::CommandButton(this, QStringLiteral("戻る"));
    Command1->Move(1500, 15, 495, 315);
    Command2 = new rt::CommandButton(this, QStringLiteral("進む"));
    Command2->Move(1980, 15, 495, 315);
    Command3 = new rt::CommandButton(this, QStringLiteral("更新"));
    Command3->Move(2460, 15, 555, 315);
    Text1 = new rt::TextBox(this);
    Text1->Move(3000, 15, 1515, 315);
    Text1->SetLocked(true);
    WebBrowser1.Move(60, 360, 4455, 1515);
    Command1->Click = [this] { WebBrowser1.GoBack(); };
    Command2->Click = [this] { WebBrowser1.GoForward(); };
    // "更新" goes back to the subscribed page itself, wherever the user has wandered.
    Command3->Click = [this] { WebBrowser1.Navigate(rt::form<Form17>().Text1->Text()); };
    WebBrowser1.StatusTextChange = [this](const QString& t) { Text1->SetText(t); };
}

bool Form16::buttonRow() const {
    return rt::form<Form17>().Check4->Value() == 1;
}

void Form16::Form_Load() {
    rt::form<Form1>().load_chk_form16->SetText(QStringLiteral("1"));

    const QRect screen = plat::services().screen->screenTwips();
    // Without a placement of its own it opens at its design size in the screen's middle.
    const std::optional<QRect> saved = ReadInternetWindowPlacement(rt::appPath(kPlacementFile));
    const QRect placed = saved.value_or(QRect(screen.left() + (screen.width() - 4560) / 2,
                                              screen.top() + (screen.height() - 1965) / 2, 4560, 1965));
    Move(placed.left(), placed.top(), placed.width(), placed.height());

    WebBrowser1.SetWidth(Width());
    Text1->SetWidth(std::max(0, Width() - Text1->Left()));
    if (buttonRow()) {
        WebBrowser1.SetTop(Text1->Top() + Text1->Height());
        WebBrowser1.SetHeight(std::max(0, Height() - WebBrowser1.Top()));
    } else {
        Command4->SetVisible(false);
        Command1->SetVisible(false);
        Command2->SetVisible(false);
        Command3->SetVisible(false);
        Text1->SetVisible(false);
        WebBrowser1.SetTop(0);
        WebBrowser1.SetHeight(Height());
    }

    // A window that would open where no screen shows it comes back to the middle.
    const bool lost = !QRect(Left(), Top(), Width(), Height()).intersects(screen);
    if (lost) {
        const int w = screen.width() / 5, h = w / 2;
        Move(screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2, w, h);
        Form_Resize();
        QueueMessage(QStringLiteral("0201"));
        QueueMessage(QStringLiteral("0202"));
    }
    // Where the user left it, its corner on the screen, it stays, also over her or reaching
    // past the screen's edge: moved aside, the moved place would be written back at its close
    // and the user's own place lost. A window in the middle by default, or brought back there,
    // stands wherever it is best seen and steps aside for her like the other windows.
    KeepOwnPlace(*this, saved && !lost && screen.contains(QPoint(Left(), Top())));
}

void Form16::Form_Resize() {
    Text1->SetWidth(std::max(0, Width() - Text1->Left()));
    WebBrowser1.SetWidth(Width());
    if (buttonRow())
        WebBrowser1.SetHeight(std::max(0, Height() - (Text1->Top() + Text1->Height())));
    else
        WebBrowser1.SetHeight(Height());
}

void Form16::resizeEvent(QResizeEvent* e) {
    rt::Form::resizeEvent(e);
    if (!isLoadingNow()) Form_Resize();
}

// The user cannot close the page; the close box brings up its settings instead.
void Form16::Form_QueryUnload(int& cancel, int unloadMode) {
    if (unloadMode != rt::FormControlMenu) return;
    rt::form<Form17>().Show();
    cancel = 1;
}

void Form16::Form_Unload(int&) {
    // The placement of the window in its normal state, not maximised or minimised.
    QRect r(Left(), Top(), Width(), Height());
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        const QRect g = normalGeometry();
        if (g.isValid()) r = QRect(rt::toTwips(g.x()), rt::toTwips(g.y()), rt::toTwips(g.width()), rt::toTwips(g.height()));
        setWindowState(Qt::WindowNoState);
    }
    rt::LineWriter w;
    for (int v : {r.top(), r.left(), r.height(), r.width()})
        w.print(rt::Str(v));
    QString error;
    if (!w.save(rt::appPath(kPlacementFile), &error))
        plat::services().messageBoxes->show(
            QStringLiteral("インターネットウィンドウの位置を保存できませんでした。\r\n") + error, plat::mb::Exclamation);
    if (rt::isLoaded<Form1>()) rt::form<Form1>().load_chk_form16->SetText(QStringLiteral("0"));
}
