/*
 * Keeps the browser's bookmarks in a comma-field text file and its history in an HTML page, both
 * under the installation folder, and builds the browser window that uses them. The bookmark
 * functions work on the file alone. Each change reads the whole file into raw lines paired with
 * their parsed bookmark, edits that list and writes it back in one atomic step, so lines that hold
 * no bookmark keep their bytes. The window reloads its list from disk after every change and keeps
 * UrlMarkTable row for row with List1, and the delete and double-click handlers index into it.
 * Each title change of the web view may add a history entry.
 */
#include "tools/SimpleBrowser.h"

#include "core/WindowStacking.h"
#include "platform/services.h"
#include "runtime/text/apppath.h"
#include "runtime/text/cp932.h"
#include "runtime/text/linefile.h"
#include "runtime/twips.h"
#include "platform/builtinpictures.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace {

// Both names are joined to the installation folder by rt::appPath, so each starts with a
// backslash.
const QString kHistoryPage = QStringLiteral("\\履歴.html");
const QString kUrlMarkFile = QStringLiteral("\\mrk.txt");

// Text as HTML: the four characters that could start markup or end an attribute, and any
// character the page's code page cannot hold as a character reference.
QString htmlText(const QString& s) {
    QString out;
    // Works on whole code points, so a character outside the basic plane gets one reference rather
    // than two surrogate halves.
    for (char32_t c : s.toUcs4()) {
        switch (c) {
        case U'&': out += QLatin1String("&amp;"); continue;
        case U'<': out += QLatin1String("&lt;"); continue;
        case U'>': out += QLatin1String("&gt;"); continue;
        case U'"': out += QLatin1String("&quot;"); continue;
        default: break;
        }
        const QString ch = QString::fromUcs4(&c, 1);
        bool ok = true;
        // The encoded bytes are thrown away; only the ok flag is used, to test whether this one
        // character fits the code page.
        rt::encodeCp932(ch, &ok);
        // A character that fails the test is written as an uppercase hex reference: code point
        // 0x1F600 becomes "&#x1F600;".
        out += ok ? ch : QStringLiteral("&#x") + QString::number(uint(c), 16).toUpper() + QLatin1Char(';');
    }
    return out;
}

const QColor kPressed(250, 50, 50);
const QColor kHovered(50, 250, 50);

void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    // Returns early when the colour is already set, so the many mouse-move calls do not reset the
    // palette each time.
    if (p.color(QPalette::WindowText) == c) return;
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

// ---- bookmarks and history, without the window -----------------------------------------

namespace {

// One line of the bookmark file as it lies on disk, its own line end included, and the
// bookmark it holds when it reads as one.
struct UrlMarkFileLine {
    QByteArray bytes;
    std::optional<UrlMark> mark;
};

// Only space and tab count as blanks around a field.
bool isFieldBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The bookmark of one line: exactly three comma fields, read as the comma-field input reads
// them (blanks around a field dropped, "quoted" fields keep their commas). Anything else is
// no bookmark: a line that is shown with the wrong fields would be written back wrong.
std::optional<UrlMark> parseUrlMarkLine(const QString& line) {
    // A NUL anywhere means the line holds no bookmark.
    if (line.contains(QChar(0))) return std::nullopt;
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype pos = 0;
    // Each pass reads one field starting at pos, then steps over the comma that ends it.
    while (true) {
        while (pos < n && isFieldBlank(line[pos]))
            ++pos;
        // A quoted field runs to the next double quote, and anything after the closing quote up to
        // the comma is skipped. With no closing quote, the field takes the rest of the line. For
        // example, ` "a,b" x,c` gives the fields "a,b" and "c".
        if (pos < n && line[pos] == u'"') {
            const qsizetype start = ++pos;
            while (pos < n && line[pos] != u'"')
                ++pos;
            fields << line.mid(start, pos - start);
            while (pos < n && line[pos] != u',')
                ++pos;
        } else {
            const qsizetype start = pos;
            while (pos < n && line[pos] != u',')
                ++pos;
            // Trailing blanks are cut from an unquoted field.
            qsizetype end = pos;
            while (end > start && isFieldBlank(line[end - 1]))
                --end;
            fields << line.mid(start, end - start);
        }
        // Stops at the end of the line or once a fourth field is read. A trailing comma adds a
        // fourth, empty field, so "t,u,d," is no bookmark; "t,u" has only two fields and is no
        // bookmark either.
        if (pos >= n || fields.size() > 3) break;
        ++pos; // the comma
    }
    if (fields.size() != 3) return std::nullopt;
    return UrlMark{fields[0], fields[1], fields[2]};
}

// The file's lines; a line ends at CR LF, a lone LF or a lone CR. A missing file has none;
// one that cannot be read is an error, so that no rewrite replaces what it could not see.
bool readUrlMarkFile(const QString& path, QList<UrlMarkFileLine>* lines, QString* error) {
    lines->clear();
    QFile f(path);
    // A missing file gives no lines and still counts as success.
    if (!f.exists()) return true;
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    // Checks both the open and the read, so a file that opened but failed part way is also an
    // error.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("ファイル「%1」を読めません: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        // Only the text without its line end is decoded for parsing; the stored bytes keep the
        // end.
        const QString text = rt::decodeCp932(bytes.mid(start, end - start));
        // CR LF counts as one line end, and a lone CR or LF as one byte. For example, "a\r\nb"
        // gives the lines "a\r\n" and "b", the last without an end.
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            end += 2;
        else if (end < n)
            ++end;
        lines->append({bytes.mid(start, end - start), parseUrlMarkLine(text)});
        start = end;
    }
    return true;
}

