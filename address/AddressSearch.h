#pragma once
// Finding records: the search expression and its key table, the record line a search sees, and
// the records that share their name. No window here.

#include <QString>
#include <QStringList>
#include <vector>

namespace address {

// The line a search looks at and puts into the extraction: the record's 41 slots with the tag of
// its position in f40.
QString RecordLine(const QString& item, qint64 position);

// A search expression split at its first "：" and matched against records.
class SearchMatcher {
  public:
    // customNames: the names of the six custom fields, as the settings hold them.
    SearchMatcher(const QString& text, const QStringList& customNames);
    // f: the 41 slots of the record line; line: the record line itself.
    bool hit(const QStringList& f, const QString& line, bool selected) const;
    QString key() const { return key_; }
    QString value() const { return value_; }

  private:
    enum Kind { Selected, All, Fields, NewYear, WholeText };
    bool fieldMatches(const QString& field) const {
        return value_.isEmpty() ? !field.isEmpty() : field.contains(value_);
    }
    QString text_, key_, value_;
    Kind kind_ = WholeText;
    std::vector<int> fields_;
};

// Positions of the records whose name (f1, not empty) another record shares, in the order the
// extraction receives them: for each name, from the first record that has it, the later ones in
// ascending order, then the first.
std::vector<int> DuplicatePositions(const QStringList& items);

} // namespace address
