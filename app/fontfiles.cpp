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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FreeType reads a glyph's metrics two bytes at a time (its advance and side bearing, across
// and down), and the outline a few dozen bytes at a time, each a system call of its own: a
// window of Japanese text made some three thousand of them. A few recently read blocks of the
// files, shared by all faces, answer most of them from memory.
class BlockCache {
  public:
    static constexpr unsigned long BlockSize = 4096;

    // Copies [offset, offset + count) of the file into buffer when it lies within one block;
    // returns the bytes copied, or -1 when the read is not the cache's to make.
    long read(int fd, unsigned long offset, unsigned char* buffer, unsigned long count) {
        const unsigned long block = offset / BlockSize;
        if (count > BlockSize || (offset + count - 1) / BlockSize != block) return -1;
        std::lock_guard lock(mutex_);
        Entry* e = find(fd, block);
        if (!e) {
            e = leastRecent();
            e->fd = -1; // until the block has been read whole
            const unsigned long got = readFully(fd, block * BlockSize, e->bytes, BlockSize);
            e->fd = fd;
            e->block = block;
            e->size = got;
        }
        e->used = ++clock_;
        const unsigned long from = offset - block * BlockSize;
        const unsigned long n = from >= e->size ? 0 : std::min(count, e->size - from);
        std::memcpy(buffer, e->bytes + from, n);
        return long(n);
    }

    // A closed descriptor's number may come back for another file.
    void forget(int fd) {
        std::lock_guard lock(mutex_);
        for (Entry& e : entries_)
            if (e.fd == fd) e.fd = -1;
    }

    static unsigned long readFully(int fd, unsigned long offset, unsigned char* buffer, unsigned long count) {
        unsigned long done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, buffer + done, count - done, off_t(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<unsigned long>(n);
        }
        return done;
    }

  private:
    struct Entry {
        int fd = -1;
        unsigned long block = 0;
        unsigned long size = 0;
        unsigned long long used = 0;
        unsigned char bytes[BlockSize];
    };
    Entry* find(int fd, unsigned long block) {
        for (Entry& e : entries_)
            if (e.fd == fd && e.block == block) return &e;
        return nullptr;
    }
    Entry* leastRecent() {
        Entry* least = &entries_[0];
        for (Entry& e : entries_)
            if (e.used < least->used) least = &e;
        return least;
    }
    std::mutex mutex_;
    unsigned long long clock_ = 0;
    Entry entries_[8];
};

// Never destroyed: a face may be closed while the program ends.
BlockCache& blockCache() {
    static BlockCache* cache = new BlockCache;
    return *cache;
}

unsigned long readFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset > stream->size ? 1 : 0; // a seek: 0 is success
    const int fd = int(stream->descriptor.value);
    const long cached = blockCache().read(fd, offset, buffer, count);
    return cached >= 0 ? static_cast<unsigned long>(cached) : BlockCache::readFully(fd, offset, buffer, count);
}

// FreeType calls this when the face is done with, or when opening it failed.
void closeFontFile(FT_Stream stream) {
    blockCache().forget(int(stream->descriptor.value));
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
