// Old script steps to this release's step records (old_script_steps.h).
#include "old_script_steps.h"

#include <cstring>

namespace tabulo::documents::convert {
namespace {

// Turns old script steps into step records in stages that meet in `ConvertedStep`.
// `ConvertVersion2Step` parses the old bytes, makes the changes tied to the old code and hands
// over to `ApplyCommonStepChanges`, which goes by the new code. `ConvertAttachedData` edits a
// step's separate data, again by the new code. `RebuildStepList` needs the whole script at once
// because it numbers the self-calls, and `StepRecordBytes` then writes each finished step. No
// state is kept between calls; what a file reference becomes is left to the caller's callback.
constexpr size_t kOldHeader = 4;
constexpr size_t kStepBufferBytes = 558;
constexpr uint16_t kOldFileRefFlags = 0x0808;
constexpr uint32_t kOldFileRefPart = 0x0800;
constexpr size_t kOldRefOffset = 10;
constexpr size_t kOldZoneBytes = 36;
constexpr size_t kNewTextBytes = 270;

// The length goes into one byte, so `data` may hold at most 255 bytes; the callers here pass one
// byte, two bytes or a text whose own length was a byte.
std::string Block(const std::string& data) { return std::string(1, char(data.size())) + data; }
std::string ByteBlock(uint8_t value) { return Block(std::string(1, char(value))); }
std::string NumberBlock(int number) { return Block(std::string{char((number >> 8) & 0xFF), char(number & 0xFF)}); }

uint16_t Big16At(const std::string& data, size_t at) {
  return uint16_t(uint8_t(data[at]) << 8 | uint8_t(data[at + 1]));
}

// The text a step of old code 15 or 58 gets (code 91).
std::string NewStepText(bool fromCode58) {
  std::string text(kNewTextBytes, '\0');
  text[1] = fromCode58 ? 1 : 0;
  text[3] = 1;
  text[4] = 1;
  text[12] = 1;
  text[13] = '1';
  return text;
}

// The stored reference's key of a record inside attached data; empty when
// the data does not hold a well-formed record there.
std::string KeyOfRecordAt(const std::string& data, size_t at, ConvertRefFn convertRef, void* context) {
  if (at + kVersion2FileRefBytes > data.size()) return "";
  Version2FileRef ref = ParseVersion2FileRef(reinterpret_cast<const uint8_t*>(data.data()) + at,
                                             kVersion2FileRefBytes, false);
  return ref.valid ? convertRef(ref, context) : std::string();
}

}  // namespace

std::string ImportFileType(uint8_t old) {
  static const char* const kTypes[] = {"QVPR", "TABS", "COMS", "SYLK", "DBF ", "DIF ", "WKS ", "BASC", "MRGE", "DAM "};
  return old >= 1 && old <= 10 ? kTypes[old - 1] : "ALL ";
}

std::string ExportFileType(uint8_t old) {
  static const char* const kTypes[] = {"COMS", "SYLK", "DBF ", "DIF ", "WKS ", "BASC", "MRGE", "EDTN"};
  return old >= 1 && old <= 8 ? kTypes[old - 1] : "TABS";
}

ConvertedStep ConvertVersion2Step(const uint8_t* old, size_t length, const std::string& scriptKey) {
  ConvertedStep step;
  // Three bytes must follow the length byte: the code and two flag bytes. A null pointer also ends
  // here, kept as it is with no bytes.
  if (old == nullptr || length < kOldHeader || old[0] + size_t(1) < kOldHeader) {
    step.keptAsIs = true;
    if (old) step.oldBytes.assign(reinterpret_cast<const char*>(old), length);
    return step;
  }
  // The stored length byte counts the bytes after it; held to what is there.
  size_t size = old[0] + size_t(1) < length ? old[0] + size_t(1) : length;
  uint8_t oldCode = old[1];
  uint16_t oldFlags = uint16_t(old[2] << 8 | old[3]);
  // Old codes from 88 on move down by 25, so 88 becomes 63. The switch below tests the old code
  // because the new one is ambiguous: old 63 and old 88 both give 63.
  step.code = oldCode > 87 ? uint8_t(oldCode - 25) : oldCode;
  step.flags = oldFlags;
  if (size > kOldHeader) {
    // With both bits set the options hold a text (length at 4), a reference at 10 and a zone
    // (length at 144). Each piece is checked against `size` on its own, so one that does not fit
    // is left out without losing the others.
    if ((oldFlags & kOldFileRefFlags) == kOldFileRefFlags) {
      size_t textLength = old[kOldHeader];
      size_t zoneAt = kOldRefOffset + kVersion2FileRefBytes;
      if (kOldHeader + 1 + textLength <= size) step.options = Block(std::string(reinterpret_cast<const char*>(old + kOldHeader + 1), textLength));
      if (zoneAt <= size) {
        // The kind word is swapped from its stored order to memory order
        // before it is compared: its stored value decides.
        step.fileRef = ParseVersion2FileRef(old + kOldRefOffset, kVersion2FileRefBytes, false);
        step.hasFileRef = step.fileRef.valid;
      }
      if (zoneAt < size) {
        size_t zoneLength = old[zoneAt];
        if (zoneLength < kOldZoneBytes && zoneAt + 1 + zoneLength <= size) {
          step.hasZone = true;
          step.zone.assign(reinterpret_cast<const char*>(old + zoneAt + 1), zoneLength);
        }
      }
      // Flag 0x08 stays set even when the reference did not parse; `hasFileRef` tells the two
      // cases apart.
      step.flags = (step.flags | kStepFileRef) & ~kOldFileRefPart;
    } else {
      step.options.assign(reinterpret_cast<const char*>(old + kOldHeader), size - kOldHeader);
    }
  }
  switch (oldCode) {
    case 1:
      // The keys are compared with their length bytes. The flags are still 16 bits wide here, so
      // adding constants in the upper half cannot carry. The 0x10000 inside 0x80210000 moves the
      // option to byte 22, and `RebuildStepList` later replaces the key there with a number.
      if ((step.flags & 0x200) && !(step.flags & kStepFileRef) && !scriptKey.empty() && step.options == scriptKey) {
        step.code = 73;
        step.flags += 0x80210000;
        step.selfCall = true;
      } else {
        step.flags += 0x200000;
      }
      break;
    case 33:
      step.flags += 0x200000;
      break;
    case 15:
    case 58:
      step.code = 91;
      step.flags |= kStepTextAttached;
      step.newText = true;
      step.text = NewStepText(oldCode == 58);
      break;
    case 35:
      // The option becomes the bare four characters, without the leading length byte that `Block`
      // gives.
      if (size > kOldHeader) step.options = ImportFileType(old[kOldHeader]);
      break;
    case 36:
      if (size > kOldHeader) {
        step.flags += 0x400000;
        step.options = ExportFileType(old[kOldHeader]);
      }
      break;
    case 37:
      step.flags += 0x400000;
      // Byte 7 of the new record (byte 1 of its option block) takes old byte 5.
      if (size > 5) {
        // Fewer than two option bytes remain here only for a reference step whose text was empty
        // or did not fit.
        if (step.options.size() < 2) step.options.resize(2, '\0');
        step.options[1] = char(old[5]);
      }
      break;
    case 62:
      step.flags |= kStepTextAttached;
      break;
    default:
      break;
  }
  ApplyCommonStepChanges(&step);
  return step;
}

// Call this once per step: code 2 leaves as code 16 with option 4, and a second call would take it
// for an original 16 and overwrite the option with 5. `ConvertVersion2Step` has already called it
// for its result.
void ApplyCommonStepChanges(ConvertedStep* step) {
  switch (step->code) {
    case 2:
    case 3:
      step->options = ByteBlock(step->code == 2 ? 4 : 3);
      step->code = 16;
      step->flags |= kStepSecondBlock;
      break;
    case 16:
      step->options = ByteBlock(5);
      break;
    case 26:
      step->options = ByteBlock(0);
      break;
    case 30:
      if (step->flags & kStepShowDialog) step->flags ^= 0x0400;
      break;
    case 31:
      if ((step->flags & kStepShowDialog) && (step->flags & 0x0400)) step->flags &= ~uint32_t(kStepShowDialog);
      break;
    case 51:
    case 52:
    case 53:
    case 54: {
      static const uint8_t kOptions[] = {1, 3, 4, 2};
      // The table is indexed before the code is overwritten: code 53 takes option 4 and then
      // becomes 81.
      step->options = ByteBlock(kOptions[step->code - 51]);
      step->code = 81;
      step->flags |= 0x40000;
      break;
    }
    default:
      break;
  }
}

bool ConvertAttachedData(ConvertedStep* step, std::string* data, ConvertRefFn convertRef, void* context,
                         std::string* fileRefKey) {
  std::string& d = *data;
  switch (step->code) {
    case 57: {
      if (d.size() < kVersion2FileRefBytes) return false;
      *fileRefKey = KeyOfRecordAt(d, 0, convertRef, context);
      if (!fileRefKey->empty()) step->flags |= kStepFileRef;
      // The record is removed even when no key came back; the flag is set only for a key.
      d.erase(0, kVersion2FileRefBytes);
      return true;
    }
    case 63: {
      // Every insertion point lies inside the data, and the record at 822
      // (after them) is whole.
      if (d.size() + 27 < 822 + kVersion2FileRefBytes) return false;
      // Each offset counts the bytes inserted before it, so the order must stay ascending: 275 is
      // old offset 266 plus 9. The six insertions add 27 bytes and bring the record from 795 to
      // 822, hence the 27 in the size test.
      const size_t kInsertions[][2] = {{1, 1}, {10, 8}, {275, 1}, {284, 8}, {549, 1}, {558, 8}};
      for (const auto& insertion : kInsertions) d.insert(insertion[0], insertion[1], '\0');
      std::string key = KeyOfRecordAt(d, 822, convertRef, context);
      // The record shrinks to a 6-byte key field, all zeros without a key. The shortest data, 956
      // bytes by now, falls to 828, so it is padded to 836 before the insertion there, which would
      // throw past the end.
      key.resize(6, '\0');
      d.replace(822, kVersion2FileRefBytes, key);
      if (d.size() < 836) d.resize(836, '\0');
      d.insert(836, 8, '\0');
      return true;
    }
    case 64: {
      if (d.size() < 268) return false;
      size_t oldSize = d.size();
      if (Big16At(d, 132) == 1) KeyOfRecordAt(d, 134, convertRef, context);
      d.erase(264, 4);
      // Data of 300 bytes has 296 after the erase. A zero word now at 264 makes it 304, with eight
      // zero bytes added at the end; otherwise it stays at 296.
      size_t newSize = d.size() >= 266 && Big16At(d, 264) == 0 ? oldSize + 4 : oldSize - 4;
      d.resize(newSize, '\0');
      return true;
    }
    default:
      return true;
  }
}

// Self-calls are numbered downwards, and start step k holds the zero-based position of self-call k
// in the finished list. For A, self, B, self the calls get 1 and 0 and sit at 1 and 3; two start
// steps go in front, so these hold 5 and 3. Positions are taken after any code-80 step is added,
// so those steps are counted.
std::vector<ConvertedStep> RebuildStepList(const std::vector<ConvertedStep>& steps) {
  std::vector<ConvertedStep> middle;
  int selfCalls = 0;
  for (const ConvertedStep& step : steps) selfCalls += step.selfCall ? 1 : 0;
  std::vector<int> selfCallPositions;
  int countdown = selfCalls - 1;
  for (const ConvertedStep& step : steps) {
    ConvertedStep copy = step;
    if (copy.code >= 29 && copy.code <= 31 && (copy.flags & kStepRestoreOrRefresh)) {
      copy.flags &= ~uint32_t(kStepRestoreOrRefresh);
      ConvertedStep refresh;
      refresh.code = 80;
      middle.push_back(refresh);
    }
    if (copy.selfCall) {
      copy.options = NumberBlock(countdown--);
      selfCallPositions.push_back(int(middle.size()));
    }
    middle.push_back(copy);
  }
  std::vector<ConvertedStep> rebuilt;
  // Self-call k (numbered k) is the (n - 1 - k)th met.
  for (int k = 0; k < selfCalls; ++k) {
    ConvertedStep start;
    start.code = 71;
    start.flags = kStepOptionInSecond;
    start.options = NumberBlock(selfCallPositions[size_t(selfCalls - 1 - k)] + selfCalls);
    rebuilt.push_back(start);
  }
  rebuilt.insert(rebuilt.end(), middle.begin(), middle.end());
  return rebuilt;
}

std::string StepRecordBytes(const ConvertedStep& step, const std::string& fileRefKey) {
  if (step.keptAsIs) return step.oldBytes;
  uint8_t record[kStepBufferBytes] = {};
  uint32_t f = step.flags;
  record[1] = step.code;
  record[2] = uint8_t(f >> 24);
  record[3] = uint8_t(f >> 16);
  record[4] = uint8_t(f >> 8);
  record[5] = uint8_t(f);
  size_t optionAt = (f & 0x10001) ? 22 : 6;
  size_t count = step.options.size() < kStepBufferBytes - optionAt ? step.options.size() : kStepBufferBytes - optionAt;
  std::memcpy(record + optionAt, step.options.data(), count);
  // The key shares byte 22 with a moved option block, so it is written only when the option is at
  // 6.
  if ((f & kStepFileRef) && optionAt == 6) {
    size_t keyBytes = fileRefKey.size() < 22 ? fileRefKey.size() : 22;
    std::memcpy(record + 22, fileRefKey.data(), keyBytes);
  }
  bool kinds = (f & 0x85C017) != 0;
  if ((kinds && (f & kStepTextAttached)) || (f & kStepFileRef) || (f & kStepSecondBlock)) record[0] = 22 + 22;
  else if (kinds || (f & kStepTextAttached)) record[0] = 6 + 6;
  else record[0] = 5;
  // Never cut inside the option block: a step kept there keeps its option.
  size_t optionEnd = step.options.empty() ? 0 : optionAt + count;
  // The length byte does not count itself. A numbered self-call gets 12 from its flags, but its
  // 3-byte option at 22 ends at 25, so the length is raised to 24.
  if (optionEnd > size_t(record[0]) + 1 && optionEnd <= kStepBufferBytes && optionEnd - 1 <= 0xFF)
    record[0] = uint8_t(optionEnd - 1);
  return std::string(reinterpret_cast<const char*>(record), size_t(record[0]) + 1);
}

int StepNumberOption(const ConvertedStep& step) {
  if (step.options.size() != 3 || step.options[0] != 2) return -1;
  return uint8_t(step.options[1]) << 8 | uint8_t(step.options[2]);
}

// Flag 0x80000 matters only together with 0x20000. Both are cleared at the end, so a second call
// changes nothing.
uint32_t ConvertStep84Flags(uint32_t flags, bool shared) {
  if (flags & 0x20000) {
    if (flags & 0x80000) {
      flags |= 0x80;
      if (!shared) flags |= 0x0400;
    } else {
      flags = (flags | 0x0400) & ~uint32_t(0x80);
    }
  }
  return flags & ~uint32_t(0x20000 | 0x80000);
}

}  // namespace tabulo::documents::convert
