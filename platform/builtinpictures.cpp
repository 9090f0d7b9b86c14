#include "platform/builtinpictures.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageReader>

#include <elf.h>

#include <cstring>

// The pictures' table (made by merrowin-datagen pack in data/) goes into a section without the
// allocate flag: the loader leaves it on disk, where no touch of a neighbour can map it.
asm(".pushsection .merrowin.pictures,\"\",@progbits\n"
    ".incbin \"" MERROWIN_PICTURES_PACK "\"\n"
    ".popsection\n");

namespace builtin {

namespace {

constexpr char kSection[] = ".merrowin.pictures";
constexpr char kMagic[8] = {'M', 'R', 'W', 'P', 'I', 'C', 'S', '1'};

template <class T> bool readAt(QIODevice& f, quint64 at, T* out) {
    return f.seek(qint64(at)) && f.read(reinterpret_cast<char*>(out), sizeof(T)) == qint64(sizeof(T));
}

struct Entry {
    quint64 at = 0; // in the program file
    quint32 size = 0;
};

// The table, read once from the running program's file: magic, count, then per picture
// its name's length (16 bits), name (UTF-8), offset from the section's start and size
// (32 bits each, little-endian), then the pictures' bytes.
const QHash<QString, Entry>& table() {
    static const QHash<QString, Entry> entries = [] {
        QHash<QString, Entry> t;
        QFile self(QStringLiteral("/proc/self/exe"));
        quint64 base = 0, size = 0;
        if (!self.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !FindSection(self, QByteArray(kSection), &base, &size) || size < 12 || !self.seek(qint64(base)))
            return t;
        const QByteArray head = self.read(qint64(std::min<quint64>(size, 64 * 1024)));
        if (head.size() < 12 || memcmp(head.constData(), kMagic, 8) != 0) return t;
        const auto u32 = [&](qsizetype at) {
            quint32 v;
            memcpy(&v, head.constData() + at, 4);
            return v;
        };
        const quint32 count = u32(8);
        qsizetype at = 12;
        for (quint32 i = 0; i < count; ++i) {
            if (at + 2 > head.size()) return QHash<QString, Entry>();
            quint16 len;
            memcpy(&len, head.constData() + at, 2);
            if (at + 2 + len + 8 > head.size()) return QHash<QString, Entry>();
            const QString name = QString::fromUtf8(head.constData() + at + 2, len);
            const quint32 offset = u32(at + 2 + len), bytes = u32(at + 2 + len + 4);
            if (quint64(offset) + bytes > size) return QHash<QString, Entry>();
            t.insert(name, Entry{base + offset, bytes});
            at += 2 + len + 8;
        }
        return t;
    }();
    return entries;
}

} // namespace

bool FindSection(QIODevice& f, const QByteArray& name, quint64* offset, quint64* size) {
    Elf64_Ehdr eh;
    if (!readAt(f, 0, &eh) || memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shoff == 0)
        return false;
    // With many sections their count and the names' section lie in the first header.
    Elf64_Shdr first;
    if (!readAt(f, eh.e_shoff, &first)) return false;
    const quint64 count = eh.e_shnum ? eh.e_shnum : first.sh_size;
    const quint64 namesIndex = eh.e_shstrndx == SHN_XINDEX ? first.sh_link : eh.e_shstrndx;
    Elf64_Shdr names;
    if (namesIndex >= count || !readAt(f, eh.e_shoff + namesIndex * sizeof(Elf64_Shdr), &names)) return false;
    for (quint64 i = 0; i < count; ++i) {
        Elf64_Shdr sh;
        if (!readAt(f, eh.e_shoff + i * sizeof(Elf64_Shdr), &sh)) return false;
        if (sh.sh_name >= names.sh_size || !f.seek(qint64(names.sh_offset + sh.sh_name))) continue;
        const QByteArray found = f.read(name.size() + 1);
        if (found.size() == name.size() + 1 && found.startsWith(name) && found.back() == '\0') {
            *offset = sh.sh_offset;
            *size = sh.sh_size;
            return sh.sh_type != SHT_NOBITS;
        }
    }
    return false;
}

QByteArray PictureBytes(const QString& name) {
    const auto it = table().constFind(name);
    if (it == table().constEnd()) return QByteArray();
    QFile self(QStringLiteral("/proc/self/exe"));
    if (!self.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !self.seek(qint64(it->at))) return QByteArray();
    QByteArray bytes = self.read(it->size);
    return bytes.size() == qsizetype(it->size) ? bytes : QByteArray();
}

QImage Picture(const QString& name) { return QImage::fromData(PictureBytes(name)); }

QSize PictureSize(const QString& name) {
    QByteArray bytes = PictureBytes(name);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

} // namespace builtin
