#include "tools/FolderWindow.h"

#include "tools/FolderView.h"

#include "tools/FileOrganizer.h"
#include "platform/services.h"

File_sub::File_sub() : rt::Form(Border::Tool) {
    setObjectName(QStringLiteral("File_sub"));
    SetCaption(QStringLiteral("フォルダ小窓"));
    // A small tool window without a close box: it goes with the organizer's button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    WebBrowser1 = new FolderView(this);
    WebBrowser1->SetListMode(true);
    WebBrowser1->setFrameShape(QFrame::NoFrame);
    Label1 = new rt::Label(this);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAutoFillBackground(false);
    Label1->Click = [this] { Label1_Click(); };
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setToolTip(QStringLiteral("クリックすると、ファイル整理を表示します。"));
    Move(0, 0, 1590, 1440);
    Form_Resize();
}

// Above every other window, whatever the assistant's own always-on-top option says.
void File_sub::Form_Load() {
    plat::services().topmost->setTopmost(this, true);
}

void File_sub::Form_QueryUnload(int& cancel, int unloadMode) {
    // It has no close box; a close from the window manager must not leave the organizer
    // believing it is open.
    if (unloadMode == rt::FormControlMenu) cancel = 1;
}

void File_sub::resizeEvent(QResizeEvent* e) {
    rt::Form::resizeEvent(e);
    Form_Resize();
}

void File_sub::Form_Resize() {
    const int w = width(), h = height();
    const int l = Label1->fontMetrics().height() + 4;
    WebBrowser1->setGeometry(WebBrowser1->x(), 0, w, h - l > 0 ? h - l : WebBrowser1->height());
    Label1->setGeometry(0, h - l, w, l);
    WebBrowser1->Refresh();
}

void File_sub::Label1_Click() {
    rt::form<Form8>().Show();
}
