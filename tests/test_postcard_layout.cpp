// The card layout rules on their own: names and honorifics, joint names, company and
// position, postcode boxes, address normalisation, lines, columns and what overflows.

#include "postcard/CardLayout.h"

#include <QTest>

namespace {

// Removes the CRLF that ToVerticalText puts after each character, so a vertical caption can be
// compared with a plain string: "a\r\nb\r\n" becomes "ab".
QString flat(const QString& vertical) {
    return QString(vertical).remove(QStringLiteral("\r\n"));
}

// Builds n ideographic spaces (U+0x3000), the padding the expected address columns start with
// before their text.
QString blanks(int n) {
    return QString(n, QChar(0x3000));
}

// Pairs the laid-out face with the flag LayOutPostcard returns; the tests call it overflow, the
// case where the user is asked instead of printing.
struct Laid {
    CardFace face;
    bool overflow;
};

// Each call starts again from the designed face and resets it before laying out, so no case sees
// labels left by another; joint switches the joint-name option on and smaller asks for smaller
// print.
Laid layOut(const PostcardRecord& r, bool joint = false, bool smaller = false) {
    CardFace f = DesignCardFace();
    ResetCardLayout(f);
    const bool overflow = LayOutPostcard(f, r, joint, smaller);
    return {f, overflow};
}

// Builds a home record with the name in f1, the postcode in f2 and the address in f3; the default
// address has no digit, so it stays one short line.
PostcardRecord home(const QString& name, const QString& postcode = QString(),
                    const QString& address = QStringLiteral("東京都")) {
    PostcardRecord r;
    r.f1 = name;
    r.f2 = postcode;
    r.f3 = address;
    return r;
}

// Fills the home fields and also the work ones: company f7, position f8, work postcode f9 and work
// address f10; f26 set to "職場" makes the layout use the work fields, and companyAndPosition
// switches it to "自宅" to get the home ones.
PostcardRecord work(const QString& company, const QString& position,
                    const QString& name = QStringLiteral("山田太郎")) {
    PostcardRecord r = home(name);
    r.f3 = QStringLiteral("自宅県自宅市１");
    r.f7 = company;
    r.f8 = position;
    r.f9 = QStringLiteral("987-6543");
    r.f10 = QStringLiteral("職場県職場市２");
    r.f26 = QStringLiteral("職場");
    return r;
}

} // namespace

class TestPostcardLayout : public QObject {
    Q_OBJECT
  private slots:
    void verticalText();
    void singleNameSizes_data();
    void singleNameSizes();
    void missingName_data();
    void missingName();
    void jointNames_data();
    void jointNames();
    void jointNameLengths_data();
    void jointNameLengths();
    void fourJointNamesBesideACompany();
    void companyAndPosition_data();
    void companyAndPosition();
    void postcode_data();
    void postcode();
    void normalisation_data();
    void normalisation();
    void addressColumns_data();
    void addressColumns();
    void smallerPrint();
    void resetClearsTheLastCard();
    void recordFromItem();
};

// ToVerticalText puts CRLF after every character, the last one included, and an empty string stays
// empty.
void TestPostcardLayout::verticalText() {
    QCOMPARE(ToVerticalText(QStringLiteral("ab")), QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(ToVerticalText(QString()), QString());
    // A character outside the basic plane stays one character.
    QCOMPARE(ToVerticalText(QStringLiteral("𠮷野")), QStringLiteral("𠮷\r\n野\r\n"));
}

void TestPostcardLayout::singleNameSizes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("nameSize");
    QTest::addColumn<double>("honorificSize");
    QTest::addColumn<bool>("overflow");
    // The single name's size steps down with its length: 36 up to five characters, 26 for six to
    // eight and 24 for nine, where the honorific shrinks with it; at ten characters it is still 24
    // and the card overflows.
    QTest::newRow("5 characters") << QStringLiteral("山田太郎丸") << 36.0 << 26.0 << false;
    QTest::newRow("6 characters") << QStringLiteral("山田太郎丸子") << 26.0 << 26.0 << false;
    QTest::newRow("8 characters") << QStringLiteral("山田太郎丸子一二") << 26.0 << 26.0 << false;
    QTest::newRow("9 characters") << QStringLiteral("山田太郎丸子一二三") << 24.0 << 24.0 << false;
    QTest::newRow("10 characters") << QStringLiteral("山田太郎丸子一二三四") << 24.0 << 24.0 << true;
}

