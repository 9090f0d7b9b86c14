// Printing through Qt's printing support. One QPrinter lives as long as the service, so
// the printer and settings chosen in the set-up dialog hold for every later page. It is
// made on first use: making one loads the system's printing libraries, which the start of
// the program does not need.

#include "platform/real.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>
#include <memory>

namespace plat {
namespace {

// The first page goes to the named file, later ones beside it as name-2.pdf, name-3.pdf and
// so on, so a run of cards keeps every card.
QString numberedPdfName(const QString& first, int job) {
    if (job <= 1) return first;
    const QFileInfo info(first);
    return info.dir().filePath(QStringLiteral("%1-%2.%3")
                                   .arg(info.completeBaseName())
                                   .arg(job)
                                   .arg(info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix()));
}

// The next file of the numbered row after the last one used that is not there yet: a page
// never replaces a file, so a later run or test print keeps the cards printed before it.
QString nextFreePdfName(const QString& first, int& job) {
    QString name;
    do
        name = numberedPdfName(first, ++job);
    while (QFileInfo::exists(name) || QFileInfo(name).isSymLink());
    return name;
}

// A page that replaces a file is written first beside it under a hidden name of the form
// every save of ours gives its temporary file (".name.merrowin-tmp-" and six letters), so
// that one left by a print that was killed half-way is known for ours and cleared.
const QLatin1String LeftoverMark(".merrowin-tmp-");

QString leftoverTemplate(const QString& file) {
    const QFileInfo info(file);
    return info.dir().filePath(u'.' + info.fileName() + LeftoverMark + QStringLiteral("XXXXXX"));
}

// Clears, beside the file, what such pages of it left behind; only plain files of exactly
// that form, never a link or a file of the user's.
void removeLeftovers(const QString& file) {
    const QFileInfo info(file);
    const QDir dir = info.dir();
    const QString prefix = u'.' + info.fileName() + LeftoverMark;
    const QStringList names = dir.entryList({QStringLiteral("*") + LeftoverMark + QStringLiteral("*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix)) continue;
        bool letters = true;
        for (const QChar c : QStringView(name).right(6))
            letters = letters && c.unicode() < 128 && c.isLetterOrNumber();
        const QFileInfo leftover(dir.filePath(name));
        if (letters && !leftover.isSymLink() && leftover.isFile()) QFile::remove(leftover.filePath());
    }
}

class QtPrinter : public Printer {
  public:
    // A file named from the start (the environment's, for a machine without a printer) is
    // where pages go until a set-up chooses otherwise, as if the user had chosen it there.
    QtPrinter(const QString& pdf, PrinterDialog dialog) : dialog_(std::move(dialog)), chosenPdf_(pdf) {}

    bool setUp(QWidget* parent) override {
        QPrinter& p = printer();
        // The dialog offers the file the user chose, not the numbered one the last page went to.
        if (!chosenPdf_.isEmpty() && p.outputFormat() == QPrinter::PdfFormat) p.setOutputFileName(chosenPdf_);
        // Her last answer holds: a yes to overwrite given at an earlier opening is taken back
        // by this one, whether it ends with a no to the overwrite or with a cancel.
        replaceChosen_ = false;
        bool replace = false;
        const bool accepted = dialog_ ? dialog_(p, parent) : showDialog(p, parent, replace);
        if (!accepted) return false;
        // Printing to a file: the chosen file takes the next page, later pages go beside it.
        chosenPdf_ = p.outputFormat() == QPrinter::PdfFormat ? p.outputFileName() : QString();
        chosenJobs_ = 0;
        replaceChosen_ = replace && !chosenPdf_.isEmpty();
        return true;
    }

    bool printPage(const QSizeF& pageMm, const std::function<void(QPainter&)>& paint,
                   QString* error) override {
        QPrinter& printer_ = printer();
        pageFile_.clear();
        pageReplaces_ = false;
        if (printer_.outputFormat() == QPrinter::PdfFormat && !chosenPdf_.isEmpty()) {
            removeLeftovers(chosenPdf_);
            if (replaceChosen_) {
                // The page is written beside the file it replaces and takes its place only
                // when whole: a page that fails leaves the old file as it was.
                QTemporaryFile part(leftoverTemplate(chosenPdf_));
                part.setAutoRemove(false);
                if (!part.open()) return fail(error, QStringLiteral("印刷できませんでした。"));
                if (QFileInfo::exists(chosenPdf_)) part.setPermissions(QFile(chosenPdf_).permissions());
                pageFile_ = part.fileName();
                pageReplaces_ = true;
            } else {
                pageFile_ = nextFreePdfName(chosenPdf_, chosenJobs_);
            }
            printer_.setOutputFileName(pageFile_);
        } else if (printer_.outputFormat() == QPrinter::NativeFormat
                       ? QPrinterInfo::availablePrinters().isEmpty() || !printer_.isValid()
                       : printer_.outputFileName().isEmpty()) {
            // Without the system's printing a printer falls back to a PDF without a file: it
            // would start a job it cannot write and stay busy.
            return fail(error, QStringLiteral("使えるプリンタが見つかりません。"));
        }
        printer_.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
        printer_.setPageOrientation(QPageLayout::Portrait);
        printer_.setFullPage(true);
        QPainter p;
        if (!p.begin(&printer_)) {
            recover();
            return fail(error, QStringLiteral("プリンタを開始できませんでした。"));
        }
        const double scale = printer_.resolution() / 1440.0;
        p.scale(scale, scale);
        // The printer's page can be a little wider or narrower than the one asked for (a PDF
        // page is whole points: a 100 mm card becomes 100.19 mm). The page is centred across it,
        // so that what is placed from the card's left edge and what is placed from its right
        // edge are both off by no more than half of that; the top stays the top. Other paper
        // (a printer that has no card size) keeps the page at its top-left corner.
        const double spareMm = printer_.pageLayout().fullRectPoints().width() * 25.4 / 72 - pageMm.width();
        if (std::abs(spareMm) < 1) p.translate(spareMm * 1440 / 25.4 / 2, 0);
        paint(p);
        if (!p.end()) {
            recover();
            return fail(error, QStringLiteral("印刷できませんでした。"));
        }
        if (pageReplaces_) {
            if (std::rename(QFile::encodeName(pageFile_).constData(),
                            QFile::encodeName(chosenPdf_).constData()) != 0) {
                QFile::remove(pageFile_);
                return fail(error, QStringLiteral("印刷できませんでした。"));
            }
            // Replaced once, as the user agreed; later pages go beside it again.
            replaceChosen_ = false;
            chosenJobs_ = 1;
        }
        return true;
    }

  private:
    static bool fail(QString* error, const QString& why) {
        if (error) *error = why;
        return false;
    }

    // The system's dialog. Printing to a file that is already there, it asks whether to
    // overwrite it and goes on only on a yes: replace tells that the user said yes.
    static bool showDialog(QPrinter& printer, QWidget* parent, bool& replace) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("印刷設定"));
        if (dialog.exec() != QDialog::Accepted) return false;
        replace = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
                  QFileInfo::exists(printer.outputFileName());
        return true;
    }

    // A job that failed can leave the printer busy for good, refusing every later setting
    // and page. A fresh printer takes its place, keeping what the user chose: the printer,
    // or the file, and the copies.
    void recover() {
        auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (printer_->outputFormat() == QPrinter::PdfFormat) {
            fresh->setOutputFormat(QPrinter::PdfFormat);
            fresh->setOutputFileName(chosenPdf_);
        } else if (!printer_->printerName().isEmpty()) {
            fresh->setPrinterName(printer_->printerName());
        }
        fresh->setCopyCount(printer_->copyCount());
        fresh->setColorMode(printer_->colorMode());
        fresh->setDuplex(printer_->duplex());
        printer_ = std::move(fresh);
        // The file that failed was a new one: it goes, and its name is the next one tried.
        if (!pageFile_.isEmpty()) QFile::remove(pageFile_);
        if (!pageReplaces_ && chosenJobs_ > 0) --chosenJobs_;
    }

    QPrinter& printer() {
        if (!printer_) {
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (!chosenPdf_.isEmpty()) {
                printer_->setOutputFormat(QPrinter::PdfFormat);
                printer_->setOutputFileName(chosenPdf_);
            }
        }
        return *printer_;
    }

    std::unique_ptr<QPrinter> printer_;
    PrinterDialog dialog_;
    QString chosenPdf_;          // the file the user chose to print into; empty for a printer
    int chosenJobs_ = 0;         // the last number of the row of files used since then
    bool replaceChosen_ = false; // the user agreed to overwrite the chosen file: the next page does
    QString pageFile_;           // the file the page under way goes to, when printing into files
    bool pageReplaces_ = false;  // the page under way replaces the chosen file
};

} // namespace

std::unique_ptr<Printer> makeRealPrinter() {
    return std::make_unique<QtPrinter>(qEnvironmentVariable("MERROWIN_PRINT_PDF"), PrinterDialog());
}

std::unique_ptr<Printer> makePdfPrinter(const QString& pdfPath) {
    return std::make_unique<QtPrinter>(pdfPath, PrinterDialog());
}

std::unique_ptr<Printer> makeRealPrinterWithDialog(PrinterDialog dialog) {
    return std::make_unique<QtPrinter>(QString(), std::move(dialog));
}

} // namespace plat