// Each line keeps its own line end, so joining the lines back gives the file byte for byte.
QByteArray joined(const QList<UrlMarkFileLine>& lines) {
    QByteArray out;
    for (const UrlMarkFileLine& l : lines)
        out += l.bytes;
    return out;
}

} // namespace

QList<UrlMark> ReadUrlMarks(const QString& path) {
    QList<UrlMark> marks;
    QList<UrlMarkFileLine> lines;
    // The result is ignored; lines was cleared first, so a file that cannot be read lists no
    // bookmarks.
    readUrlMarkFile(path, &lines, nullptr);
    for (const UrlMarkFileLine& l : lines)
        if (l.mark) marks.append(*l.mark);
    return marks;
}

QString UrlMarkLine(const UrlMark& m) {
    const auto field = [](QString f) {
        // A title such as `say "hi"` is written as `say 'hi'`.
        f.replace(QLatin1Char('"'), QLatin1Char('\''));
        // A line end inside a field would cut the bookmark in two.
        f.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Blanks at either end would be trimmed on reading, a comma would split the field.
        if (f.contains(QLatin1Char(',')) || f != f.trimmed()) return QLatin1Char('"') + f + QLatin1Char('"');
        return f;
    };
    return field(m.title) + QLatin1Char(',') + field(m.address) + QLatin1Char(',') + field(m.description);
}

bool WriteUrlMarks(const QString& path, const QList<UrlMark>& marks, QString* error) {
    // Unlike AddUrlMark and RemoveUrlMarks, this builds the file only from marks, so lines that
    // hold no bookmark are not carried over.
    rt::LineWriter w;
    for (const UrlMark& m : marks)
        w.print(UrlMarkLine(m));
    return w.save(path, error);
}

bool AddUrlMark(const QString& path, const UrlMark& mark, QString* error) {
    bool ok = true;
    QString bad;
    // Encodes before touching the file, so a character the code page cannot hold fails the add
    // with bad naming what encodeCp932 reported.
    const QByteArray line = rt::encodeCp932(UrlMarkLine(mark), &ok, &bad);
    if (!ok) {
        if (error)
            *error = QStringLiteral("ファイル「%1」に保存できない文字があります: %2").arg(QDir::toNativeSeparators(path), bad);
        return false;
    }
    QList<UrlMarkFileLine> lines;
    // A file that cannot be read stops the add, so the rewrite never drops lines it could not see.
    if (!readUrlMarkFile(path, &lines, error)) return false;
    QByteArray bytes = joined(lines);
    // A last line cut off without its line end (a save that was stopped) stays a line of its own.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r')) bytes += "\r\n";
    // The new bookmark always ends with CR LF.
    return rt::writeBytesAtomic(path, bytes + line + "\r\n", error);
}

