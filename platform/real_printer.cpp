// Printing through Qt's printing support. One QPrinter lives as long as the service, so
// the printer and settings chosen in the set-up dialog hold for every later page. It is
// made on first use: making one loads the system's printing libraries, which the start of
// the program does not need.

#include "platform/real.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace plat {
namespace {

class QtPrinter : public Printer {
  public:
    explicit QtPrinter(const QString& pdf) : pdf_(pdf) {}

    bool setUp(QWidget* parent) override {
        QPrintDialog dialog(&printer(), parent);
        dialog.setWindowTitle(QStringLiteral("印刷設定"));
        return dialog.exec() == QDialog::Accepted;
    }

    bool printPage(const QSizeF& pageMm, const std::function<void(QPainter&)>& paint,
                   QString* error) override {
        QPrinter& printer_ = printer();
        if (!pdf_.isEmpty()) {
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setOutputFileName(nextPdfName());
        } else if (printer_.outputFormat() == QPrinter::NativeFormat &&
                   (QPrinterInfo::availablePrinters().isEmpty() || !printer_.isValid())) {
            return fail(error, QStringLiteral("使えるプリンタが見つかりません。"));
        }
        printer_.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
        printer_.setPageOrientation(QPageLayout::Portrait);
        printer_.setFullPage(true);
        QPainter p;
        if (!p.begin(&printer_)) return fail(error, QStringLiteral("プリンタを開始できませんでした。"));
        const double scale = printer_.resolution() / 1440.0;
        p.scale(scale, scale);
        paint(p);
        if (!p.end()) return fail(error, QStringLiteral("印刷できませんでした。"));
        return true;
    }

  private:
    static bool fail(QString* error, const QString& why) {
        if (error) *error = why;
        return false;
    }
    // The first page goes to the named file, later ones beside it as name-2.pdf, name-3.pdf
    // and so on, so a run of cards keeps every card.
    QString nextPdfName() {
        ++jobs_;
        if (jobs_ == 1) return pdf_;
        const QFileInfo info(pdf_);
        return info.dir().filePath(QStringLiteral("%1-%2.%3")
                                       .arg(info.completeBaseName())
                                       .arg(jobs_)
                                       .arg(info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix()));
    }

    QPrinter& printer() {
        if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }

    std::unique_ptr<QPrinter> printer_;
    QString pdf_;
    int jobs_ = 0;
};

} // namespace

std::unique_ptr<Printer> makeRealPrinter() {
    return std::make_unique<QtPrinter>(qEnvironmentVariable("MERROWIN_PRINT_PDF"));
}

std::unique_ptr<Printer> makePdfPrinter(const QString& pdfPath) {
    return std::make_unique<QtPrinter>(pdfPath);
}

} // namespace plat
