#include "core/CharacterImageStore.h"
#include "core/OptionStore.h"

#include "core/MessageTable.h"
#include "core/AssistantState.h"
#include "platform/builtinpictures.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

QImage readPicture(const QString& path) {
    QImageReader r(path);
    r.setDecideFormatFromContent(true);
    QImage img = r.read();
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

// A picture file whose header names a picture format and a size: read at start without
// decoding it (the picture itself is decoded when the character is first shown).
bool looksLikePicture(const QString& path) {
    QImageReader r(path);
    r.setDecideFormatFromContent(true);
    return r.canRead() && r.size().isValid() && !r.size().isEmpty();
}

QString stem(const QString& name, int prefixLength) {
    // "sA01.chr" -> "01", "A01.chr" -> "01"; the letter names the picture's kind.
    return name.mid(prefixLength, name.size() - prefixLength - 4).toLower();
}

int prefixLength(const QString& name) { return name.startsWith(QLatin1Char('s'), Qt::CaseInsensitive) ? 2 : 1; }

// The entry of a list that belongs to the same character as the full figure `full`.
QString partner(const rt::FileListBox* list, const QString& full) {
    const bool own = prefixLength(full) == 2;
    const QString key = stem(full, prefixLength(full));
    for (int i = 0; i < list->ListCount(); ++i) {
        const QString name = list->List(i);
        if ((prefixLength(name) == 2) == own && stem(name, prefixLength(name)) == key) return name;
    }
    return QString();
}

} // namespace

Data_Form_main::Data_Form_main() : rt::Form(Border::Fixed) {
    setObjectName(QStringLiteral("Data_Form_main"));
    SetCaption(QStringLiteral("data_FORM"));
    File1 = new rt::FileListBox(this);
    File2 = new rt::FileListBox(this);
    File3 = new rt::FileListBox(this);
    File1->SetPattern(QStringLiteral("A*.chr;sA*.chr"));
    File2->SetPattern(QStringLiteral("B*.chr;sB*.chr"));
    File3->SetPattern(QStringLiteral("C*.chr;sC*.chr"));
    const char* builtins[3] = {"char0", "char1", "char2"};
    for (int i = 0; i < Slots; ++i) {
        auto* a = new rt::Image(this);
        auto* b = new rt::Image(this);
        auto* c = new rt::Image(this);
        if (i < 3) {
            // Decoded when asked for: a start needs one character's pictures, not all of them.
            const QString base = QString::fromLatin1(builtins[i]);
            const auto builtin = [base](const char* kind) {
                const QString name = QStringLiteral("%1_%2.png").arg(base, QLatin1String(kind));
                return [name] { return builtin::Picture(name).convertToFormat(QImage::Format_RGB32); };
            };
            a->SetPictureLater(builtin("full"));
            b->SetPictureLater(builtin("mini"));
            c->SetPictureLater(builtin("preview"));
        }
        Image1.add(a);
        Image2.add(b);
        Image3.add(c);
    }
}

void Data_Form_main::Form_Load() {
    const QString dat = AppFolder() + QStringLiteral("/dat");
    File1->SetPath(dat);
    File2->SetPath(dat);
    File3->SetPath(dat);
    File1->Refresh();
    File2->Refresh();
    File3->Refresh();
    // The three lists are paired by name, not by position, so a missing mini figure or
    // preview skips that character instead of shifting every later one; a file that is
    // not a picture skips it too.
    int slot = 3;
    for (int i = 0; i < File1->ListCount() && slot < Slots; ++i) {
        const QString full = File1->List(i);
        const QString mini = partner(File2, full), preview = partner(File3, full);
        if (mini.isEmpty() || preview.isEmpty()) continue;
        const QString a = dat + QLatin1Char('/') + full, b = dat + QLatin1Char('/') + mini,
                      c = dat + QLatin1Char('/') + preview;
        if (!looksLikePicture(a) || !looksLikePicture(b) || !looksLikePicture(c)) continue;
        // Decoded when first shown, as the built-in ones are: a file damaged past its header
        // then shows the first character's picture instead.
        Image1(slot)->SetPictureLater([a] { return readPicture(a); });
        Image2(slot)->SetPictureLater([b] { return readPicture(b); });
        Image3(slot)->SetPictureLater([c] { return readPicture(c); });
        extraFull_ << full;
        SetOptionField(CharacterCountField, QString::number(slot + 1));
        ++slot;
    }
    if (OptionField(CharacterCountField).toInt() > 10) SetOptionField(CharacterCountField, QStringLiteral("10"));
}

namespace {

QImage pick(rt::ControlArray<rt::Image>& arr, int n) {
    if (n >= 0 && n < Data_Form_main::Slots && !arr(n)->Picture().isNull()) return arr(n)->Picture();
    if (!arr(0)->Picture().isNull()) return arr(0)->Picture();
    return builtin::Picture(QStringLiteral("placeholder.png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage CharacterFullFigure(int n) { return pick(rt::form<Data_Form_main>().Image1, n); }
QImage CharacterMiniFigure(int n) { return pick(rt::form<Data_Form_main>().Image2, n); }
QImage CharacterPreview(int n) { return pick(rt::form<Data_Form_main>().Image3, n); }

QString CharacterMessageMapFile(int n) {
    const QString full = rt::form<Data_Form_main>().FullFigureFile(n);
    if (full.isEmpty() || !full.startsWith(QLatin1Char('s'), Qt::CaseInsensitive)) return QString();
    return AppFolder() + QStringLiteral("/dat/msg_map") + full.mid(2, full.size() - 6) + QStringLiteral(".dat");
}

void SelectCharacterMessageMap(int n) {
    const QString map = CharacterMessageMapFile(n);
    if (!map.isEmpty()) ReadMessageMap(map);
}
