#include "address/AddressList.h"

#include "platform/services.h"
#include "runtime/text/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QStackedWidget>
#include <QTextBrowser>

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
    files = new QFileSystemModel(this);
    files->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    folder = new QListView(WebBrowser1);
    folder->setModel(files);
    folder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WebBrowser1->addWidget(page);
    WebBrowser1->addWidget(folder);
    connect(folder, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        QString error;
        if (!plat::services().launcher->open(files->filePath(i), &error))
            plat::services().messageBoxes->show(QStringLiteral("ファイルを開けませんでした。\r\n%1").arg(error),
                                                plat::mb::Exclamation);
    });
    Form_Resize();
}

bool add_list::showsFolder() const { return WebBrowser1->currentWidget() == folder; }

void add_list::Navigate2(const QString& path) {
    location_ = path;
    const QFileInfo info(path);
    if (info.isDir()) {
        folder->setRootIndex(files->setRootPath(path));
        WebBrowser1->setCurrentWidget(folder);
        return;
    }
    // The page is in the system's code page and says nothing of it.
    QFile f(path);
    page->setHtml(f.open(QIODevice::ReadOnly) ? rt::decodeCp932(f.readAll()) : QString());
    WebBrowser1->setCurrentWidget(page);
}

void add_list::Form_Resize() { WebBrowser1->setGeometry(rect()); }

void add_list::resizeEvent(QResizeEvent* e) {
    rt::Form::resizeEvent(e);
    Form_Resize();
}