void TestPostcardLayout::singleNameSizes() {
    QFETCH(QString, name);
    QFETCH(double, nameSize);
    QFETCH(double, honorificSize);
    QFETCH(bool, overflow);
    // A single addressee goes into Label4 with its honorific in Label6[0]; the joint honorific
    // Label6[1] stays hidden and every joint label Label5 stays empty.
    const Laid l = layOut(home(name));
    QCOMPARE(l.face.Label4.caption, ToVerticalText(name));
    QCOMPARE(l.face.Label4.size, nameSize);
    QCOMPARE(l.face.Label6[0].size, honorificSize);
    QVERIFY(l.face.Label6[0].visible);
    QVERIFY(!l.face.Label6[1].visible);
    QCOMPARE(l.overflow, overflow);
    for (const FaceLabel& j : l.face.Label5)
        QVERIFY(j.caption.isEmpty());
}

// A card without the addressee's name asks the overflow question instead of printing a
// lone "様".
void TestPostcardLayout::missingName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("joint");
    QTest::addColumn<bool>("asks");
    // An empty name asks whether joint names are on or off, and so does a name of blanks only,
    // here one ideographic and one ASCII space.
    QTest::newRow("empty") << QString() << false << true;
    QTest::newRow("blanks only") << QStringLiteral("　 ") << false << true;
    QTest::newRow("empty beside a joint name") << QString() << true << true;
    QTest::newRow("a name") << QStringLiteral("太郎") << false << false;
    QTest::newRow("a name with a joint name") << QStringLiteral("太郎") << true << false;
}

void TestPostcardLayout::missingName() {
    QFETCH(QString, name);
    QFETCH(bool, joint);
    QFETCH(bool, asks);
    PostcardRecord r = home(name, QStringLiteral("123-4567"), QStringLiteral("東京都港区１－２"));
    // f18 is the first joint name; the option is switched on only in the joint rows.
    if (joint) r.f18 = QStringLiteral("花子");
    QCOMPARE(layOut(r, joint).overflow, asks);
}

void TestPostcardLayout::jointNames_data() {
    QTest::addColumn<bool>("option");
    QTest::addColumn<QStringList>("joint");    // f18..f21
    QTest::addColumn<QStringList>("captions"); // Label5(0..4)
    QTest::addColumn<QList<double>>("lefts");  // Label5(0..4)
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("overflow");
    const QString a = QStringLiteral("花子"), b = QStringLiteral("一郎"), c = QStringLiteral("次郎"),
                  d = QStringLiteral("三郎"), e = QStringLiteral("四郎"), n = QStringLiteral("太郎");
    // The designed left edges of the five joint-name labels, Label5[0] to Label5[4], 600 apart and
    // falling from right to left.
    const QList<double> design{3900, 3300, 2700, 2100, 1500};
    // With the option off the joint names are ignored and the card is laid out as for one
    // addressee.
    QTest::newRow("option off") << false << QStringList{a, b, c, d} << QStringList{"", "", "", "", ""}
                                << design << true << false;
    QTest::newRow("no joint names") << true << QStringList{"", "", "", ""} << QStringList{"", "", "", "", ""}
                                    << design << true << false;
    // With one joint name, the addressee goes into Label5[1] and the joint name into Label5[2],
    // and both move from their designed lefts.
    QTest::newRow("two, centred") << true << QStringList{a, "", "", ""} << QStringList{"", n, a, "", ""}
                                  << QList<double>{3900, 3007.5, 2392.5, 2100, 1500} << false << false;
    // Three names use Label5[1] to Label5[3] at their designed places, and four names shift
    // Label5[1] to Label5[4] 307.5 to the right of theirs (3300 becomes 3607.5).
    QTest::newRow("three") << true << QStringList{a, b, "", ""} << QStringList{"", n, a, b, ""} << design
                           << false << false;
    QTest::newRow("four, centred") << true << QStringList{a, b, c, ""} << QStringList{"", n, a, b, c}
                                   << QList<double>{3900, 3607.5, 3007.5, 2407.5, 1807.5} << false << false;
    // Five names fill every label, the addressee taking Label5[0].
    QTest::newRow("five") << true << QStringList{a, b, c, d} << QStringList{n, a, b, c, d} << design << false
                          << false;
    // A later name without an earlier one: no addressee, and the user is asked.
    QTest::newRow("gap f19 without f18")
        << true << QStringList{"", b, "", ""} << QStringList{"", "", "", "", ""} << design << false << true;
    QTest::newRow("gap f18 f20") << true << QStringList{a, "", c, ""} << QStringList{"", "", "", "", ""}
                                 << design << false << true;
    // e is declared with the others but no row uses it.
    Q_UNUSED(e);
}

