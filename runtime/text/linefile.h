#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <optional>

namespace rt {

// Reads a data file the way the old runtime's "Input #" and "Line Input #" did. The reader is a
// stream of comma-separated fields: a line end ends a field, so a record may spread over several
// lines and a line may hold more than one record. Line ends may be CR LF, LF or CR.
class FieldReader {
  public:
    explicit FieldReader(const QString& text = {});

    // Reads the whole file and decodes it from code page 932. A missing or unreadable file gives
    // nothing and an error text naming the file; invalid bytes are read as U+FFFD.
    static std::optional<FieldReader> open(const QString& path, QString* error = nullptr);

    // One field: leading blanks and tabs skipped; "quoted" fields keep their commas and lose the
    // quotes (anything after the closing quote up to the next comma is dropped; a missing closing
    // quote ends at the line end); unquoted fields run to the next comma or line end with trailing
    // blanks trimmed; an empty line is one empty field. Past the end it gives "" and sets pastEnd().
    QString input();
    // Val() of the next field.
    double inputNumber();
    // The rest of the current line without its line end.
    QString lineInput();

    // True when nothing but a final line break is left, like EOF().
    bool atEnd() const;
    // True once a read found nothing left: the file was shorter than the caller expected.
    bool pastEnd() const { return pastEnd_; }
    // True when the file held bytes that are not code page 932 (they read as U+FFFD).
    bool hadInvalidBytes() const { return invalidBytes_; }

  private:
    bool isLineEnd(qsizetype i) const;
    void skipLineEnd(); // at a line end: steps over CR LF, LF or CR

    QString text_;
    qsizetype pos_ = 0;
    bool pastEnd_ = false;
    bool invalidBytes_ = false;
};

// The text with each line break (CR LF, a lone CR or a lone LF) turned into one blank. A line of
// a line file can hold none: a break inside a field would split its record in two.
QString foldLineBreaks(const QString& text);

// Collects what "Print #" and "Write #" put out, then saves it in code page 932. What is given to
// it is one line (one record): a line break inside it is written as a blank.
class LineWriter {
  public:
    // The line and CR LF.
    void print(const QString& line = {});
    // Fields joined by "," then CR LF: texts in double quotes, numbers without the leading blank,
    // booleans #TRUE# and #FALSE#, an invalid QVariant as nothing.
    void write(std::initializer_list<QVariant> fields);

    const QString& text() const { return text_; }
    void clear() { text_.clear(); }

    // Replaces the file with the text in one step (temporary file and rename), so a failure leaves
    // the old file as it was. False with an error naming the file and the reason when a character has
    // no code page 932 code or the write fails.
    bool save(const QString& path, QString* error = nullptr) const;
    // Adds the text to the end of the file (created when missing).
    bool append(const QString& path, QString* error = nullptr) const;

  private:
    QString text_;
};

bool writeTextFileAtomic(const QString& path, const QString& text, QString* error = nullptr);
// The same for bytes already encoded.
bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The atomic save writes ".<name>.merrowin-tmp-<six random letters or digits>" beside the file and
// renames it over the file; a save killed half-way leaves that temporary file behind. True when
// fileName has exactly that form, with the name of the file it was saving in *saving. A name the
// user gave a copy of her own ("sys.ini.Backup") never has it.
bool isSaveLeftover(const QString& fileName, QString* saving = nullptr);
// Removes, in folder, the leftovers of saves of files whose names match one of the wildcard
// patterns (such as "sys.ini" or "*.txt"); nothing else is touched. Gives the names removed.
QStringList removeSaveLeftovers(const QString& folder, const QStringList& savedFiles);

} // namespace rt
