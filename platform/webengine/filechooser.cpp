#include "platform/webengine/filechooser.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

namespace webhost {

namespace {

const QLocale& japanese() {
    static const QLocale ja(QLocale::Japanese, QLocale::Japan);
    return ja;
}

// Whether a text holds Japanese writing (kana or kanji).
bool hasJapanese(const QString& s) {
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF66 && u <= 0xFF9F)) return true;
    }
    return false;
}

// The folder model's columns as the user reads them: name, size, kind, date changed. The
// names stay as they are; the rest is written here, in Japanese and as Japanese dates and
// sizes are written: the model writes them in the system's locale (often C), and names a
// folder's kind in English, a word Qt's Japanese catalogue does not hold.
class JapaneseColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || !index.isValid() || index.column() == 0 || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex at = mapToSource(index);
        const QFileInfo info = files->fileInfo(at);
        switch (index.column()) {
        case 1:
            if (info.isDir()) return QString();
            return japanese().formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
        case 2:
            return kindOf(info);
        case 3:
            return japanese().toString(info.lastModified(), QStringLiteral("yyyy/MM/dd H:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

  private:
    // The kind as the desktop's type names say it in Japanese; a type they do not name in
    // Japanese by its ending.
    static QString kindOf(const QFileInfo& info) {
        if (info.isDir()) return QStringLiteral("フォルダー");
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QString comment = type.comment();
        if (hasJapanese(comment)) return comment;
        const QString suffix = info.suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix + QStringLiteral(" ファイル");
    }
};

} // namespace

void JapaneseFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new JapaneseColumns(&dialog));
}

} // namespace webhost
