// The document font table: documents store fonts by a small index, and
// every window that draws text turns that index into a font number of the
// running system, substituting fonts that are not installed.
//
// The stored list lies below the document's root under the one-byte key 25:
// per index a key 3, 2, index big-endian and the font's name as a
// length-prefixed string, followed by one code-set byte when the font's code
// set is not 0. The substitution table is registry values: a font name
// naming the font to use in its place; a chain is followed two links deep.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"

namespace tabulo::shell {

constexpr int kHighestFontIndex = 5000;

// What the font table needs of the system: its fonts and the substitution
// values of the registry.
class FontServices {
 public:
  virtual ~FontServices() = default;
  virtual int16_t GetFNum(const std::string& name) = 0;  // 0 when not installed
  virtual std::string GetFontName(int16_t number) = 0;
  virtual std::string ReadSubstitute(const std::string& name) = 0;  // empty when none
  virtual int16_t DefaultFont() = 0;
  virtual uint8_t CodeSetOf(int16_t number) { return 0; }
};

// The system font number for a stored name; `found` tells whether the font
// itself is installed.
int16_t MapFontName(FontServices& fonts, std::string name, bool* found);
int16_t FontSubstitute(FontServices& fonts, const std::string& name, int allowance);

// The table of one document over its storage cursor (the document's root).
void LoadDocFontTable(FontServices& fonts, int16_t rootCursor, DocFontTable* table);
void DisposeDocFontTable(DocFontTable* table);
int16_t GetDocFontNumber(FontServices& fonts, int16_t rootCursor, DocFontTable* table, int16_t index);
bool IsDocFontAvailable(FontServices& fonts, int16_t rootCursor, DocFontTable* table, int16_t index);
// The stored index of a font, adding it to the document when it is not
// listed yet (unless the document may not be written); 0 when nothing
// could be done.
int16_t GetDocFontIndex(FontServices& fonts, int16_t rootCursor, bool writable, DocFontTable* table,
                        int16_t fontNumber);

bool IsOddFontSize(int16_t size);

}  // namespace tabulo::shell
