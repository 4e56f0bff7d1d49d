// Layout objects of files of the release before last: 24-byte entries
// (numbers big-endian) turned into this release's 50-byte object records,
// in their stored (big-endian) order, and the display kinds of old fields
// turned into a data type and a storage kind. Colours given as palette
// indexes become RGB colours through the caller's palette. An array whose
// size is not a whole number of entries converts the whole entries only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::documents::convert {

constexpr size_t kOldObjectBytes = 24;
constexpr size_t kNewObjectBytes = 50;

struct FieldTypes {
  uint8_t dataType = 0;     // 1 text, 2 number, 3 date, 4 time, 5 container; 0 unknown
  uint8_t storageKind = 0;  // 1 standard, 2 calculation, 3 summary; 0 unknown
};
// The display kind (0 to 12) of an old field, or the type byte of its definition.
FieldTypes DisplayKindTypes(uint8_t displayKind);

// What the caller still has to do for one converted object.
struct ObjectFollowUp {
  uint8_t type = 0;
  std::string key;          // the field's or text's short key (Pascal form)
  int repetitions = 1;      // for field objects
  FieldTypes types;         // for field objects
};

struct ObjectPalette {
  std::function<uint32_t(uint8_t index)> colourOf;  // 0x00BBGGRR
  uint32_t defaultColour = 0;
};

// A part record of the release before last (a header and four 16-bit
// words) as this release's 32-byte record: length 31, byte 10 cleared
// unless the part kind (byte 1) is 3 or 5, bytes 26 and 27 set to 1 and 0,
// and `colour` (0x00BBGGRR) at 28. A record shorter than its header is
// returned as it is.
std::string ConvertVersion2PartRecord(const std::string& old, uint32_t colour);

// The window frame record: byte 3 cleared and flag 0x02000000 set in the
// 32-bit word at 20. A record too short for that word is returned as it is.
std::string ConvertWindowFrameRecord(const std::string& record);

// What every converted file's layouts get after opening: the header
// record's flag 0x4000 cleared when 0x0200 is clear (its flags word at 2,
// after the length and pad bytes), and the step flags of buttons (both
// records of the group) whose step code is 84
// (`ConvertStep84Flags`). Both return whether anything changed; a short
// header and the objects beyond the last whole record are left as they are.
bool AdjustConvertedLayoutHeader(std::string* header);
bool AdjustConvertedObjects(std::string* objects, bool shared);

// Converts every whole entry of the old array. `followUps` gets one entry per
// object, in order.
std::vector<std::string> ConvertVersion2Objects(const std::string& oldArray, const ObjectPalette& palette,
                                                std::vector<ObjectFollowUp>* followUps);

}  // namespace tabulo::documents::convert