void TestPostcardLayout::jointNames() {
    QFETCH(bool, option);
    QFETCH(QStringList, joint);
    QFETCH(QStringList, captions);
    QFETCH(QList<double>, lefts);
    QFETCH(bool, single);
    QFETCH(bool, overflow);
    // The addressee 太郎 is in f1 and the four joint columns of the row are copied into f18 to f21.
    PostcardRecord r = home(QStringLiteral("太郎"));
    r.f18 = joint[0];
    r.f19 = joint[1];
    r.f20 = joint[2];
    r.f21 = joint[3];
    const Laid l = layOut(r, option);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(flat(l.face.Label5[size_t(i)].caption), captions[i]);
        QCOMPARE(l.face.Label5[size_t(i)].left, lefts[i]);
    }
    // A joint layout leaves Label4 empty and shows the shared honorific in Label6[1] instead of
    // Label6[0].
    QCOMPARE(l.face.Label4.caption.isEmpty(), !single);
    QCOMPARE(l.face.Label6[0].visible, single);
    QCOMPARE(l.face.Label6[1].visible, !single);
    QCOMPARE(l.overflow, overflow);
}

void TestPostcardLayout::jointNameLengths_data() {
    QTest::addColumn<QString>("longest");
    QTest::addColumn<bool>("work");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<double>("honorificLeft");
    // The longest joint name sets one size for every joint label and for their honorific: 26 up to
    // eight characters and 24 at nine; at ten it stays 24 and overflows, and the honorific stays
    // at left 2520 in all four rows.
    QTest::newRow("8 characters") << QStringLiteral("一二三四五六七八") << false << 26.0 << false << 2520.0;
    QTest::newRow("9 characters") << QStringLiteral("一二三四五六七八九") << false << 24.0 << false << 2520.0;
    QTest::newRow("10 characters") << QStringLiteral("一二三四五六七八九十") << false << 24.0 << true
                                   << 2520.0;
    // Five names beside a company and a three-column address do not fit.
    QTest::newRow("five with company") << QStringLiteral("花子") << true << 26.0 << true << 2520.0;
}

void TestPostcardLayout::jointNameLengths() {
    QFETCH(QString, longest);
    QFETCH(bool, work);
    QFETCH(double, size);
    QFETCH(bool, overflow);
    QFETCH(double, honorificLeft);
    // ::work names the helper, since the bool column work hides it inside this method.
    PostcardRecord r = work ? ::work(QStringLiteral("株式会社"), QString()) : home(QStringLiteral("太郎"));
    r.f18 = longest;
    r.f19 = QStringLiteral("一郎");
    r.f20 = QStringLiteral("次郎");
    r.f21 = QStringLiteral("三郎");
    const Laid l = layOut(r, true);
    for (const FaceLabel& j : l.face.Label5)
        QCOMPARE(j.size, size);
    QCOMPARE(l.face.Label6[1].size, size);
    QCOMPARE(l.face.Label6[1].left, honorificLeft);
    QCOMPARE(l.overflow, overflow);
}

// Four joint names beside a company and a three-column address: the names keep their places
// and their "様" moves half its width to the left.
void TestPostcardLayout::fourJointNamesBesideACompany() {
    PostcardRecord r = work(QStringLiteral("株式会社"), QStringLiteral("部長"), QStringLiteral("太郎"));
    // The work address is long enough to use all three address columns, which the test checks
    // before it looks at the names.
    r.f10 = QStringLiteral("一二三四五六七八九十一二三１番地ビル");
    r.f18 = QStringLiteral("花子");
    r.f19 = QStringLiteral("一郎");
    r.f20 = QStringLiteral("次郎");
    const Laid l = layOut(r, true);
    QVERIFY(!l.face.Label2[0].caption.isEmpty() && !l.face.Label2[2].caption.isEmpty());
    const QStringList names{"", "太郎", "花子", "一郎", "次郎"};
    const double lefts[5] = {3900, 3300, 2700, 2100, 1500};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(flat(l.face.Label5[size_t(i)].caption), names[i]);
        QCOMPARE(l.face.Label5[size_t(i)].left, lefts[i]);
    }
    // The shared honorific stands at 2092.5 here, not at 2520 as in jointNameLengths, while the
    // names keep their designed lefts.
    QCOMPARE(l.face.Label6[1].left, 2092.5);
    QVERIFY(l.face.Label6[1].visible);
    // The company is moved from its reset left of 4380 to 3885, as companyAndPosition also
    // expects.
    QCOMPARE(l.face.Label3.left, 3885.0);
    QVERIFY(!l.overflow);
}

