/*
 * Turns error texts of the C library and Qt into Japanese for the user. SystemErrorText looks an
 * error number up in the list first. JapaneseErrorText matches the trimmed text whole against one
 * table of both lists, then the reason after the last ": ", then two Qt texts that carry a file
 * name, and otherwise returns the text unchanged. FileErrorText and ProcessErrorText pass
 * errorString() through it.
 */
#include "runtime/text/errortext.h"

#include <QFileDevice>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

namespace rt {

namespace {

struct ErrnoText {
    int err;
    const char* japanese;
};

// The reasons a user meets with files, folders and programs.
constexpr ErrnoText kErrnoTexts[] = {
    {ENOENT, "ファイルまたはフォルダが見つかりません"},
    {EACCES, "アクセスが許可されていません"},
    {EPERM, "この操作は許可されていません"},
    {EISDIR, "開こうとしたものはフォルダです"},
    {ENOTDIR, "フォルダではないものがパスの途中にあります"},
    {ENOSPC, "ディスクの空きが足りません"},
    {EDQUOT, "ディスクの使用できる量を超えました"},
    {EROFS, "書き込みのできない場所です"},
    {EEXIST, "同じ名前のものがすでにあります"},
    {ENOTEMPTY, "フォルダが空ではありません"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "開いているファイルが多すぎます"},
    {ENAMETOOLONG, "名前が長すぎます"},
    {ELOOP, "リンクの参照が多すぎます"},
    {EIO, "読み書きの途中でエラーが起きました"},
    {EBUSY, "使用中です"},
    {ETXTBSY, "使用中のプログラムです"},
    {EXDEV, "別のドライブへは移せません"},
    {ENOEXEC, "実行できる形式のプログラムではありません"},
    {ENOMEM, "メモリが足りません"},
    {EFBIG, "ファイルが大きすぎます"},
    {EINVAL, "指定が正しくありません"},
    {ENODEV, "装置がありません"},
    {ENXIO, "装置がありません"},
};

// Qt's own texts for file, save-file and process errors.
constexpr struct {
    const char* english;
    const char* japanese;
} kQtTexts[] = {
    {"file to open is a directory", "開こうとしたものはフォルダです"},
    {"Filename refers to a directory", "開こうとしたものはフォルダです"},
    {"Partial write. Partition full?", "書き込みが途中で止まりました。ディスクの空きが足りないかもしれません"},
    {"Writing canceled by application", "書き込みが取り消されました"},
    {"Destination file exists", "同じ名前のファイルがすでにあります"},
    {"Cannot remove source file", "元のファイルを削除できません"},
    {"Will not rename sequential file using block copy", "このファイルは名前を変えられません"},
    {"No file engine available or engine does not support UnMap", "このファイルは扱えません"},
    {"Unknown error", "不明なエラー"},
    {"Process failed to start", "プログラムを起動できませんでした"},
    {"Process crashed", "プログラムが異常終了しました"},
    {"Process operation timed out", "プログラムが応答しません"},
    {"Error reading from process", "プログラムから読めませんでした"},
    {"Error writing to process", "プログラムへ書けませんでした"},
    {"Device not open", "開かれていません"},
};

// Built once, at the first call; where two entries give the same key, insert keeps the later one.
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> t = [] {
        QHash<QString, QString> h;
        for (const auto& e : kErrnoTexts)
            h.insert(QString::fromLocal8Bit(std::strerror(e.err)), QString::fromUtf8(e.japanese));
        for (const auto& q : kQtTexts) h.insert(QString::fromLatin1(q.english), QString::fromUtf8(q.japanese));
        return h;
    }();
    return t;
}

} // namespace

QString SystemErrorText(int err) {
    for (const auto& e : kErrnoTexts)
        if (e.err == err) return QString::fromUtf8(e.japanese);
    // A number missing from the list still goes by its library text, which the steps of
    // JapaneseErrorText may partly translate.
    return JapaneseErrorText(QString::fromLocal8Bit(std::strerror(err)));
}

QString JapaneseErrorText(const QString& text) {
    const QString t = text.trimmed();
    // The whole trimmed text, matched exactly.
    if (const auto it = table().constFind(t); it != table().constEnd()) return *it;
    // "what: reason" (a process's or a file's path before the reason) keeps the front.
    static const QRegularExpression tail(QStringLiteral("^(.*): ([^:]+)$"));
    // The reason holds no colon, so the front takes everything up to the last ": ". Example:
    // "/tmp/a: Permission denied" gives "/tmp/a: " followed by the EACCES text, where strerror
    // reads so.
    if (const auto m = tail.match(t); m.hasMatch()) {
        if (const auto it = table().constFind(m.captured(2).trimmed()); it != table().constEnd())
            return m.captured(1) + QStringLiteral(": ") + *it;
    }
    // Qt's texts that name a file.
    static const QRegularExpression existing(QStringLiteral("^Existing file (.*) is not writable$"));
    if (const auto m = existing.match(t); m.hasMatch())
        return QStringLiteral("ファイル「%1」に書き込めません").arg(m.captured(1));
    static const QRegularExpression cannotOpen(
        QStringLiteral("^Cannot open (?:(.*) for input|for output: (.*))$"));
    // Only one alternative matches, so one capture is empty and their sum is the file name.
    if (const auto m = cannotOpen.match(t); m.hasMatch())
        return QStringLiteral("「%1」を開けません").arg(m.captured(1) + m.captured(2));
    // The input as given, untrimmed.
    return text;
}

QString FileErrorText(const QFileDevice& f) { return JapaneseErrorText(f.errorString()); }

QString ProcessErrorText(const QProcess& p) { return JapaneseErrorText(p.errorString()); }

} // namespace rt
