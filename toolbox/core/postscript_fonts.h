// PostScript font support of the Font Manager that needs no platform:
// finding font inclusion comments ("%%IncludeFont:" and "%%IncludeResource:
// font") in PostScript text, turning the segments of an outline font file
// into the text pieces sent to the printer, and the families of the standard
// printer fonts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace toolbox {

// Scans the length-prefixed text from its first character for a line that
// is a font inclusion comment. Returns 1 with the font's name (length-
// prefixed, at most 255 characters) and the position (offset into the text's
// characters) of the start of the next line; 0 at the end of the text.
int16_t FindFontInclusion(const unsigned char* text, int16_t* position, unsigned char* name);

// Segment types of an outline font file: a 6-byte header (0x80, type, 32-bit
// little-endian length) before each segment's bytes.
constexpr uint8_t kOutlineTextSegment = 1;
constexpr uint8_t kOutlineBinarySegment = 2;

// Passes a segment on as pieces: text segments in pieces of at most 249
// characters with zero bytes left out, binary segments as upper-case
// hexadecimal digits in pieces of at most 250 digits.
void SendOutlineSegment(uint8_t type, const uint8_t* data, size_t size,
                        const std::function<void(const std::string& piece)>& send);

// The Windows family bits (the high nibble of a pitch-and-family byte: 0x10
// roman, 0x20 swiss, 0x30 modern, 0x40 script, 0x50 decorative) of a
// standard PostScript printer font family, by its name (case ignored); 0
// for any other name. PostScript drivers list these families without a
// family, and a screen that lacks the face draws it in the family given.
uint8_t StandardPostScriptFamily(const std::string& name);

}  // namespace toolbox