void TestPostcardLayout::companyAndPosition_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("joint");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("position");
    QTest::addColumn<bool>("overflow");
    // The company's size steps down with its length: 22 up to twelve characters and 20 for
    // thirteen and fourteen; fifteen characters stay at 20 and overflow.
    QTest::newRow("12 characters") << QStringLiteral("一二三四五六七八九十一二") << false << 22.0
                                   << QStringLiteral("部長") << false;
    QTest::newRow("13 characters") << QStringLiteral("一二三四五六七八九十一二三") << false << 20.0
                                   << QStringLiteral("部長") << false;
    QTest::newRow("14 characters") << QStringLiteral("一二三四五六七八九十一二三四") << false << 20.0
                                   << QStringLiteral("部長") << false;
    QTest::newRow("15 characters") << QStringLiteral("一二三四五六七八九十一二三四五") << false << 20.0
                                   << QStringLiteral("部長") << true;
    // With a joint name the position label is left empty although f8 holds 部長.
    QTest::newRow("joint names hide the position")
        << QStringLiteral("株式会社") << true << 22.0 << QString() << false;
}

void TestPostcardLayout::companyAndPosition() {
    QFETCH(QString, company);
    QFETCH(bool, joint);
    QFETCH(double, size);
    QFETCH(QString, position);
    QFETCH(bool, overflow);
    // Every row uses the same position, 部長, and the work postcode 987-6543.
    PostcardRecord r = work(company, QStringLiteral("部長"));
    if (joint) r.f18 = QStringLiteral("花子");
    const Laid l = layOut(r, joint);
    QCOMPARE(flat(l.face.Label3.caption), company);
    QCOMPARE(l.face.Label3.size, size);
    QCOMPARE(l.face.Label7.caption, position); // kept horizontal: its narrow label wraps it
    QCOMPARE(l.overflow, overflow);
    // The work postcode and address are used; the company stands left of the address.
    QCOMPARE(l.face.Label1[0].caption, QStringLiteral("9"));
    QVERIFY(flat(l.face.Label2[1].caption).startsWith(QStringLiteral("職場県")));
    QCOMPARE(l.face.Label3.left, 3885.0);
    // The position label sits at left 3450, next to the company at 3885.
    QCOMPARE(l.face.Label7.left, 3450.0);

    // A home address shows neither, even when they are filled in.
    r.f26 = QStringLiteral("自宅");
    const Laid h = layOut(r, joint);
    QVERIFY(h.face.Label3.caption.isEmpty());
    QVERIFY(h.face.Label7.caption.isEmpty());
    QVERIFY(h.face.Label1[0].caption.isEmpty()); // the home postcode is empty
}

void TestPostcardLayout::postcode_data() {
    QTest::addColumn<QString>("postcode");
    QTest::addColumn<QString>("boxes");
    // The seven Label1 boxes get one character each, with the hyphen dropped; a short code is
    // padded with leading zeros ("1234" becomes "0001234"), full-width digits stay full width and
    // the long sound mark counts as a dash.
    QTest::newRow("with hyphen") << QStringLiteral("123-4567") << QStringLiteral("1234567");
    QTest::newRow("short") << QStringLiteral("1234") << QStringLiteral("0001234");
    QTest::newRow("full width") << QStringLiteral("１２３－４５６７") << QStringLiteral("１２３４５６７");
    QTest::newRow("long sound mark") << QStringLiteral("123ー4567") << QStringLiteral("1234567");
    // Blanks typed in place of the dash, or around the code, are dropped like it.
    QTest::newRow("with a blank") << QStringLiteral("100 0005") << QStringLiteral("1000005");
    QTest::newRow("with a full-width blank") << QStringLiteral("１００　０００５") << QStringLiteral("１０００００５");
    QTest::newRow("blanks around") << QStringLiteral(" 100-0005　") << QStringLiteral("1000005");
    // No postcode: the boxes stay empty for the hand.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << QStringLiteral("　 ") << QString();
    QTest::newRow("a dash only") << QStringLiteral("－") << QString();
    // Eight digits keep the last seven: "12345678" fills the boxes with "2345678".
    QTest::newRow("too long keeps the last seven") << QStringLiteral("12345678") << QStringLiteral("2345678");
}

