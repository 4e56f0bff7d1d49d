// References to other files in files of the two earlier releases, turned
// into the items of this release's stored file references (catalog kind 3):
// - the release before last keeps a 134-byte record inside each definition
//   that refers to a file (or, marked "EXFS" at 122, an old typed-item list
//   of 'SPEC', 'PATH' and 'RPTH' items);
// - the last release keeps item lists already, with items this release no
//   longer uses and ".tq3" names.
// Every offset and length read from an old record is checked against the
// record's size: a short record gives no reference.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::documents::convert {

// One item of a reference: its four characters and its data.
struct RefItem {
  std::string type;
  std::string data;
};
using RefItems = std::vector<RefItem>;

constexpr size_t kVersion2FileRefBytes = 134;

struct Version2FileRef {
  bool valid = false;    // the record held a well-formed name
  std::string name;      // Macintosh character set
  std::string folder;    // for kind 1 only
  bool inList = false;   // "EXFS": the reference is the old list below
  std::string listKey;   // that list's object key (short storage key)
};

// Reads a record of up to 134 bytes; `kindSwapped` says whether its kind
// word's bytes are already in memory order (false: as stored, big-endian,
// which is how script steps, relationships and spelling settings pass it).
Version2FileRef ParseVersion2FileRef(const uint8_t* record, size_t length, bool kindSwapped);

// The items of a reference made from a record without the marker: 'NAME'
// with its extension changed, 'MARI' with the stored name when the change
// made a difference, 'WSPC' with the folder (Windows character set) for a
// record naming one; then 'ZONE' when `zone` is given ("*" when it equals
// `ownZone`). No items for an empty name.
RefItems Version2RefItems(const Version2FileRef& ref, const std::string* zone, const std::string& ownZone);

// The items made from an old typed-item list's items ('SPEC' of 363 or 364
// bytes, 'PATH', 'RPTH'; others dropped).
RefItems Version2ListRefItems(const RefItems& oldItems, const std::string* zone, const std::string& ownZone);

// A reference of the last release brought up to date: 'NAME' copied as
// 'MARI' and its extension changed, 'FPTH' and 'RPTH' changed, 'SPAT',
// 'SRPT', 'Fali' and 'alis' removed. True when it must be stored again
// (the last name or path item examined changed).
bool UpdateVersion3RefItems(RefItems* items);

// The data of a Pascal-string item and back.
std::string PascalItem(const std::string& text);
bool TextOfPascalItem(const std::string& data, std::string* text);

// A Macintosh-character-set text in the Windows character set.
std::string MacToWindowsText(const std::string& text);

}  // namespace tabulo::documents::convert
