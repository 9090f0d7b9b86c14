// The program's printer: a stand-in that loads the printing module on first use.

#include "platform/modules.h"
#include "platform/real.h"
#include "runtime/text/apppath.h"

namespace plat {
namespace {

// Hands set-up and pages on to the printer made by the module's entry function; the module is
// looked up only on the first call to either method.
class ModulePrinter : public Printer {
  public:
    explicit ModulePrinter(QString modulePath) : modulePath_(std::move(modulePath)) {}

    bool setUp(QWidget* parent) override {
        Printer* p = printer();
        // Without a module there is no dialog to show, so set-up counts as not accepted.
        return p && p->setUp(parent);
    }

    bool printPage(const QSizeF& pageMm, const std::function<void(QPainter&)>& paint, QString* error) override {
        if (Printer* p = printer()) return p->printPage(pageMm, paint, error);
        if (error) *error = QStringLiteral("印刷の部品（merrowin_print）を読み込めません。");
        return false;
    }

  private:
    Printer* printer() {
        // tried_ is set before the lookup, so a missing module or entry is never searched again
        // and later calls get null at once.
        if (!tried_) {
            tried_ = true;
            auto make = reinterpret_cast<MakePrinterFn>(
                moduleEntry(modulePath_.isEmpty() ? rt::appFolder() + QStringLiteral("/merrowin_print") : modulePath_,
                            MERROWIN_PRINT_ENTRY, "nothing can be printed"));
            if (make) printer_.reset(make());
        }
        return printer_.get();
    }

    QString modulePath_;
    bool tried_ = false;
    std::unique_ptr<Printer> printer_;
};

} // namespace

// Nothing is loaded here; the module waits for the first set-up or page.
std::unique_ptr<Printer> makeModulePrinter(QString modulePath) {
    return std::make_unique<ModulePrinter>(std::move(modulePath));
}

} // namespace plat