bool RemoveUrlMarks(const QString& path, const QList<UrlMark>& marks, QString* error) {
    QList<UrlMarkFileLine> lines;
    if (!readUrlMarkFile(path, &lines, error)) return false;
    bool removed = false;
    // Each mark removes at most one line, the first match. If the file holds the same bookmark
    // twice, ticking it once removes only the first copy.
    for (const UrlMark& m : marks) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].mark && *lines[i].mark == m) {
                lines.removeAt(i);
                removed = true;
                break;
            }
        }
    }
    // When nothing matched, the file is not rewritten.
    if (!removed) return true;
    return rt::writeBytesAtomic(path, joined(lines), error);
}

bool IsRecordedVisit(const QString& address, const QString& title) {
    // The prefixes are compared case-sensitively, and "https:" does not start with "http:", so
    // https pages are not recorded.
    const bool web = address.startsWith(QLatin1String("ftp:")) || address.startsWith(QLatin1String("http:"));
    // A title that is itself an http: or ftp: address is skipped.
    const bool titledByAddress = title.startsWith(QLatin1String("http:")) || title.startsWith(QLatin1String("ftp:"));
    return web && !titledByAddress;
}

QStringList HistoryLines(const QDateTime& when, const QString& title, const QString& address) {
    // The address is escaped once and used as both the link target and the link text.
    const QString a = htmlText(address);
    // One table row: the date as month-day-year and the time, separated by full-width spaces, then
    // the title in 『』, then the link.
    return {QStringLiteral("<table><tr><td nowrap>"),
            when.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral("　") + when.toString(QStringLiteral("HH:mm:ss")) +
                QStringLiteral("　『") + htmlText(title) + QStringLiteral("』　") + QStringLiteral("<a href=") + a +
                QLatin1Char('>') + a + QStringLiteral("</a>"),
            QStringLiteral("</td></tr></table>")};
}

// ---- the window -----------------------------------------------------------------------