void TestPostcardLayout::postcode() {
    QFETCH(QString, postcode);
    QFETCH(QString, boxes);
    const Laid l = layOut(home(QStringLiteral("太郎"), postcode));
    QString shown;
    // Every box holds exactly one character when there is a code and none when there is not;
    // joined in order, they must equal the expected string.
    for (const FaceLabel& b : l.face.Label1) {
        QCOMPARE(b.caption.size(), boxes.isEmpty() ? 0 : 1);
        shown += b.caption;
    }
    QCOMPARE(shown, boxes);
}

void TestPostcardLayout::normalisation_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("丁目 番 号") << QStringLiteral("山田県川口市本町４丁目２番８号")
                                << QStringLiteral("山田県川口市本町４丁目２番８号")
                                << QStringList{"山田県川口市本町", "４丁目２番８号", ""};
    QTest::newRow("half-width block and building")
        << QStringLiteral("海野県港市北区青葉1-2-3 青葉ビル5F")
        << QStringLiteral("海野県港市北区青葉１ノ２ノ３青葉ビル5F")
        << QStringList{"海野県港市北区青葉", "１ノ２ノ３", "青葉ビル5F"};
    // After the block, digits stay half width while hyphens still become ノ ("2-101" becomes
    // "2ノ101"), and the long sound mark becomes ｜.
    QTest::newRow("long sound marks and room number")
        << QStringLiteral("港区センター北1-2-3コーポ山田2-101")
        << QStringLiteral("港区センター北１ノ２ノ３コ｜ポ山田2ノ101")
        << QStringList{"港区センター北", "１ノ２ノ３", "コ｜ポ山田2ノ101"};
    QTest::newRow("番地 and 条") << QStringLiteral("札幌市北区北７条西１－２番地　ハイツ")
                                 << QStringLiteral("札幌市北区北７条西１ノ２番地ハイツ")
                                 << QStringList{"札幌市北区北", "７条", "西１ノ２番地ハイツ"};
    // 目 after a digit ends the block even without 丁, so "町１目黒" splits into 町, １ and 目黒.
    QTest::newRow("目 alone ends the block")
        << QStringLiteral("町１目黒") << QStringLiteral("町１目黒") << QStringList{"町", "１", "目黒"};
    // Without any digit the whole address is the first line.
    QTest::newRow("no digit") << QStringLiteral("東京都千代田区") << QStringLiteral("東京都千代田区")
                              << QStringList{"東京都千代田区", "", ""};
    QTest::newRow("one character") << QStringLiteral("島") << QStringLiteral("島")
                                   << QStringList{"島", "", ""};
}

void TestPostcardLayout::normalisation() {
    QFETCH(QString, address);
    QFETCH(QString, normalised);
    QFETCH(QStringList, lines);
    // The split is done on the normalised text, so both steps are checked in the order the layout
    // uses them.
    QCOMPARE(NormaliseAddress(address), normalised);
    const AddressLines l = SplitAddressLines(normalised);
    QCOMPARE(l.line1, lines[0]);
    QCOMPARE(l.line2, lines[1]);
    QCOMPARE(l.line3, lines[2]);
}

