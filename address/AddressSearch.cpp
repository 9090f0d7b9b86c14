/*
 * Builds the tagged line a search reads, turns a search expression into one kind of test, and
 * lists the records that share a name. The SearchMatcher constructor classifies the key once:
 * selected, all, a fixed field row, a custom field, the new-year card or the whole text. hit then
 * tests each record line by that kind, and fields_ holds the slots it looks in. DuplicatePositions
 * needs only the record texts, keyed by f1.
 */
#include "address/AddressSearch.h"

#include "address/AddressRecord.h"
#include "runtime/text/numtext.h"

#include <QHash>

namespace address {

QString RecordLine(const QString& item, qint64 position) {
    QStringList f = SplitAddressRecord(item);
    // f40 is overwritten, so any tag the item already carried gives way to the current position.
    f[TagSlot] = MakeListIndexTag(position);
    return JoinAllSlots(f);
}

SearchMatcher::SearchMatcher(const QString& text, const QStringList& customNames) : text_(text) {
    const qsizetype colon = text.indexOf(QChar(0xFF1A)); // "："
    // key_ keeps the "：" so it compares directly with the table keys. For example, "住所：東京" gives
    // key "住所：" and value "東京". With no "：" the whole text is the key and value_ is empty.
    key_ = colon < 0 ? text : text.left(colon + 1);
    value_ = colon < 0 ? QString() : text.mid(colon + 1);
    struct Row {
        const char* key;
        std::vector<int> fields;
    };
    static const Row rows[] = {
        {"カナ：", {0}},        {"氏名：", {1, 18, 19, 20, 21}}, {"氏名（連名）：", {18, 19, 20, 21}},
        {"住所：", {3}},        {"郵便番号：", {2}},           {"住所（職場）：", {10}},
        {"郵便番号（職場）：", {9}}, {"ＴＥＬ：", {4}},            {"ＦＡＸ：", {5}},
        {"携帯：", {23}},       {"会社名：", {7}},             {"Ｅ－ｍａｉｌ：", {11}},
        {"ＵＲＬ：", {22}},     {"生年月日：", {6}},
    };
    if (key_ == QStringLiteral("《選択したデータ》")) {
        kind_ = Selected;
        return;
    }
    if (key_ == QStringLiteral("《すべてのデータ》")) {
        kind_ = All;
        return;
    }
    for (const Row& r : rows) {
        if (key_ == QString::fromUtf8(r.key)) {
            kind_ = Fields;
            fields_ = r.fields;
            return;
        }
    }
    // The custom keys come after every fixed one: a custom field named like a fixed key is
    // never reached by it.
    for (int k = 1; k <= 6 && k <= customNames.size(); ++k) {
        if (key_ == customNames.at(k - 1) + QChar(0xFF1A)) {
            kind_ = Fields;
            // Custom field k (1 to 6) is kept in slot 11 + k, so the six names map to f12 to f17.
            fields_ = {11 + k};
            return;
        }
    }
    kind_ = key_ == QStringLiteral("《年賀状》") ? NewYear : WholeText;
}

bool SearchMatcher::hit(const QStringList& f, const QString& line, bool selected) const {
    switch (kind_) {
    case Selected: return selected;
    case All: return true;
    case Fields:
        for (int i : fields_)
            if (fieldMatches(f.at(i))) return true;
        return false;
    case NewYear: return rt::Val(f.at(24)) == 1;
    // An empty expression hits every record. The line includes the f40 tag, so the text is also
    // matched against it.
    case WholeText: return text_.isEmpty() || line.contains(text_);
    }
    return false;
}

std::vector<int> DuplicatePositions(const QStringList& items) {
    // Names with the positions that hold them, in ascending order; the first position of each
    // name fixes the order of the groups.
    QHash<QString, std::vector<int>> byName;
    std::vector<QString> firstSeen;
    byName.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const QString name = NameOfRecord(items.at(i));
        if (name.isEmpty()) continue;
        auto& positions = byName[name];
        if (positions.empty()) firstSeen.push_back(name);
        positions.push_back(i);
    }
    std::vector<int> out;
    for (const QString& name : firstSeen) {
        const std::vector<int>& p = byName[name];
        // A name at positions 2, 5 and 9 yields 5, 9, 2.
        if (p.size() < 2) continue;
        out.insert(out.end(), p.begin() + 1, p.end());
        out.push_back(p.front());
    }
    return out;
}

} // namespace address
