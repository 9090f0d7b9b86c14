#pragma once
// The simple browser: a web view under a toolbar of ten text buttons, an address box, a
// status line and a busy box, bookmarks kept in "mrk.txt" and a history page "履歴.html"
// to which the visited web pages are added. It is also the help viewer of the tools.

#include "platform/webview.h"
#include "runtime/controls.h"
#include "runtime/form.h"

#include <QList>

// One bookmark: title, address and description.
struct UrlMark {
    QString title, address, description;
    bool operator==(const UrlMark&) const = default;
};

// The bookmark file: one bookmark a line, three comma fields; a line ends at CR LF, LF or CR.
// A line that is not three fields (or holds a NUL) is no bookmark: it is not listed, and the
// changes below keep it in the file byte for byte. A missing file is an empty list.
QList<UrlMark> ReadUrlMarks(const QString& path);
// One line of the bookmark file; a field that holds a comma is quoted so that it comes back
// whole (a double quote cannot be kept inside a field and becomes "'", a line break a blank).
QString UrlMarkLine(const UrlMark& m);
bool WriteUrlMarks(const QString& path, const QList<UrlMark>& marks, QString* error = nullptr);
// The file with the bookmark added as its last line, replaced in one step.
bool AddUrlMark(const QString& path, const UrlMark& mark, QString* error = nullptr);
// The file without one line of each of the bookmarks, every other line byte for byte;
// replaced in one step, and only when a line goes.
bool RemoveUrlMarks(const QString& path, const QList<UrlMark>& marks, QString* error = nullptr);

// The three lines the history page gets for one visit; title and address are written as
// HTML text, so a page title cannot put markup into the history page.
QStringList HistoryLines(const QDateTime& when, const QString& title, const QString& address);
// Whether a title change of the page at address with title is a visit to record.
bool IsRecordedVisit(const QString& address, const QString& title);

class web_form : public rt::Form {
    Q_OBJECT
    Q_CLASSINFO("closesAtExit", "20") // its place in the exit's close order (core/Exit.h)
  public:
    web_form();
    void Form_Load() override;

    // Goes to the browser's home page.
    void GoHome();
    // Shows a page of this machine; a page that is not there shows an empty page.
    void NavigateLocal(const QString& path);

    rt::PictureBox* Picture1; // the toolbar
    rt::Label* Label1;        // the title of the last recorded page
    rt::ControlArray<rt::Label> Label5;
    rt::TextBox* Text2; // the address
    plat::WebView* WebBrowser1 = nullptr;
    rt::TextBox* Text1; // status line
    rt::TextBox* Text3; // busy box
    rt::Frame* Frame1;  // bookmarks
    rt::ListBox* List1;
    rt::TextBox *Text4, *Text5, *Text6; // title, address, description to add
    rt::CommandButton *Command11, *Command8, *Command12;
    // One row per entry of List1, in the same order.
    QList<UrlMark> UrlMarkTable;

    void Label5_Click(int index);
    void Text2_KeyDown(int keyCode);
    void WebBrowser1_TitleChange(const QString& title);
    void WebBrowser1_StatusTextChange(const QString& text);
    void WebBrowser1_CommandStateChange();
    void Command11_Click();
    void Command8_Click();
    void Command12_Click();
    void List1_DblClick();
    void Form_Resize();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void LoadUrlMarks();
    void paintLabels(int hovered);
    void paintToolbar();
};

// Shows one of the shipped help pages ("Help_sr.html") in the simple browser; a page that
// cannot be shown is ignored, so a help button never fails.
void ShowHelpPage(const QString& page);
