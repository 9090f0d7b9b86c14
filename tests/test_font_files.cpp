// Font files are read, not mapped: text drawn in the Japanese fonts leaves no font file in
// the process's mappings, and every glyph comes out as FreeType draws it from the file's
// bytes in memory. Opening a file that is missing or not a font fails cleanly.

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

namespace {

// The file fontconfig gives for a family, or empty.
QString fontFile(const QString& family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    if (!pattern) return QString();
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString file;
    FcChar8* name = nullptr;
    FcChar8* matched = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
        QString::fromUtf8(reinterpret_cast<const char*>(matched)) == family &&
        FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch)
        file = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

QStringList mappedFontFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("<no /proc/self/maps>")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.endsWith(".ttf") || line.endsWith(".otf") || line.endsWith(".ttc") || line.endsWith(".TTF"))
            found << QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    return found;
}

struct Library {
    FT_Library lib = nullptr;
    Library() { FT_Init_FreeType(&lib); }
    ~Library() { FT_Done_FreeType(lib); }
};

// One rendered glyph, with its place and advance, as comparable bytes.
QByteArray rendered(FT_Face face, char32_t c) {
    if (FT_Load_Char(face, c, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) return "no glyph";
    const FT_GlyphSlot g = face->glyph;
    QByteArray out = QByteArray::number(g->bitmap_left) + ',' + QByteArray::number(g->bitmap_top) + ',' +
                     QByteArray::number(int(g->advance.x)) + ',' + QByteArray::number(g->bitmap.width) + 'x' +
                     QByteArray::number(g->bitmap.rows) + ':';
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
        out.append(reinterpret_cast<const char*>(g->bitmap.buffer + row * g->bitmap.pitch), int(g->bitmap.width));
    return out;
}

} // namespace

class TestFontFiles : public QObject {
    Q_OBJECT

private slots:
    // The interface's two gothics, as her balloon and windows draw them.
    void textLeavesNoFontFileMapped() {
        for (const QString& family : {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}) {
            QFont font(family);
            font.setPixelSize(12);
            if (QFontInfo(font).family() != family) QSKIP("the IPA gothics are not installed");
            QImage img(400, 40, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPointF(4, 28), QStringLiteral("本日の予定はありません。ランチャ 12:34"));
            p.end();
            int dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
            QVERIFY2(dark > 100, qPrintable(family));
        }
        QCOMPARE(mappedFontFiles(), QStringList());
    }

    // The same glyphs as FreeType makes from the whole file in memory, in a TrueType face
    // and in the second face of a collection.
    void glyphsAreThoseOfTheFile_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("index");
        QTest::newRow("IPA P gothic") << "IPAPGothic" << 0;
        QTest::newRow("IPA gothic") << "IPAGothic" << 0;
        QTest::newRow("Noto collection, second face") << "Noto Sans CJK JP" << 1;
    }
    void glyphsAreThoseOfTheFile() {
        QFETCH(QString, family);
        QFETCH(int, index);
        const QString path = fontFile(family);
        if (path.isEmpty()) QSKIP("font not installed");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        Library ft;
        FT_Face read = nullptr, whole = nullptr;
        QCOMPARE(FT_New_Face(ft.lib, QFile::encodeName(path).constData(), index, &read), FT_Error(0));
        QCOMPARE(FT_New_Memory_Face(ft.lib, reinterpret_cast<const FT_Byte*>(bytes.constData()), FT_Long(bytes.size()),
                                    index, &whole),
                 FT_Error(0));
        QCOMPARE(QByteArray(read->family_name), QByteArray(whole->family_name));
        QCOMPARE(read->num_glyphs, whole->num_glyphs);
        for (int px : {9, 12, 16}) {
            FT_Set_Pixel_Sizes(read, 0, FT_UInt(px));
            FT_Set_Pixel_Sizes(whole, 0, FT_UInt(px));
            for (char32_t c : U"あ本日予定鬱ｱA9〒、")
                if (c) QCOMPARE(rendered(read, c), rendered(whole, c));
        }
        FT_Done_Face(read);
        FT_Done_Face(whole);
        QCOMPARE(mappedFontFiles(), QStringList());
    }

    // Faces read side by side share the program's recently read blocks, and a file opened
    // after another was closed (its descriptor's number comes back) reads its own bytes.
    void facesReadSideBySideAndOneAfterAnother() {
        const QString pPath = fontFile(QStringLiteral("IPAPGothic")), path = fontFile(QStringLiteral("IPAGothic"));
        if (pPath.isEmpty() || path.isEmpty()) QSKIP("the IPA gothics are not installed");
        const auto bytesOf = [](const QString& p) {
            QFile f(p);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray pBytes = bytesOf(pPath), bytes = bytesOf(path);
        Library ft;
        const auto memoryFace = [&](const QByteArray& b) {
            FT_Face f = nullptr;
            FT_New_Memory_Face(ft.lib, reinterpret_cast<const FT_Byte*>(b.constData()), FT_Long(b.size()), 0, &f);
            if (f) FT_Set_Pixel_Sizes(f, 0, 12);
            return f;
        };
        const auto fileFace = [&](const QString& p) {
            FT_Face f = nullptr;
            FT_New_Face(ft.lib, QFile::encodeName(p).constData(), 0, &f);
            if (f) FT_Set_Pixel_Sizes(f, 0, 12);
            return f;
        };
        FT_Face pWhole = memoryFace(pBytes), whole = memoryFace(bytes);
        FT_Face pRead = fileFace(pPath), read = fileFace(path);
        QVERIFY(pWhole && whole && pRead && read);
        const std::u32string text = U"山田太郎様　東京都千代田区一丁目２番地ｱﾄﾞﾚｽ帳";
        for (char32_t c : text) {
            QCOMPARE(rendered(pRead, c), rendered(pWhole, c));
            QCOMPARE(rendered(read, c), rendered(whole, c));
        }
        // The proportional face closed while its blocks are still held; the other file opened
        // in its place gets the same descriptor number on Linux.
        FT_Done_Face(pRead);
        FT_Face again = fileFace(path);
        QVERIFY(again);
        for (char32_t c : text) QCOMPARE(rendered(again, c), rendered(whole, c));
        FT_Done_Face(again);
        FT_Done_Face(read);
        FT_Done_Face(pWhole);
        FT_Done_Face(whole);
    }

    void missingOrDamagedFilesFailCleanly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("not a font") << QByteArray("This is not a font.\r\n");
        QTest::newRow("font header cut short") << QByteArray("\x00\x01\x00\x00\x00\x12\x01\x00", 8);
    }
    void missingOrDamagedFilesFailCleanly() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("font.ttf"));
        if (!bytes.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        Library ft;
        FT_Face face = nullptr;
        QVERIFY(FT_New_Face(ft.lib, QFile::encodeName(path).constData(), 0, &face) != 0);
        QVERIFY(!face);
    }
};

QTEST_MAIN(TestFontFiles)
#include "test_font_files.moc"
