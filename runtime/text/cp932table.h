#pragma once
// Code page 932 as a table, made by the build from glibc's CP932 converter (the same tables the
// converter uses), for decoding large files a byte at a time without a converter call a line.

namespace rt::cp932table {

// No character: the byte alone, or the pair.
constexpr char16_t None = 0xFFFF;

// The character of each byte alone; None for a first byte of two and for no character.
extern const char16_t Single[256];
// For a first byte of two, its row of Pairs plus one; 0 for any other byte.
extern const unsigned char LeadIndex[256];
// The character of a first byte (by its row) and a second byte; None for no character.
extern const char16_t Pairs[][256];

} // namespace rt::cp932table
