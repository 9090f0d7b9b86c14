#include "platform/japanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace plat {

bool SpeakJapanese(const QString& folder) {
    // The locale also names the language of the browser engine's own pages (a page that
    // cannot be reached), which it takes when its first page is made.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), from)) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    installed = qt;
    return true;
}

} // namespace plat
