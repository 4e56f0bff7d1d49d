// Old layout objects to this release's object records (old_layout_objects.h).
#include "old_layout_objects.h"

#include "old_script_steps.h"

namespace tabulo::documents::convert {
namespace {

// Builds new fixed-size layout records from old ones, byte by byte, with words and longs stored
// high byte first. ConvertVersion2Objects makes one record per old entry at the same index,
// because buttons and labels find each other by distance, and fills a follow-up for each with what
// the caller may need later. Parts, window frames and layout headers have their own converters,
// which hand back or leave alone a record too short to hold the fields they need.
// AdjustConvertedObjects works on records already in the new form.
enum OldType : uint8_t { kField = 0, kText = 1, kGraphic = 2, kFirstShape = 3, kLastShape = 7, kButton = 8, kLabel = 9 };
constexpr uint8_t kOrphanLabel = 10;

uint16_t Word(const std::string& entry, size_t at) { return uint16_t(uint8_t(entry[at]) << 8 | uint8_t(entry[at + 1])); }

void PutWord(std::string* record, size_t at, uint16_t value) {
  (*record)[at] = char(value >> 8);
  (*record)[at + 1] = char(value & 0xFF);
}

void PutLong(std::string* record, size_t at, uint32_t value) {
  PutWord(record, at, uint16_t(value >> 16));
  PutWord(record, at + 2, uint16_t(value));
}

// Colours keep their byte order: red, green, blue, 0.
void PutColour(std::string* record, size_t at, uint32_t colour) {
  for (int i = 0; i < 4; ++i) (*record)[at + size_t(i)] = char((colour >> (8 * i)) & 0xFF);
}

// The entry's short key (Pascal form, at most 5 bytes); empty when its length byte is out of range.
std::string KeyOf(const std::string& entry) {
  // The key field starts at 16 with its length byte, so the result is 2 to 6 bytes long.
  size_t length = uint8_t(entry[16]);
  if (length == 0 || length > 5) return "";
  return entry.substr(16, length + 1);
}

void PutKey(std::string* record, size_t at, const std::string& key, size_t room) {
  // Replaces as many bytes as it writes, so the record keeps its size and later offsets hold. A
  // longer key is cut to `room`.
  record->replace(at, key.size() < room ? key.size() : room, key.substr(0, room));
}

// A button's step from the entry, converted as steps are.
void ConvertButtonStep(const std::vector<std::string>& entries, size_t index, std::string* record) {
  const std::string& entry = entries[index];
  uint16_t span = Word(entry, 12);
  uint16_t code = Word(entry, 14);
  // The span is stored even for a button without a step; with code 0 the option, flags and step
  // code stay zero.
  PutWord(record, 44, span);
  if (code == 0) return;
  std::string option = KeyOf(entry);
  if (option.empty() || option.size() >= 6 + 1) option.clear();
  if (option.empty()) {
    // The option lies in another entry: own index - span + 1.
    long other = long(index) - long(span) + 1;
    // A button at index 7 with span 3 looks in entry 5. If that lies outside the array or has no
    // key either, the step is written with an empty option.
    if (other >= 0 && size_t(other) < entries.size()) option = KeyOf(entries[size_t(other)]);
  }
  ConvertedStep step;
  step.code = uint8_t(code);
  step.flags = Word(entry, 22);
  if (step.code == 1) step.flags |= 0x08000000;
  // Steps 15 and 58 both become 91 before the common changes run, so those see the new code.
  if (step.code == 15 || step.code == 58) {
    step.code = 91;
    step.flags &= ~uint32_t(0x20);
  }
  ApplyCommonStepChanges(&step);
  PutKey(record, 24, option, 16);
  PutLong(record, 40, step.flags);
  PutWord(record, 46, step.code);
}

}  // namespace

FieldTypes DisplayKindTypes(uint8_t kind) {
  FieldTypes types;
  if (kind > 12) return types;
  // Kinds form three groups, 0 to 4, 5 to 8 and 9 to 12, each starting at data type 1. Kind 7
  // gives type 7 - 4 = 3 with storage 2; kind 11 gives 11 - 8 = 3 with storage 3. A kind above 12
  // keeps the defaults.
  if (kind == 0 || kind == 5 || kind == 9) types.dataType = 1;
  else if (kind == 4) types.dataType = 5;
  else types.dataType = uint8_t(kind <= 3 ? kind + 1 : kind <= 8 ? kind - 4 : kind - 8);
  types.storageKind = kind <= 4 ? 1 : kind <= 8 ? 2 : 3;
  return types;
}

std::vector<std::string> ConvertVersion2Objects(const std::string& oldArray, const ObjectPalette& palette,
                                                std::vector<ObjectFollowUp>* followUps) {
  std::vector<std::string> entries;
  // Bytes at the end that do not fill a whole entry are ignored.
  for (size_t at = 0; at + kOldObjectBytes <= oldArray.size(); at += kOldObjectBytes)
    entries.push_back(oldArray.substr(at, kOldObjectBytes));
  // Without a colour function, each index gives 0.
  auto colour = [&palette](uint8_t index) { return palette.colourOf ? palette.colourOf(index) : 0u; };
  std::vector<std::string> records(entries.size());
  followUps->assign(entries.size(), ObjectFollowUp());
  // From the last object to the first, as labels look at the buttons before them.
  for (size_t i = entries.size(); i-- > 0;) {
    const std::string& e = entries[i];
    std::string r(kNewObjectBytes, '\0');
    ObjectFollowUp& follow = (*followUps)[i];
    r.replace(0, 8, e.substr(0, 8));
    uint8_t type = uint8_t(e[8]);
    r[16] = char(type);
    PutWord(&r, 20, 0xFFFF);
    follow.type = type;
    switch (type) {
      case kField: {
        follow.key = KeyOf(e);
        // The key names the field's old text format (stored by field key)
        // and the field the object shows.
        PutKey(&r, 24, follow.key, 6);
        PutKey(&r, 38, follow.key, 6);
        follow.repetitions = Word(e, 14);
        PutWord(&r, 30, uint16_t(follow.repetitions));
        r[32] = char(uint8_t(e[22]) & 0x03);
        r[35] = e[12];
        follow.types = DisplayKindTypes(uint8_t(e[13]));
        r[36] = char(follow.types.storageKind);
        r[37] = char(follow.types.dataType);
        break;
      }
      case kText: {
        // Unlike a field's or graphic's key, a text's key is not written to the record; it reaches
        // the caller through the follow-up alone.
        follow.key = KeyOf(e);
        uint16_t flags = Word(e, 10);
        uint16_t pen = Word(e, 12);
        // Flag 0x04 moves into the pen word as 0x28. With the flag set and pen 0x01, the pen
        // becomes 0x29, and the test of bit 0 below makes it 0x2B.
        if (flags & 0x04) {
          flags &= ~uint16_t(0x04);
          pen = uint16_t(pen + 0x28);
        }
        if (pen & 0x01) pen = uint16_t(pen + 0x02);
        PutWord(&r, 18, flags);
        PutWord(&r, 30, pen);
        r[38] = 1;
        r[39] = 1;
        PutColour(&r, 40, palette.defaultColour);
        r[44] = e[14];
        PutColour(&r, 46, colour(uint8_t(e[15])));
        break;
      }
      case kGraphic:
        follow.key = KeyOf(e);
        PutKey(&r, 24, follow.key, 6);
        PutWord(&r, 30, Word(e, 12));
        PutColour(&r, 34, colour(uint8_t(e[23])));
        r[38] = 1;
        r[39] = 0;
        PutColour(&r, 40, palette.defaultColour);
        r[44] = e[14];
        PutColour(&r, 46, colour(uint8_t(e[15])));
        break;
      case kButton:
        ConvertButtonStep(entries, i, &r);
        break;
      case kLabel: {
        uint16_t span = Word(e, 12);
        PutWord(&r, 44, span);
        // The reverse of the button's own sum: a label at 5 with span 3 finds the button at 5 + 3
        // - 1 = 7, and 7 - 3 + 1 leads back to 5.
        long button = long(i) + long(span) - 1;
        if (button >= 0 && size_t(button) < entries.size() && uint8_t(entries[size_t(button)][8]) == kButton &&
            size_t(button) != i) {
          std::string buttonRecord(kNewObjectBytes, '\0');
          // Converts the button again from its old entry into a scratch record. Option, flags and
          // step code are copied from it, but not bytes 44 and 45, where the label keeps its own
          // span.
          ConvertButtonStep(entries, size_t(button), &buttonRecord);
          r.replace(24, 16, buttonRecord.substr(24, 16));
          r.replace(40, 4, buttonRecord.substr(40, 4));
          r.replace(46, 2, buttonRecord.substr(46, 2));
        } else {
          // A label with no button at that place gets type 10 in both the record and the
          // follow-up, and no step.
          r[16] = char(kOrphanLabel);
          follow.type = kOrphanLabel;
        }
        break;
      }
      default:
        // Shapes have no key, so bytes 16 and 17 are plain values here. A type above 9 keeps just
        // the first eight bytes, its type and the 0xFFFF word.
        if (type >= kFirstShape && type <= kLastShape) {
          r[39] = e[12];
          r[38] = e[14];
          PutColour(&r, 40, colour(uint8_t(e[15])));
          r[44] = e[16];
          r[45] = 0;
          PutColour(&r, 46, colour(uint8_t(e[17])));
        }
        break;
    }
    records[i] = r;
  }
  return records;
}

std::string ConvertVersion2PartRecord(const std::string& old, uint32_t colour) {
  constexpr size_t kHeaderBytes = 2, kNewPartBytes = 32;
  if (old.size() < kHeaderBytes) return old;
  std::string record = old.substr(0, kNewPartBytes);
  record.resize(kNewPartBytes, '\0');
  // The length byte does not count itself: 31 for a record of 32 bytes.
  record[0] = char(kNewPartBytes - 1);
  uint8_t kind = uint8_t(record[1]);
  // Only kinds 3 and 5 keep their byte 10.
  if (kind != 3 && kind != 5) record[10] = 0;
  record[26] = 1;
  record[27] = 0;
  PutColour(&record, 28, colour);
  return record;
}

std::string ConvertWindowFrameRecord(const std::string& record) {
  constexpr size_t kFlagsAt = 20;
  if (record.size() < kFlagsAt + 4) return record;
  std::string converted = record;
  converted[3] = 0;
  // Sets one bit in the first flags byte and keeps the others.
  converted[kFlagsAt] = char(uint8_t(converted[kFlagsAt]) | 0x02);
  return converted;
}

bool AdjustConvertedLayoutHeader(std::string* header) {
  constexpr uint16_t kCleared = 0x4000, kKeeps = 0x0200;
  // A length byte, a pad byte, then the flags word.
  constexpr size_t kFlagsAt = 2;
  if (header->size() < kFlagsAt + 2) return false;
  uint16_t flags = Word(*header, kFlagsAt);
  // 0x4100 becomes 0x0100, while 0x4200 stays because 0x0200 is set. True means the header
  // changed.
  if (!(flags & kCleared) || (flags & kKeeps)) return false;
  PutWord(header, kFlagsAt, uint16_t(flags & ~kCleared));
  return true;
}

bool AdjustConvertedObjects(std::string* objects, bool shared) {
  constexpr uint16_t kStep84 = 84;
  bool changed = false;
  for (size_t at = 0; at + kNewObjectBytes <= objects->size(); at += kNewObjectBytes) {
    std::string record = objects->substr(at, kNewObjectBytes);
    // A button is a group: both its records carry the step.
    if ((uint8_t(record[16]) != kButton && uint8_t(record[16]) != kLabel) || Word(record, 46) != kStep84) continue;
    // Joins the two words at 40 and 42 into the long that PutLong writes back.
    uint32_t flags = uint32_t(Word(record, 40)) << 16 | Word(record, 42);
    uint32_t now = ConvertStep84Flags(flags, shared);
    // Records whose flags come out the same are not rewritten, so the result is true only when
    // bytes have changed.
    if (now == flags) continue;
    PutLong(&record, 40, now);
    objects->replace(at, kNewObjectBytes, record);
    changed = true;
  }
  return changed;
}

}  // namespace tabulo::documents::convert
