#include "runtime/text/linefile.h"
#include "runtime/text/errortext.h"

#include "runtime/text/cp932.h"
#include "runtime/text/numtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Encodes for writing; on an unencodable character reports which one and where it was going.
bool encodeForFile(const QString& path, const QString& text, QByteArray& bytes, QString* error) {
    bool ok = true;
    QString bad;
    bytes = encodeCp932(text, &ok, &bad);
    if (!ok)
        setError(error,
                 QStringLiteral("ファイル「%1」に保存できない文字があります: %2").arg(shown(path), bad));
    return ok;
}

// Writes everything or fails with the device's error. The device must be unbuffered: Qt's buffered
// flush drops a short write (disk full, file size limit) without an error, which would pass a
// cut-off append for a whole one. A short write is retried once so that the failing call sets the reason.
bool writeAll(QFileDevice& f, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

FieldReader::FieldReader(const QString& text) : text_(text) {}

std::optional<FieldReader> FieldReader::open(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("ファイル「%1」を読めません: %2").arg(shown(path), rt::FileErrorText(f)));
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("ファイル「%1」を読めません: %2").arg(shown(path), rt::FileErrorText(f)));
        return std::nullopt;
    }
    bool ok = true;
    FieldReader reader(decodeCp932(bytes, &ok));
    reader.invalidBytes_ = !ok;
    return reader;
}

bool FieldReader::isLineEnd(qsizetype i) const {
    return i < text_.size() && (text_.at(i) == u'\r' || text_.at(i) == u'\n');
}

void FieldReader::skipLineEnd() {
    if (pos_ < text_.size() && text_.at(pos_) == u'\r') ++pos_;
    if (pos_ < text_.size() && text_.at(pos_) == u'\n') ++pos_;
}

bool FieldReader::atEnd() const {
    const qsizetype left = text_.size() - pos_;
    if (left <= 0) return true;
    if (left == 1) return isLineEnd(pos_);
    return left == 2 && text_.at(pos_) == u'\r' && text_.at(pos_ + 1) == u'\n';
}

QString FieldReader::input() {
    if (pos_ >= text_.size()) {
        pastEnd_ = true;
        return {};
    }
    while (pos_ < text_.size() && isBlank(text_.at(pos_)))
        ++pos_;

    QString field;
    if (pos_ < text_.size() && text_.at(pos_) == u'"') {
        const qsizetype start = ++pos_;
        while (pos_ < text_.size() && text_.at(pos_) != u'"' && !isLineEnd(pos_))
            ++pos_;
        field = text_.mid(start, pos_ - start);
        if (pos_ < text_.size() && text_.at(pos_) == u'"') ++pos_;
        while (pos_ < text_.size() && text_.at(pos_) != u',' && !isLineEnd(pos_))
            ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_.at(pos_) != u',' && !isLineEnd(pos_))
            ++pos_;
        qsizetype end = pos_;
        while (end > start && isBlank(text_.at(end - 1)))
            --end;
        field = text_.mid(start, end - start);
    }
    if (pos_ < text_.size() && text_.at(pos_) == u',')
        ++pos_;
    else
        skipLineEnd();
    return field;
}

double FieldReader::inputNumber() {
    return Val(input());
}

QString FieldReader::lineInput() {
    if (pos_ >= text_.size()) {
        pastEnd_ = true;
        return {};
    }
    const qsizetype start = pos_;
    while (pos_ < text_.size() && !isLineEnd(pos_))
        ++pos_;
    QString line = text_.mid(start, pos_ - start);
    skipLineEnd();
    return line;
}

QString foldLineBreaks(const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            out += u' ';
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

void LineWriter::print(const QString& line) {
    text_ += foldLineBreaks(line);
    text_ += QLatin1String("\r\n");
}

void LineWriter::write(std::initializer_list<QVariant> fields) {
    bool first = true;
    for (const QVariant& v : fields) {
        if (!first) text_ += u',';
        first = false;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            break;
        case QMetaType::Bool:
            text_ += v.toBool() ? QLatin1String("#TRUE#") : QLatin1String("#FALSE#");
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            text_ += v.toString();
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            text_ += numberText(v.toDouble());
            break;
        default:
            text_ += u'"' + foldLineBreaks(v.toString()) + u'"';
            break;
        }
    }
    text_ += QLatin1String("\r\n");
}

