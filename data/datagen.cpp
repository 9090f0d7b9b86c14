// Turns the repository's data sources into the installed form: UTF-8 text into code
// page 932 with CR LF, vector pictures into lossless pictures with hard edges against
// the key colour in the top-left pixel (the window outline is cut by that colour).
//
//   merrowin-datagen text <in.utf8> <out>
//   merrowin-datagen svg <in.svg> <out.png> <width> <height>

#include "runtime/text/cp932.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <cstdio>

namespace {

constexpr QRgb Key = qRgb(255, 0, 255);

int fail(const QString& why) {
    std::fprintf(stderr, "merrowin-datagen: %s\n", qPrintable(why));
    return 1;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(bytes);
    return out.commit();
}

int text(const QString& in, const QString& outPath) {
    QFile f(in);
    if (!f.open(QIODevice::ReadOnly)) return fail("cannot read " + in);
    QString s = QString::fromUtf8(f.readAll());
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    bool ok = true;
    QString bad;
    const QByteArray bytes = rt::encodeCp932(s, &ok, &bad);
    if (!ok) return fail(in + ": not in code page 932: " + bad);
    if (!writeFile(outPath, bytes)) return fail("cannot write " + outPath);
    return 0;
}

int svg(const QString& in, const QString& outPath, int w, int h) {
    QFile f(in);
    if (!f.open(QIODevice::ReadOnly)) return fail("cannot read " + in);
    QString source = QString::fromUtf8(f.readAll());
    // A key-colour backdrop in the source is only there for looking at it; it is left
    // out so that edge pixels blend with transparency, not with the key colour.
    static const QRegularExpression backdrop(
        R"(<rect\b[^>]*(fill\s*=\s*["'](#ff00ff|#f0f|magenta)["']|fill\s*:\s*(#ff00ff|#f0f|magenta))[^>]*/>)",
        QRegularExpression::CaseInsensitiveOption);
    source.remove(backdrop);
    QSvgRenderer r(source.toUtf8());
    if (!r.isValid()) return fail("cannot render " + in);
    QImage soft(w, h, QImage::Format_ARGB32_Premultiplied);
    soft.fill(Qt::transparent);
    {
        QPainter p(&soft);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        r.render(&p, QRectF(0, 0, w, h));
    }
    // The magenta backdrop of the source is drawn too; anything close to the key colour
    // or less than half covered becomes the key, the rest fully opaque.
    QImage hard(w, h, QImage::Format_RGB32);
    const QImage straight = soft.convertToFormat(QImage::Format_ARGB32);
    bool keyed = false;
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(hard.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = src[x];
            const bool nearKey = qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) > 200;
            if (qAlpha(c) < 128 || nearKey) {
                dst[x] = Key;
                keyed = true;
            } else {
                dst[x] = qRgb(qRed(c), qGreen(c), qBlue(c));
            }
        }
    }
    // A picture with a see-through part names its key by its top-left pixel, which the
    // shape and the see-through drawing read; a picture without one (a button, a toolbar,
    // a card in a rectangular window) keeps every pixel it was drawn with.
    if (keyed) hard.setPixel(0, 0, Key);
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    if (!hard.save(outPath + ".part", "PNG")) return fail("cannot write " + outPath);
    QFile::remove(outPath);
    if (!QFile::rename(outPath + ".part", outPath)) return fail("cannot write " + outPath);
    return 0;
}

// The compiled-in pictures' table (read by platform/builtinpictures.cpp): "MRWPICS1", a 32-bit count,
// then per picture its name's length (16 bits), name, offset from the table's start and size
// (32 bits each), all little-endian, then the pictures' bytes in the same order.
int pack(const QString& outPath, const QStringList& files) {
    QByteArray index, bytes;
    QList<QPair<QByteArray, QByteArray>> pictures;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return fail("cannot read " + path);
        pictures.append({QFileInfo(path).fileName().toUtf8(), f.readAll()});
    }
    const auto put = [](QByteArray& to, quint64 v, int n) {
        for (int i = 0; i < n; ++i) to.append(char((v >> (8 * i)) & 0xff));
    };
    qsizetype head = 12;
    for (const auto& p : pictures) head += 2 + p.first.size() + 8;
    if (head > 64 * 1024) return fail("too many pictures for one table");
    for (const auto& p : pictures) {
        put(index, quint64(p.first.size()), 2);
        index.append(p.first);
        put(index, quint64(head + bytes.size()), 4);
        put(index, quint64(p.second.size()), 4);
        bytes.append(p.second);
    }
    QByteArray out("MRWPICS1");
    put(out, quint64(pictures.size()), 4);
    out.append(index).append(bytes);
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    QSaveFile f(outPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) return fail("cannot write " + outPath);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == "text") return text(a[2], a[3]);
    if (a.size() == 6 && a[1] == "svg") return svg(a[2], a[3], a[4].toInt(), a[5].toInt());
    if (a.size() >= 3 && a[1] == "pack") return pack(a[2], a.mid(3));
    return fail("usage: text <in> <out> | svg <in.svg> <out.png> <width> <height> | pack <out> <picture>...");
}