void TestPostcardLayout::addressColumns_data() {
    QTest::addColumn<QString>("address");
    // The three Label2 columns, in the order they are read, with their expected sizes.
    QTest::addColumn<QStringList>("columns"); // Label2(0..2), as read
    QTest::addColumn<QList<double>>("sizes");
    QTest::addColumn<bool>("overflow");
    const QString first16 = QStringLiteral("一二三四五六七八九十一二三四五六");
    const QString first19 = QStringLiteral("一二三四五六七八九十一二三四五六七八九");
    QTest::newRow("two lines fit one column") << QStringLiteral("山田県川口市本町４丁目２番８号")
                                              << QStringList{"", "山田県川口市本町４丁目２番８号", blanks(15)}
                                              << QList<double>{18, 18, 18} << false;
    // The building goes into the third column after nine blanks, under the 14-character column
    // before it.
    QTest::newRow("building in the second column")
        << QStringLiteral("海野県港市北区青葉1-2-3 青葉ビル5F")
        << QStringList{"", "海野県港市北区青葉１ノ２ノ３", blanks(9) + "青葉ビル5F"}
        << QList<double>{18, 18, 18} << false;
    // A 13-character first line keeps Label2[0]; the block follows in Label2[1] after 12 blanks,
    // and the 16-letter third line gets two blanks and size 14 while the others stay 18.
    QTest::newRow("three columns, long third")
        << QStringLiteral("一二三四五六七八九十一二三１番地ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ")
        << QStringList{"一二三四五六七八九十一二三", blanks(12) + "１番地",
                       blanks(2) + "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ"}
        << QList<double>{18, 18, 14} << false;
    // A first line of 16 characters brings all three columns down to size 14 and still fits.
    QTest::newRow("first line of 16") << first16 + QStringLiteral("１番地ビル")
                                      << QStringList{first16, blanks(15) + "１番地", blanks(16) + "ビル"}
                                      << QList<double>{14, 14, 14} << false;
    // With two lines, a 19-character first line is joined with the block in Label2[1]; at size 13
    // the card overflows, and it overflows again when a third line keeps the first column in use.
    QTest::newRow("first line of 19 after the shift")
        << first19 + QStringLiteral("１丁目２番") << QStringList{"", first19, blanks(13) + "１丁目２番"}
        << QList<double>{13, 13, 13} << true;
    QTest::newRow("first line of 19 with three lines")
        << first19 + QStringLiteral("１丁目２番ビル")
        << QStringList{first19, blanks(13) + "１丁目２番", blanks(16) + "ビル"} << QList<double>{13, 13, 13}
        << true;
    // An address without a digit and an empty one are laid out like the one-column case, with
    // Label2[2] holding 15 blanks.
    QTest::newRow("no digit") << QStringLiteral("東京都千代田区")
                              << QStringList{"", "東京都千代田区", blanks(15)} << QList<double>{18, 18, 18}
                              << false;
    QTest::newRow("empty") << QString() << QStringList{"", "", blanks(15)} << QList<double>{18, 18, 18}
                           << false;
}

void TestPostcardLayout::addressColumns() {
    QFETCH(QString, address);
    QFETCH(QStringList, columns);
    QFETCH(QList<double>, sizes);
    QFETCH(bool, overflow);
    const Laid l = layOut(home(QStringLiteral("太郎"), QString(), address));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(flat(l.face.Label2[size_t(i)].caption), columns[i]);
        QCOMPARE(l.face.Label2[size_t(i)].size, sizes[i]);
    }
    QCOMPARE(l.overflow, overflow);
}

void TestPostcardLayout::smallerPrint() {
    // Each case gives the sizes expected with smaller print for the third address column, company,
    // position, single name, its honorific, the second joint label and the joint honorific.
    struct Case {
        const char* what;
        PostcardRecord record;
        bool joint;
        double address, company, position, name, honorific, jointSize, jointHonorific;
    };
    PostcardRecord threeLines =
        home(QStringLiteral("山田太郎"), {}, QStringLiteral("一二三四五六七八九十一二三四五六１番地ビル"));
    PostcardRecord longFirst = home(QStringLiteral("山田太郎"), {},
                                    QStringLiteral("一二三四五六七八九十一二三四五六七八１番地ビル"));
    PostcardRecord shifted =
        home(QStringLiteral("山田太郎"), {}, QStringLiteral("一二三四五六七八九十一二三四五六１番地"));
    PostcardRecord company = work(QStringLiteral("一二三四五六七八九十一二三四"), QStringLiteral("部長"));
    PostcardRecord longName = home(QStringLiteral("一二三四五六七八九"));
    PostcardRecord longJoint = home(QStringLiteral("太郎"));
    longJoint.f18 = QStringLiteral("一二三四五六七八九");
    const Case cases[] = {
        {"first line of 16", threeLines, false, 14.25, 20, 20.25, 36, 26, 26, 26},
        {"first line of 18", longFirst, false, 12, 20, 20.25, 36, 26, 26, 26},
        // After the shift the first column is empty and the sizes stay.
        {"shifted address", shifted, false, 14, 20, 20.25, 36, 26, 26, 26},
        {"company of 14", company, false, 18, 18, 18, 36, 26, 26, 26},
        {"name of 9", longName, false, 18, 20, 20.25, 22, 20, 26, 26},
        {"joint name of 9", longJoint, true, 18, 20, 20.25, 36, 26, 20, 20},
    };
    for (const Case& c : cases) {
        // Each record is laid out twice, without and with smaller print; the plain run serves only
        // the overflow comparison.
        const Laid plain = layOut(c.record, c.joint, false);
        const Laid l = layOut(c.record, c.joint, true);
        QVERIFY2(l.face.Label2[2].size == c.address, c.what);
        QVERIFY2(l.face.Label3.size == c.company, c.what);
        QVERIFY2(l.face.Label7.size == c.position, c.what);
        QVERIFY2(l.face.Label4.size == c.name, c.what);
        QVERIFY2(l.face.Label6[0].size == c.honorific, c.what);
        QVERIFY2(l.face.Label5[1].size == c.jointSize, c.what);
        QVERIFY2(l.face.Label6[1].size == c.jointHonorific, c.what);
        // Smaller print never changes what fits.
        QVERIFY2(l.overflow == plain.overflow, c.what);
    }
}

