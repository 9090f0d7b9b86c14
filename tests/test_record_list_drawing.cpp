// The address book's record lists hand the style only the stretch of each row's text in sight.
// What shows is what drawing the whole row shows, at every horizontal scroll (stretches that
// start inside a character, half-width and full-width rows, a tab, a selected current row); the
// far ends of a long row are never laid out; the widest row can still be scrolled to its end.

#include "address/RecordList.h"

#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QtTest>

using address::RecordListBox;

namespace {

// Keeps every text the lists hand to the style for a row.
class RecordingStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ItemViewItem)
            if (const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(option)) texts << v->text;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStringList texts;
};

QString repeated(const QString& s, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Rows of the kinds a book holds, each long enough to need scrolling.
QStringList rows() {
    return {
        QStringLiteral("ｱｵｷ ﾀﾛｳ,青木　太郎,123-4567,東京都千代田区一番町１丁目2-3,03-1234-5678,,,,,,,"
                       "user7@example.jp,AVAWAToTyWa,,,,,,,,,,,,,旅行好き\r\n毎年年賀状,自宅,,,,,,,,,,,,"),
        repeated(QStringLiteral("東京都大阪府名古屋市札幌福岡横浜神戸京都川崎"), 6),
        repeated(QStringLiteral("ｱｲｳｴｵｶｷｸｹｺ,"), 20),
        QStringLiteral("Tab\tin\tthe\trow,") + repeated(QStringLiteral("ﾀﾌﾞ漢字,"), 30),
        repeated(QStringLiteral("AVAW.To,Wa1il"), 25),
    };
}

} // namespace

class TestRecordListDrawing : public QObject {
    Q_OBJECT

  private slots:
    void rowsLookAsWholeRowsAtEveryScroll() {
        RecordListBox list(nullptr, false);
        list.resize(250, 220);
        list.SetItems(rows());
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        list.SetListIndex(1);
        list.SetSelected(3, true);
        // The same list drawn with every row whole, as a list box does by itself.
        QAbstractItemDelegate* own = list.itemDelegate();
        QStyledItemDelegate whole;
        const auto drawn = [&list](QAbstractItemDelegate* d) {
            list.setItemDelegate(d);
            return list.viewport()->grab().toImage();
        };
        QScrollBar* h = list.horizontalScrollBar();
        QVERIFY(h->maximum() > 1000);
        // Steps of a prime number of pixels put the stretches' starts inside characters.
        QList<int> at;
        for (int v = 0; v < h->maximum(); v += 37) at << v;
        at << 1 << 2 << 3 << h->maximum();
        for (const int v : at) {
            h->setValue(v);
            QCOMPARE(drawn(own), drawn(&whole));
        }
        list.setItemDelegate(own);
    }

    void farEndsOfALongRowAreNeverLaidOut() {
        RecordingStyle style;
        RecordListBox list(nullptr, false);
        list.setStyle(&style);
        list.resize(250, 120);
        const QString row = QStringLiteral("HEAD,") + repeated(QStringLiteral("ｱｲｳｴｵ,東京,"), 300) + QStringLiteral("TAIL");
        list.SetItems({row, QStringLiteral("ｱｵｷ,青木")});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.SetListIndex(1); // the focus frame, drawn from a row's start, on the short row
        const auto drawnAt = [&](int value) {
            list.horizontalScrollBar()->setValue(value);
            style.texts.clear();
            list.viewport()->repaint();
            return style.texts.join(u'\n');
        };
        const QString start = drawnAt(0);
        QVERIFY(start.contains(QStringLiteral("HEAD,ｱｲｳｴｵ")));
        QVERIFY(!start.contains(QStringLiteral("TAIL")));
        QVERIFY(start.size() < row.size() / 4);
        // The widest row can be scrolled to its end, and there only its end is laid out.
        QScrollBar* h = list.horizontalScrollBar();
        const int rowWidth = QFontMetrics(list.font()).horizontalAdvance(row);
        QVERIFY(h->maximum() + list.viewport()->width() >= rowWidth);
        const QString end = drawnAt(rowWidth - list.viewport()->width() / 2);
        QVERIFY(end.contains(QStringLiteral("TAIL")));
        QVERIFY(!end.contains(QStringLiteral("HEAD")));
        list.setStyle(nullptr);
    }

    // The stretch of a text for a sight: it reaches past both ends of the sight, starts where the
    // whole text puts its first character, and never splits a surrogate pair or a mark.
    void stretchesReachPastTheSight_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("half-width") << repeated(QStringLiteral("ｱｲｳｴｵ,abc,"), 40);
        QTest::newRow("full-width") << repeated(QStringLiteral("東京都千代田区"), 40);
        QTest::newRow("surrogate pairs and marks") << repeated(QStringLiteral("𠮷野家e\u0301,"), 60);
    }
    void stretchesReachPastTheSight() {
        QFETCH(QString, text);
        const QFont font;
        const QFontMetricsF fm(font);
        const qreal width = fm.horizontalAdvance(text);
        for (qreal left = 0; left < width; left += 97) {
            const address::TextStretch st = address::StretchInSight(text, font, left, left + 200);
            QVERIFY(st.from <= st.to);
            if (st.from > 0) {
                QVERIFY(!text.at(st.from).isLowSurrogate() && !text.at(st.from).isMark());
                QVERIFY(st.x < left);
                // Where the text before it ends, give or take the kerning between the two.
                QVERIFY(qAbs(st.x - fm.horizontalAdvance(text.left(st.from))) <= 1.5);
            }
            if (st.to < text.size()) {
                QVERIFY(!text.at(st.to).isLowSurrogate() && !text.at(st.to).isMark());
                QVERIFY(fm.horizontalAdvance(text.left(st.to)) > left + 200);
            }
        }
    }
};

QTEST_MAIN(TestRecordListDrawing)
#include "test_record_list_drawing.moc"