web_form::web_form() : rt::Form(Border::Sizable) {
    setObjectName(QStringLiteral("web_form"));
    SetCaption(QStringLiteral("簡易ブラウザ"));
    // Centres the 8310 by 6030 twips window on the screen.
    const QRect screen = plat::services().screen->screenTwips();
    Move(screen.left() + (screen.width() - 8310) / 2, screen.top() + (screen.height() - 6030) / 2, 8310, 6030);

    Picture1 = new rt::PictureBox(this);
    Picture1->Move(0, 0, 8295, 1455);
    paintToolbar();
    Label1 = new rt::Label(Picture1);
    Label1->Move(120, 120, 6135, 255);
    const QStringList captions{QStringLiteral("戻る"), QStringLiteral("進む"), QStringLiteral("ホーム"),
                               QStringLiteral("更新"), QStringLiteral("中止"), QStringLiteral("マーク"),
                               QStringLiteral("登録"), QStringLiteral("履歴"), QStringLiteral("clear"),
                               QStringLiteral("△")};
    // The first nine labels sit in a row 735 twips apart (label 8 at 120 + 735 * 8 = 6000). The
    // tenth is a full-width strip under the address box that folds the toolbar.
    for (int i = 0; i < 10; ++i) {
        auto* l = new rt::Label(Picture1, captions[i]);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setMouseTracking(true);
        // Every label goes through eventFilter for the hover colour.
        l->installEventFilter(this);
        if (i < 9)
            l->Move(120 + 735 * i, 540, 735, 255);
        else
            l->Move(0, 1260, 8295, 255);
        l->MouseDown = [l](int, int, double, double) { setTextColour(l, kPressed); };
        l->MouseUp = [l](int, int, double, double) { setTextColour(l, Qt::black); };
        l->Click = [this, i] { Label5_Click(i); };
        Label5.add(l);
    }
    Text2 = new rt::TextBox(Picture1);
    Text2->Move(120, 960, 6255, 195);
    Text2->lineEdit()->setFrame(false);
    Text2->SetText(QStringLiteral("http://"));
    // Enter in the address box goes through Text2_KeyDown as key code 13.
    connect(Text2->lineEdit(), &QLineEdit::returnPressed, this, [this] { Text2_KeyDown(13); });
    Picture1->setMouseTracking(true);
    // The toolbar, the address box and the bookmark frame are watched too, so moving onto them
    // clears the highlight.
    Picture1->installEventFilter(this);
    Text2->lineEdit()->setMouseTracking(true);
    Text2->lineEdit()->installEventFilter(this);

    WebBrowser1 = new plat::WebView(this);
    WebBrowser1->Move(0, 1440, 8235, 4335);
    WebBrowser1->TitleChange = [this](const QString& t) { WebBrowser1_TitleChange(t); };
    WebBrowser1->StatusTextChange = [this](const QString& t) { WebBrowser1_StatusTextChange(t); };
    WebBrowser1->CommandStateChange = [this] { WebBrowser1_CommandStateChange(); };

    Text1 = new rt::TextBox(this);
    Text1->Move(0, 5760, 7215, 270);
    Text1->SetText(QStringLiteral("ｽﾃｰﾀｽ："));
    Text1->SetLocked(true);
    Text3 = new rt::TextBox(this);
    Text3->Move(7320, 5760, 975, 270);
    Text3->SetText(QStringLiteral("stop"));
    Text3->SetLocked(true);

    Frame1 = new rt::Frame(this, QStringLiteral("ＵＲＬマーク"));
    Frame1->Move(0, 1455, 7575, 4035);
    Frame1->setAutoFillBackground(true);
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);
    List1 = new rt::ListBox(Frame1);
    List1->Move(240, 300, 7095, 2370);
    List1->DblClick = [this] { List1_DblClick(); };
    const QStringList addCaptions{QStringLiteral("タイトル"), QStringLiteral("ＵＲＬアドレス"),
                                  QStringLiteral("このアドレスの説明")};
    rt::TextBox** adds[] = {&Text4, &Text5, &Text6};
    // The three caption and box rows stand 390 twips apart.
    for (int i = 0; i < 3; ++i) {
        auto* caption = new rt::Label(Frame1, addCaptions[i]);
        caption->Move(240, 2820 + 390 * i, 1800, 255);
        *adds[i] = new rt::TextBox(Frame1);
        (*adds[i])->Move(2040, 2790 + 390 * i, 3600, 315);
    }
    Text5->SetText(QStringLiteral("http://"));
    Command11 = new rt::CommandButton(Frame1, QStringLiteral("登録"));
    Command11->Move(5880, 2760, 1455, 375);
    Command8 = new rt::CommandButton(Frame1, QStringLiteral("削除"));
    Command8->Move(5880, 3150, 1455, 375);
    Command12 = new rt::CommandButton(Frame1, QStringLiteral("閉じる"));
    Command12->Move(5880, 3540, 1455, 375);
    Command11->Click = [this] { Command11_Click(); };
    Command8->Click = [this] { Command8_Click(); };
    Command12->Click = [this] { Command12_Click(); };
    // The bookmark frame stays hidden until the mark or register label opens it.
    Frame1->SetVisible(false);
}

// The browser opens on the history page.
void web_form::Form_Load() {
    NavigateLocal(rt::appPath(kHistoryPage));
}

void web_form::GoHome() {
    WebBrowser1->GoHome();
}

void web_form::NavigateLocal(const QString& path) {
    // A path that is not a file navigates to an empty address.
    WebBrowser1->Navigate(QFileInfo(path).isFile() ? path : QString());
}

