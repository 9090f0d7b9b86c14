/*
 * Shows the exported list again in one window that switches between three stacked views: a text
 * browser, a table sheet, and the file list of a folder. Navigate2 chooses the view. A folder goes
 * to the file list. A file is read as code page 932 and passed to ParseListPage; when that yields
 * rows, the sheet shows them through ListPageModel, and otherwise the browser renders the page as
 * HTML. ParseListPage looks for the row and cell tags the export writes, and pageText undoes the
 * export's escaping, so a cell reads back as the text that was exported.
 */
#include "address/AddressList.h"

#include "platform/services.h"
#include "runtime/text/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The text of a stretch of page: tags dropped, the four escaped characters put back.
QString pageText(QStringView s) {
    // Everything from a "<" up to the next ">" is skipped, and a "<" with no ">" ends the text
    // there. Only the four escapes the export writes are decoded, and any other "&" stays literal.
    // Line breaks are dropped, so "<font size=1>a&amp;b</font>\r\n" gives "a&b".
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'<') {
            const qsizetype end = s.indexOf(u'>', i);
            if (end < 0) break;
            i = end;
        } else if (c == u'&') {
            static const struct {
                const char16_t* name;
                QChar ch;
            } entities[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};
            bool done = false;
            for (const auto& e : entities) {
                const QStringView name(e.name);
                if (s.mid(i).startsWith(name)) {
                    out += e.ch;
                    // Leaves i on the escape's last character, and the loop's increment steps past
                    // it.
                    i += name.size() - 1;
                    done = true;
                    break;
                }
            }
            if (!done) out += c;
        } else if (c != u'\r' && c != u'\n') {
            out += c;
        }
    }
    return out;
}

} // namespace

// The text before the first "<table" becomes the title. Each "<tr>" up to its "</tr>" becomes one
// row, in page order, with the header row first. A row with no cells gives an empty list. A row or
// cell with no closing tag makes the whole result empty and not ok.
ListPageTable ParseListPage(const QString& html) {
    ListPageTable t;
    const QStringView page(html);
    const qsizetype table = page.indexOf(u"<table", 0, Qt::CaseInsensitive);
    if (table < 0) return t;
    t.title = pageText(page.left(table)).trimmed();
    qsizetype at = table;
    for (;;) {
        const qsizetype row = page.indexOf(u"<tr>", at, Qt::CaseInsensitive);
        if (row < 0) break;
        const qsizetype rowEnd = page.indexOf(u"</tr>", row, Qt::CaseInsensitive);
        if (rowEnd < 0) return {};
        QStringList cells;
        std::vector<bool> centred;
        qsizetype c = row;
        for (;;) {
            const qsizetype cell = page.indexOf(u"<td", c, Qt::CaseInsensitive);
            // A cell found past this row's end belongs to the next row.
            if (cell < 0 || cell > rowEnd) break;
            const qsizetype open = page.indexOf(u'>', cell);
            const qsizetype cellEnd = page.indexOf(u"</td>", cell, Qt::CaseInsensitive);
            if (open < 0 || cellEnd < 0 || cellEnd > rowEnd) return {};
            // The cell's content starts after the ">" of its opening tag, whatever attributes it
            // has. It counts as centred when it begins with "<center>", as cell() writes for
            // centred columns.
            const QStringView inner = page.mid(open + 1, cellEnd - open - 1);
            cells << pageText(inner);
            centred.push_back(inner.startsWith(u"<center>", Qt::CaseInsensitive));
            // Five is the length of "</td>", and of "</tr>" below, so the search resumes just past
            // the closing tag.
            c = cellEnd + 5;
        }
        t.rows.push_back(cells);
        t.centred.push_back(std::move(centred));
        at = rowEnd + 5;
    }
    t.ok = !t.rows.empty();
    return t;
}

// columns_ is set to the widest row, so the view reserves that many columns. data() returns
// nothing for cells past a shorter row's end.
void ListPageModel::setTable(ListPageTable t) {
    beginResetModel();
    table_ = std::move(t);
    columns_ = 0;
    for (const QStringList& r : table_.rows) columns_ = std::max(columns_, int(r.size()));
    endResetModel();
}

int ListPageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(table_.rows.size());
}

int ListPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ListPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const size_t r = size_t(index.row());
    const int c = index.column();
    if (r >= table_.rows.size() || c >= table_.rows[r].size()) return {};
    if (role == Qt::DisplayRole) return table_.rows[r].at(c);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignVCenter | (table_.centred[r][size_t(c)] ? Qt::AlignHCenter : Qt::AlignLeft)));
    return {};
}

