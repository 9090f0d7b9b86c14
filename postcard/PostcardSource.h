#pragma once
// What the postcard printing reads of the address book: the fields of one address record
// that a card shows, and the extraction list with the two print options. The address book
// implements PostcardSource; until it is open the program uses an empty stand-in.

#include <QString>
#include <QStringList>

// The fields of an address record that go on a card, named by their field numbers.
struct PostcardRecord {
    QString f1;                 // name
    QString f2, f3;             // home postcode, home address
    QString f7, f8;             // company, position title
    QString f9, f10;            // work postcode, work address
    QString f18, f19, f20, f21; // joint names 1 to 4
    QString f26;                // which address: "自宅", "職場" or empty (home)

    // From the 41 parts of a split record; missing parts are empty.
    static PostcardRecord fromSlots(const QStringList& parts);
    // From an extraction item: every "," separates, at most 41 parts, the rest is ignored.
    static PostcardRecord fromItem(const QString& item);
};

// Splits a record text into its 41 parts f0 … f40 (no quoting: every "," separates; text
// past the 41st slot is ignored).
QStringList SplitRecordSlots(const QString& text);

// The address book as the print run sees it.
class PostcardSource {
  public:
    virtual ~PostcardSource() = default;
    // The extraction list: how many records, and the record at a position (0-based).
    virtual int count() const = 0;
    virtual PostcardRecord record(int index) const = 0;
    // The main window's "連名有効" box.
    virtual bool jointNames() const = 0;
    // The settings' "印刷文字サイズを少し小さくする" box.
    virtual bool smallerPrint() const = 0;
    // The address font chosen in the address book settings ("" when none was chosen).
    virtual QString addressFontName() const = 0;
    // Goes up whenever records are put into or taken out of the extraction, or it is replaced
    // or emptied; an edit of a record in place does not count. A run ends when it changes.
    virtual quint64 extractionChanges() const { return 0; }
};

// A plain source holding its records and options, for the program until the address book
// hands over its own, and for tests.
class ListPostcardSource : public PostcardSource {
  public:
    int count() const override { return int(records.size()); }
    PostcardRecord record(int index) const override {
        return index >= 0 && index < records.size() ? records.at(index) : PostcardRecord{};
    }
    bool jointNames() const override { return joint; }
    bool smallerPrint() const override { return smaller; }
    QString addressFontName() const override { return fontName; }
    quint64 extractionChanges() const override { return changes; }

    QList<PostcardRecord> records;
    quint64 changes = 0;
    bool joint = false;
    bool smaller = false;
    QString fontName;
};
