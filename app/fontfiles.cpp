// Font files read, not mapped. Qt opens each font through FT_New_Face, which maps the whole
// file; every spot FreeType then reads makes the kernel map the 64 KB around it as well. A
// Japanese face at start reads a few hundred scattered glyphs (the auto-hinter measures its
// reference characters once per face, then the text shown), so some 2.3 MB of each file
// stayed resident for a few kilobytes of outlines. The program's own FT_New_Face (it takes
// the place of FreeType's for every library in the process) opens the file as a stream that
// reads only the bytes asked for; FreeType keeps the few tables it needs whole in memory.
// The bytes FreeType gets are the same, so every glyph is drawn as before.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

unsigned long readFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0; // a seek: 0 is success
    const int fd = int(stream->descriptor.value);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// FreeType calls this when the face is done with, or when opening it failed.
void closeFontFile(FT_Stream stream) {
    ::close(int(stream->descriptor.value));
    delete stream;
}

} // namespace

extern "C" FT_Error FT_New_Face(FT_Library library, const char* path, FT_Long faceIndex, FT_Face* face) {
    if (!path) return FT_Err_Invalid_Argument;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FT_Err_Cannot_Open_Resource;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return FT_Err_Cannot_Open_Resource;
    }
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(st.st_size);
    stream->descriptor.value = fd;
    stream->read = readFontFile;
    stream->close = closeFontFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    return FT_Open_Face(library, &args, faceIndex, face);
}
