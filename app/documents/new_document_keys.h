// The keys a new database file gets beside the root keys of every file:
// the creation version text [2][5], the creation stamp [16] (four bytes,
// big-endian), the creation date text [2][253] ("M/D/YYYY" from the clock)
// and the orderly-close value [2][4] = 0; and the reading of a file's
// version text ([2][8], else [2][5], else "?.??") at open.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::documents {

// This program's version text.
inline const std::string kThisVersionText = "Pro 5.0";

struct NewDocumentFacts {
  uint32_t creationStamp = 0;  // seconds of the program's clock
  int year = 0, month = 0, day = 0;
};

// "M/D/YYYY": each part as a decimal number without leading zeros.
std::string CreationDateText(int year, int month, int day);

// Writes the root keys of a new file into the slot of a new file. These
// writes answer 0, or the engine's error of the first write the disk refused.
[[nodiscard]] int16_t WriteInitialKeys(int16_t slot);
// Writes [2][5], [16], [2][253] and [2][4] in that order.
[[nodiscard]] int16_t WriteNewDocumentKeys(int16_t slot, const NewDocumentFacts& facts);

// The stored version text; `present` false when neither key exists (the
// text is then "?.??").
std::string ReadVersionText(int16_t slot, bool* present);
// Stores this program's version under [2][8] when it is greater than the
// text read (a writable file only).
bool RaiseVersionStamp(int16_t slot, const std::string& readText);

}  // namespace tabulo::documents