// The window is 9780 by 6600 twips, centred on the screen and pinned to the top left corner when
// the screen is smaller.
add_list::add_list() : rt::Form(Border::Sizable) {
    setObjectName(QStringLiteral("add_list"));
    SetCaption(QStringLiteral("アドレス管理　一覧"));
    const QRect screen = plat::services().screen->screenTwips();
    const int w = 9780, h = 6600;
    Move(std::max(0, (screen.width() - w) / 2), std::max(0, (screen.height() - h) / 2), w, h);

    WebBrowser1 = new QStackedWidget(this);
    page = new QTextBrowser(WebBrowser1);
    // Local pages only: links never leave for the network.
    page->setOpenLinks(false);

    // The list page as a white sheet: its title, then the table in the page's small print,
    // drawn a screen at a time.
    sheet = new QWidget(WebBrowser1);
    sheet->setAutoFillBackground(true);
    QPalette white = sheet->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    sheet->setPalette(white);
    auto* lay = new QVBoxLayout(sheet);
    lay->setContentsMargins(8, 8, 0, 0);
    sheetTitle = new QLabel(sheet);
    sheetTitle->setTextFormat(Qt::PlainText);
    lay->addWidget(sheetTitle);
    sheetTable = new QTableView(sheet);
    sheetRows = new ListPageModel(this);
    sheetTable->setModel(sheetRows);
    sheetTable->setFrameShape(QFrame::NoFrame);
    sheetTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sheetTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sheetTable->setWordWrap(false);
    sheetTable->horizontalHeader()->hide();
    sheetTable->verticalHeader()->hide();
    QFont small = sheetTable->font();
    // The table is drawn at 0.8 times its default font size.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    sheetTable->setFont(small);
    // Column widths and row heights from the rows near the top and the font, not from
    // measuring every record.
    sheetTable->horizontalHeader()->setResizeContentsPrecision(200);
    sheetTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height (font line height plus 6 pixels) keeps the view from measuring each row.
    sheetTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 6);
    lay->addWidget(sheetTable, 1);

    files = new QFileSystemModel(this);
    // Lists only files, with no subfolders and no dot entries.
    files->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    folder = new QListView(WebBrowser1);
    folder->setModel(files);
    folder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WebBrowser1->addWidget(page);
    WebBrowser1->addWidget(sheet);
    WebBrowser1->addWidget(folder);
    // Opens the double-clicked file with the platform launcher and shows the launcher's reason
    // when it fails.
    connect(folder, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        QString error;
        if (!plat::services().launcher->open(files->filePath(i), &error))
            plat::services().messageBoxes->show(QStringLiteral("ファイルを開けませんでした。\r\n%1").arg(error),
                                                plat::mb::Exclamation);
    });
    Form_Resize();
}

bool add_list::showsFolder() const { return WebBrowser1->currentWidget() == folder; }

// The sheet is flattened into the title, then one line per row with cells joined by tabs. Every
// other view reads the text browser.
QString add_list::pageText() const {
    if (WebBrowser1->currentWidget() != sheet) return page->toPlainText();
    QString text = sheetTitle->text();
    for (int r = 0; r < sheetRows->rowCount(); ++r) {
        text += u'\n';
        for (int c = 0; c < sheetRows->columnCount(); ++c)
            text += (c ? QStringLiteral("\t") : QString()) + sheetRows->index(r, c).data().toString();
    }
    return text;
}

void add_list::Navigate2(const QString& path) {
    // Recorded before anything else, so location() gives the last path asked for even when the
    // file could not be read.
    location_ = path;
    const QFileInfo info(path);
    if (info.isDir()) {
        folder->setRootIndex(files->setRootPath(path));
        WebBrowser1->setCurrentWidget(folder);
        return;
    }
    // The page is in the system's code page and says nothing of it.
    QFile f(path);
    // A file that will not open gives an empty page, which has no table and so goes to the text
    // browser.
    const QString html = f.open(QIODevice::ReadOnly) ? rt::decodeCp932(f.readAll()) : QString();
    ListPageTable table = ParseListPage(html);
    if (table.ok) {
        // A page laid out whole takes seconds for thousands of rows: the table view lays
        // out only what is on screen.
        page->clear();
        // The title is taken before the table is moved into the model.
        sheetTitle->setText(table.title);
        sheetTitle->setVisible(!table.title.isEmpty());
        sheetRows->setTable(std::move(table));
        // Columns are sized only after the model reset, when the new rows exist.
        sheetTable->resizeColumnsToContents();
        sheetTable->scrollToTop();
        WebBrowser1->setCurrentWidget(sheet);
        return;
    }
    // Emptying the model drops the previous list's rows while the browser is shown.
    sheetRows->setTable({});
    page->setHtml(html);
    WebBrowser1->setCurrentWidget(page);
}

// The stack fills the whole client area. It is called from the constructor and on every resize.
void add_list::Form_Resize() { WebBrowser1->setGeometry(rect()); }

void add_list::resizeEvent(QResizeEvent* e) {
    // The base form handles the event first, and the stack is refitted afterwards.
    rt::Form::resizeEvent(e);
    Form_Resize();
}
