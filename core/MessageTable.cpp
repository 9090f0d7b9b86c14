/*
 * Keeps the message and sound tables read from message map files and builds queued messages from
 * them. ReadMessageMap fills per-group row vectors, and MessageText and MessageSound look rows up
 * in them, answering an empty string for anything unfilled or out of range. ComposeMessage joins a
 * code's pieces with its values, and QueueMessage appends the result to Form1's List1.
 */
#include "core/MessageTable.h"

#include "core/AssistantWindow.h"
#include "core/MessageCodes.h"
#include "runtime/form.h"
#include "runtime/text/linefile.h"
#include "runtime/text/numtext.h"

#include <array>
#include <vector>

namespace {

// Each group holds only the rows up to the last one a map filled: the maps fill a few
// rows of most groups, and a table of every possible row would be mostly empty strings
// spread over pages that stay resident.
struct Row {
    std::array<QString, MessageColumns> text;
    QString sound;
};

std::array<std::vector<Row>, MessageGroups>& tables() {
    static std::array<std::vector<Row>, MessageGroups> t;
    return t;
}

bool inRange(int g, int r) { return g >= 0 && g < MessageGroups && r >= 0 && r < MessageRows; }

// Rows past the last one filled in a group give null, so lookups never grow a vector.
const Row* filledRow(int g, int r) {
    if (!inRange(g, r)) return nullptr;
    const std::vector<Row>& rows = tables()[size_t(g)];
    return size_t(r) < rows.size() ? &rows[size_t(r)] : nullptr;
}

} // namespace

QString MessageText(int group, int row, int column) {
    const Row* r = filledRow(group, row);
    if (!r || column < 0 || column >= MessageColumns) return QString();
    return r->text[size_t(column)];
}

QString MessageSound(int group, int row) {
    const Row* r = filledRow(group, row);
    return r ? r->sound : QString();
}

void ClearMessageTables() {
    // Swapping with an empty vector also frees the capacity, which clear() would keep.
    for (std::vector<Row>& rows : tables()) std::vector<Row>().swap(rows);
}

bool ReadMessageMap(const QString& path, bool* notText) {
    auto in = rt::FieldReader::open(path);
    if (!in) return false;
    if (notText) *notText = in->hadInvalidBytes();
    int group = 0, row = 0;
    while (!in->atEnd()) {
        // Field 0 marks the group, fields 1 to 9 fill columns 0 to 8, and field 9 is also taken as
        // the sound.
        QString f[10];
        for (QString& field : f) field = in->input();
        // Groups are counted, not named: any record whose first field does not begin
        // with "-" starts the next group.
        if (!f[0].startsWith(QLatin1Char('-'))) {
            // The header record is itself stored as row 0 of its group. Group 0 only gets rows if
            // the file opens with "-" records.
            ++group;
            row = 0;
        }
        // Records past group 20 or row 60 are read and counted but not stored.
        if (inRange(group, row) && group <= 20) {
            std::vector<Row>& rows = tables()[size_t(group)];
            if (rows.size() <= size_t(row)) rows.resize(size_t(row) + 1);
            Row& r = rows[size_t(row)];
            for (int k = 0; k <= 8; ++k) r.text[size_t(k)] = f[k + 1];
            r.text[9].clear();
            r.sound = f[9];
        }
        ++row;
    }
    return true;
}

QStringList MissingMessageRows() {
    QStringList missing;
    for (const MessageCodeEntry& e : kMessageCodes) {
        const QString code = QString::fromLatin1(e.code);
        // Code "0806" is looked up as group 8, row 6, column 0.
        if (MessageText(code.left(2).toInt(), code.mid(2, 2).toInt(), 0).isEmpty()) missing << code;
    }
    return missing;
}

MessageValue::MessageValue(int n) : text(rt::Str(n)) {}
MessageValue::MessageValue(long long n) : text(rt::Str(n)) {}
MessageValue::MessageValue(double n) : text(rt::Str(n)) {}

QString ComposeMessage(const QString& code, std::initializer_list<MessageValue> values) {
    const int group = code.left(2).toInt(), row = code.mid(2, 2).toInt();
    QString out = code;
    // ("1601", {"Mail"}) gives "1601" + "Mail" + piece 0, and ("0812", {key}) gives "0812" + piece
    // 0 + key + piece 1.
    if (code == QLatin1String("1301") || code == QLatin1String("1601")) {
        for (const MessageValue& v : values) out += v.text;
        return out + MessageText(group, row, 0);
    }
    out += MessageText(group, row, 0);
    int k = 1;
    for (const MessageValue& v : values) out += v.text + MessageText(group, row, k++);
    return out;
}

void QueueMessage(const QString& code, std::initializer_list<MessageValue> values) {
    rt::form<Form1>().List1->AddItem(ComposeMessage(code, values));
}