void web_form::Label5_Click(int index) {
    switch (index) {
    case 0: WebBrowser1->GoBack(); break;
    case 1: WebBrowser1->GoForward(); break;
    case 2: WebBrowser1->GoHome(); break;
    case 3:
        // The address box's page, loaded afresh.
        WebBrowser1->Navigate(Text2->Text());
        WebBrowser1->Refresh();
        break;
    case 4: WebBrowser1->Stop(); break;
    case 5: LoadUrlMarks(); break;
    case 6:
        // The title is taken from Label1, the last recorded title, which may not be the current
        // page's.
        Text4->SetText(Label1->Caption());
        Text5->SetText(Text2->Text());
        Text6->SetText(QString());
        Frame1->SetVisible(true);
        Frame1->raise();
        break;
    case 7: NavigateLocal(rt::appPath(kHistoryPage)); break;
    case 8: {
        QString error;
        // Clearing replaces the history page with an empty file.
        if (!rt::writeTextFileAtomic(rt::appPath(kHistoryPage), QString(), &error))
            plat::services().messageBoxes->show(QStringLiteral("履歴を消せませんでした。\r\n") + error, plat::mb::Exclamation);
        break;
    }
    case 9: {
        // Folding moves the toolbar up by the bottom of the address box, 960 + 195 = 1155 twips.
        // Of its 1455 twips only the last 300 stay in view, and those hold label 9 at 1260. The
        // web view then starts at -1155 + 1455 = 300.
        const bool unfolded = Picture1->Top() == 0;
        Picture1->SetTop(unfolded ? -(Text2->Top() + Text2->Height()) : 0);
        Label5(9)->SetCaption(unfolded ? QStringLiteral("▽") : QStringLiteral("△"));
        WebBrowser1->SetTop(Picture1->Top() + Picture1->Height());
        WebBrowser1->SetHeight(Height() - Text1->Height() - WebBrowser1->Top());
        break;
    }
    default: break;
    }
}

void web_form::Text2_KeyDown(int keyCode) {
    if (keyCode != 13) return;
    WebBrowser1->Navigate(QString());
    WebBrowser1->Navigate(Text2->Text());
}

void web_form::WebBrowser1_TitleChange(const QString& title) {
    // The address box follows the view's location on every title change, recorded or not.
    const QString address = WebBrowser1->LocationURL();
    Text2->SetText(address);
    if (!IsRecordedVisit(address, title)) return;
    rt::LineWriter w;
    for (const QString& line : HistoryLines(plat::services().clock->now(), title, address))
        w.print(line);
    // The history is a convenience: a visit that cannot be written is not worth a box.
    if (!w.append(rt::appPath(kHistoryPage))) qWarning("the history page could not be written");
    // Reached only for recorded visits, so Label1 keeps the last recorded title.
    Label1->SetCaption(title);
}

void web_form::WebBrowser1_StatusTextChange(const QString& text) {
    Text1->SetText(text);
}

void web_form::WebBrowser1_CommandStateChange() {
    Text3->SetText(WebBrowser1->Busy() ? QStringLiteral("Access") : QStringLiteral("Stop"));
}

