// Writes the code page 932 decoding table as C++ source, from glibc's own "CP932" converter, so
// that the table decoder gives exactly the text the converter gives. Run by the build:
//   merrowin-cp932-table-maker <output .cpp>
// Each byte is a character of its own, the first of two, or no character; each pair of a first
// byte and any second byte is one character or none. The converter, asked one sequence at a
// time, says which.

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned None = 0xFFFF; // no character: U+FFFF is none of the code page's

enum class Outcome { One, Cut, Invalid, Other };

// Decodes n bytes to UTF-16 (native order) and says whether they made exactly one unit.
Outcome decode(iconv_t cd, const unsigned char* bytes, size_t n, unsigned* unit) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    std::memcpy(in, bytes, n);
    char16_t out[4];
    char* src = in;
    size_t left = n;
    char* dst = reinterpret_cast<char*>(out);
    size_t room = sizeof out;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    const size_t units = (sizeof out - room) / 2;
    if (r == size_t(-1)) {
        if (errno == EINVAL && units == 0 && src == in) return Outcome::Cut;
        if (errno == EILSEQ && units == 0 && src == in) return Outcome::Invalid;
        return Outcome::Other;
    }
    if (left != 0 || units != 1) return Outcome::Other;
    *unit = out[0];
    return Outcome::One;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output .cpp>\n", argv[0]);
        return 2;
    }
    const bool little = [] {
        const unsigned short probe = 1;
        return *reinterpret_cast<const unsigned char*>(&probe) == 1;
    }();
    iconv_t cd = iconv_open(little ? "UTF-16LE" : "UTF-16BE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open CP932");
        return 1;
    }
    unsigned single[256];
    int leadIndex[256];
    std::vector<unsigned> pairs; // 256 for each first byte, in order
    int leads = 0;
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        unsigned unit = 0;
        single[b] = None;
        leadIndex[b] = 0;
        switch (decode(cd, &byte, 1, &unit)) {
        case Outcome::One:
            if (unit == None) return std::fprintf(stderr, "byte %02X gives U+FFFF\n", b), 1;
            single[b] = unit;
            break;
        case Outcome::Invalid:
            break;
        case Outcome::Cut: {
            leadIndex[b] = ++leads;
            for (unsigned t = 0; t < 256; ++t) {
                const unsigned char two[2] = {byte, static_cast<unsigned char>(t)};
                unsigned u = 0;
                const Outcome o = decode(cd, two, 2, &u);
                if (o == Outcome::One && u != None)
                    pairs.push_back(u);
                else if (o == Outcome::Invalid)
                    pairs.push_back(None);
                else
                    return std::fprintf(stderr, "pair %02X %02X decodes in an unforeseen way\n", b, t), 1;
            }
            break;
        }
        case Outcome::Other:
            return std::fprintf(stderr, "byte %02X decodes in an unforeseen way\n", b), 1;
        }
    }
    iconv_close(cd);

    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Made by the build from glibc's CP932 converter; not to be edited.\n"
                    "#include \"runtime/text/cp932table.h\"\n\nnamespace rt::cp932table {\n\n");
    std::fprintf(f, "const char16_t Single[256] = {");
    for (unsigned b = 0; b < 256; ++b) std::fprintf(f, "%s0x%04X,", b % 12 ? " " : "\n    ", single[b]);
    std::fprintf(f, "\n};\n\nconst unsigned char LeadIndex[256] = {");
    for (unsigned b = 0; b < 256; ++b) std::fprintf(f, "%s%d,", b % 16 ? " " : "\n    ", leadIndex[b]);
    std::fprintf(f, "\n};\n\nconst char16_t Pairs[%d][256] = {\n", leads);
    for (int l = 0; l < leads; ++l) {
        std::fprintf(f, "    {");
        for (unsigned t = 0; t < 256; ++t)
            std::fprintf(f, "%s0x%04X,", t % 12 ? " " : "\n        ", pairs[size_t(l) * 256 + t]);
        std::fprintf(f, "\n    },\n");
    }
    std::fprintf(f, "};\n\n} // namespace rt::cp932table\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