// A caption in Label8 is set before the first reset, and the test checks that the later reset
// leaves it in place.
void TestPostcardLayout::resetClearsTheLastCard() {
    CardFace f = DesignCardFace();
    f.Label8[0].caption = QStringLiteral("送り主");
    ResetCardLayout(f);
    PostcardRecord r = work(QStringLiteral("一二三四五六七八九十一二三四"), QStringLiteral("部長"));
    // Smaller print with a 14-character company leaves the position at 18, which the next reset
    // must undo.
    LayOutPostcard(f, r, false, true);
    QCOMPARE(f.Label7.size, 18.0);
    ResetCardLayout(f);
    // The reset empties the address columns, company, name and position, and restores the company
    // to size 20 at left 4380.
    for (const FaceLabel& l : f.Label2)
        QVERIFY(l.caption.isEmpty());
    QVERIFY(f.Label3.caption.isEmpty() && f.Label4.caption.isEmpty() && f.Label7.caption.isEmpty());
    QCOMPARE(f.Label3.size, 20.0);
    QCOMPARE(f.Label3.left, 4380.0);
    // The next card's position title is at its own size again.
    QCOMPARE(f.Label7.size, 20.25);
    QCOMPARE(f.Label1[0].caption, QStringLiteral("9")); // the postcode stays until laid out
    QCOMPARE(f.Label8[0].caption, QStringLiteral("送り主"));
    // The boxes change only when a card is laid out: postcode "1" pads to "0000001", so the first
    // box turns from "9" to "0".
    LayOutPostcard(f, home(QStringLiteral("太郎"), QStringLiteral("1")), false, false);
    QCOMPARE(f.Label1[0].caption, QStringLiteral("0"));
}

// Builds a 45-field item v0 to v44 so each field's index shows in its value.
void TestPostcardLayout::recordFromItem() {
    QStringList fields;
    for (int i = 0; i < 45; ++i)
        fields << QStringLiteral("v%1").arg(i);
    // Field 0 of the item is skipped and field n lands in fn, so f1 is "v1" and f26 "v26".
    const PostcardRecord r = PostcardRecord::fromItem(fields.join(QLatin1Char(',')));
    QCOMPARE(r.f1, QStringLiteral("v1"));
    QCOMPARE(r.f26, QStringLiteral("v26"));
    const QStringList parts = SplitRecordSlots(fields.join(QLatin1Char(',')));
    // SplitRecordSlots keeps only the first 41 fields, v0 to v40.
    QCOMPARE(parts.size(), 41);
    QCOMPARE(parts.last(), QStringLiteral("v40")); // the rest of the item is ignored
    // An item with only two fields fills f1 from the second one and leaves the later fields, f26
    // among them, empty.
    const PostcardRecord shortOne = PostcardRecord::fromItem(QStringLiteral("kana,名前"));
    QCOMPARE(shortOne.f1, QStringLiteral("名前"));
    QVERIFY(shortOne.f26.isEmpty());
}

QTEST_APPLESS_MAIN(TestPostcardLayout)
#include "test_postcard_layout.moc"