// The list always shows the file as it is on disk, so a change never starts from a stale list.
void web_form::LoadUrlMarks() {
    List1->Clear();
    // The table is replaced together with the list rows, so row i of List1 is always
    // UrlMarkTable[i].
    UrlMarkTable = ReadUrlMarks(rt::appPath(kUrlMarkFile));
    for (const UrlMark& m : UrlMarkTable) {
        // Each row shows the three fields joined by slashes.
        List1->AddItem(m.title + QLatin1Char('/') + m.address + QLatin1Char('/') + m.description);
        QListWidgetItem* item = List1->item(List1->count() - 1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Frame1->SetVisible(true);
    Frame1->raise();
}

void web_form::Command11_Click() {
    QString error;
    if (!AddUrlMark(rt::appPath(kUrlMarkFile), UrlMark{Text4->Text(), Text5->Text(), Text6->Text()}, &error)) {
        plat::services().messageBoxes->show(QStringLiteral("ブックマークを登録できませんでした。\r\n") + error,
                                            plat::mb::Exclamation);
        return;
    }
    LoadUrlMarks();
}

void web_form::Command8_Click() {
    QList<UrlMark> ticked;
    // Bounded by both sizes, so a list and table that differ cannot index past either.
    for (int i = 0; i < List1->count() && i < UrlMarkTable.size(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked) ticked.append(UrlMarkTable[i]);
    QString error;
    // With nothing ticked, RemoveUrlMarks writes nothing, and the list is still reloaded.
    if (!RemoveUrlMarks(rt::appPath(kUrlMarkFile), ticked, &error)) {
        plat::services().messageBoxes->show(QStringLiteral("ブックマークを削除できませんでした。\r\n") + error,
                                            plat::mb::Exclamation);
        return;
    }
    LoadUrlMarks();
}

void web_form::Command12_Click() {
    Frame1->SetVisible(false);
}

void web_form::List1_DblClick() {
    const int i = List1->ListIndex();
    // With no row selected the index is -1, and nothing happens.
    if (i < 0 || i >= UrlMarkTable.size()) return;
    WebBrowser1->Navigate(UrlMarkTable[i].address);
}

void web_form::Form_Resize() {
    const int inner = Height() - Text1->Height() - WebBrowser1->Top();
    // A window too short to leave the web view more than one twip is not relaid.
    if (inner <= 1) return;
    WebBrowser1->Move(WebBrowser1->Left(), WebBrowser1->Top(), Width(), inner);
    Text1->SetTop(Height() - Text1->Height());
    // 150 twips are kept free to the right of each of the two boxes.
    Text1->SetWidth(Width() - Text3->Width() - 150);
    Text3->SetTop(Height() - Text3->Height());
    Text3->SetLeft(Width() - Text3->Width() - 150);
    Text2->SetWidth(Width() - 2 * Text2->Left());
    Label5(9)->SetWidth(Width());
    Picture1->SetWidth(Width());
    paintToolbar();
}

// The toolbar's picture at the toolbar's width: its plain left part stretched, the globe
// kept at the right end.
void web_form::paintToolbar() {
    // The source picture is decoded once and shared by every call.
    static const QImage source = builtin::Picture(QStringLiteral("browser_toolbar.png"));
    // The width is at least one pixel. Nothing is redrawn when the source is missing or the
    // picture is already this size, so a resize that keeps the width costs nothing.
    const int w = std::max(1, rt::toPixels(Picture1->Width())), h = rt::toPixels(Picture1->Height());
    if (source.isNull() || Picture1->Picture().size() == QSize(w, h)) return;
    QImage bar(w, h, QImage::Format_RGB32);
    QPainter p(&bar);
    // The leftmost 32 pixel columns are stretched over the whole width; the globe's 110 columns
    // are then drawn over the right end.
    p.drawImage(QRect(0, 0, w, h), source, QRect(0, 0, 32, source.height()));
    const int globe = 110;
    p.drawImage(QRect(w - globe, 0, globe, h), source, QRect(source.width() - globe, 0, globe, source.height()));
    p.end();
    Picture1->SetPicture(bar);
}

void web_form::resizeEvent(QResizeEvent* e) {
    rt::Form::resizeEvent(e);
    // Move in the constructor resizes the window before WebBrowser1 exists, and the null check
    // skips that early call.
    if (WebBrowser1) Form_Resize();
}

void web_form::paintLabels(int hovered) {
    for (int i = 0; i < Label5.size(); ++i)
        setTextColour(Label5(i), i == hovered ? kHovered : QColor(Qt::black));
}

// Hover colours: the label under the mouse lights up; the toolbar, the address box and the
// bookmark frame put every label back to black.
bool web_form::eventFilter(QObject* watched, QEvent* e) {
    // Works only while the left button is up, so a pressed label keeps its red during the press.
    if (e->type() == QEvent::MouseMove && !(static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
        int hovered = -1;
        // hovered stays -1 when the watched object is not a label, so every label turns black.
        for (int i = 0; i < Label5.size(); ++i)
            if (watched == Label5(i)) hovered = i;
        paintLabels(hovered);
        // A label's move ends here: passed on to the toolbar under it, it would undo the light.
        if (hovered >= 0) return true;
    }
    return rt::Form::eventFilter(watched, e);
}

void ShowHelpPage(const QString& page) {
    // The browser window is shown on the help page under the help folder; a missing page shows an
    // empty page through NavigateLocal.
    web_form& browser = rt::form<web_form>();
    browser.NavigateLocal(rt::appPath(QStringLiteral("\\Merrowinヘルプ\\") + page));
    browser.Show();
    // Already open somewhere under the window asking for help: it comes up to be read.
    StandAboveOurWindows(&browser);
}