bool LineWriter::save(const QString& path, QString* error) const {
    return writeTextFileAtomic(path, text_, error);
}

bool LineWriter::append(const QString& path, QString* error) const {
    QByteArray bytes;
    if (!encodeForFile(path, text_, bytes, error)) return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        setError(error,
                 QStringLiteral("ファイル「%1」に追記できません: %2").arg(shown(path), rt::FileErrorText(f)));
        return false;
    }
    if (!writeAll(f, bytes)) {
        setError(error,
                 QStringLiteral("ファイル「%1」に追記できません: %2").arg(shown(path), rt::FileErrorText(f)));
        return false;
    }
    return true;
}

namespace {

// The temporary file of a save: hidden, the saved file's name, then a mark no one gives a file
// of her own and six random letters or digits. The start removes only names of exactly this form.
const QLatin1String SaveMark(".merrowin-tmp-");
constexpr int SaveLetters = 6;

QString saveTempName(const QString& fileName) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = u'.' + fileName + SaveMark;
    for (int i = 0; i < SaveLetters; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

// The file a save replaces: a link is followed to the file it names, so the link stays.
QString savedFile(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

} // namespace

bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    const auto fail = [&](int err) {
        setError(error, QStringLiteral("ファイル「%1」に保存できません: %2").arg(shown(path), rt::SystemErrorText(err)));
        return false;
    };
    const QString target = savedFile(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return fail(EISDIR);
    if (exists && ::access(targetName.constData(), W_OK) != 0) return fail(errno);

    // Beside the file, so that the rename stays on its file system and replaces it in one step.
    const QFileInfo info(target);
    QByteArray temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temp = QFile::encodeName(info.dir().filePath(saveTempName(info.fileName())));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(errno);
    int err = 0;
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
    // Everything or fail: a short write (a full disk, a size limit) is tried again, so that the
    // failing call gives the reason.
    for (qsizetype done = 0; !err && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : ENOSPC;
        else done += n;
    }
    if (!err) ::fsync(fd); // on the disk before it takes the old file's place; not every file system can
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.constData(), targetName.constData()) != 0) err = errno;
    if (err) {
        ::unlink(temp.constData());
        return fail(err);
    }
    return true;
}

bool writeTextFileAtomic(const QString& path, const QString& text, QString* error) {
    QByteArray bytes;
    if (!encodeForFile(path, text, bytes, error)) return false;
    return writeBytesAtomic(path, bytes, error);
}

} // namespace rt

namespace rt {

bool isSaveLeftover(const QString& fileName, QString* saving) {
    // Exactly the form the save gives its temporary file: "." name ".merrowin-tmp-" and six
    // letters or digits. Looked at by hand: this runs at every start, and a pattern would bring
    // in the pattern compiler's code and memory for this alone.
    const qsizetype n = fileName.size(), markAt = n - SaveLetters - SaveMark.size();
    if (markAt < 2 || fileName.at(0) != QLatin1Char('.')) return false;
    if (QStringView(fileName).mid(markAt, SaveMark.size()) != SaveMark) return false;
    for (qsizetype i = n - SaveLetters; i < n; ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    }
    const QStringView name = QStringView(fileName).mid(1, markAt - 1);
    if (name.contains(QLatin1Char('\n'))) return false;
    if (saving) *saving = name.toString();
    return true;
}

QStringList removeSaveLeftovers(const QString& folder, const QStringList& savedFiles) {
    QList<QRegularExpression> patterns;
    for (const QString& p : savedFiles)
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p));
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QString saving;
        if (!isSaveLeftover(name, &saving)) continue;
        bool ours = false;
        for (const QRegularExpression& re : patterns)
            if (re.match(saving).hasMatch()) ours = true;
        // Only a plain file: a link could point anywhere.
        const QFileInfo info(dir.filePath(name));
        if (!ours || info.isSymLink() || !info.isFile()) continue;
        if (QFile::remove(info.filePath())) removed << name;
    }
    return removed;
}

} // namespace rt
