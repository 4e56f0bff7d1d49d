// Old file references to this release's items (old_file_refs.h).
#include "old_file_refs.h"

#include "old_file_names.h"
#include "intl/xintl.h"

namespace tabulo::documents::convert {
namespace {

// Turns two old forms of file reference into typed items, and brings the last release's item lists
// up to date in place. A record goes through ParseVersion2FileRef first, which yields either a
// name with an optional folder or the key of an old list. Version2RefItems takes the first result;
// Version2ListRefItems takes the items of such a list once a caller has read them. Both build
// names through AddNames and finish with AddZone, so a zone comes last.
constexpr size_t kNameOffset = 6;
constexpr size_t kMarkerOffset = 122;
constexpr size_t kListKeyOffset = 126;
constexpr size_t kListKeyBytes = 8;
constexpr size_t kSpecVolumeOffset = 260;
constexpr size_t kSpecNameOffset = 266;
constexpr uint32_t kFolderRoot = 2, kFolderPathFollows = 1;

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Little32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// The Pascal string at `at`, padded with its length byte to an even count;
// false when it runs past `length`. `at` moves past it.
bool ReadPaddedPascal(const uint8_t* bytes, size_t length, size_t* at, std::string* text) {
  if (*at >= length) return false;
  size_t count = bytes[*at];
  if (*at + 1 + count > length) return false;
  // A count of 5 moves `at` by (5 + 2) & ~1 = 6, and a count of 4 also by 6, so an even start
  // stays even. If the pad byte is missing, `at` can end one past `length`; the first test of the
  // next call then answers false.
  text->assign(reinterpret_cast<const char*>(bytes + *at + 1), count);
  *at += (count + 2) & ~size_t(1);
  return true;
}

void AddZone(RefItems* items, const std::string* zone, const std::string& ownZone) {
  if (zone == nullptr) return;
  items->push_back({"ZONE", PascalItem(*zone == ownZone ? std::string("*") : *zone)});
}

// 'NAME' with the changed extension and 'MARI' with the stored name when
// they differ.
void AddNames(RefItems* items, const std::string& name) {
  std::string changed = ChangeNameExtension(name);
  items->push_back({"NAME", PascalItem(changed)});
  if (changed != name) items->push_back({"MARI", PascalItem(name)});
}

}  // namespace

std::string PascalItem(const std::string& text) {
  // One length byte counts to 255 at most, so longer text is cut instead of letting the count
  // wrap.
  std::string cut = text.substr(0, 255);
  return std::string(1, char(cut.size())) + cut;
}

bool TextOfPascalItem(const std::string& data, std::string* text) {
  // The length byte must account for exactly the bytes after it. Data with bytes left over is
  // refused, and `text` stays as it was.
  if (data.empty() || size_t(uint8_t(data[0])) + 1 != data.size()) return false;
  *text = data.substr(1);
  return true;
}

std::string MacToWindowsText(const std::string& text) {
  std::string out = text;
  // Without the cast, bytes from 128 up would become negative indexes where char is signed.
  for (char& c : out) c = char(gMac2WinTab[uint8_t(c)]);
  return out;
}

Version2FileRef ParseVersion2FileRef(const uint8_t* record, size_t length, bool kindSwapped) {
  Version2FileRef ref;
  if (record == nullptr || length < kNameOffset + 1) return ref;
  if (length > kVersion2FileRefBytes) length = kVersion2FileRefBytes;
  // The marker fills bytes 122 to 125, so at least 126 bytes must be present before it is
  // compared.
  if (length >= kListKeyOffset && std::string(reinterpret_cast<const char*>(record + kMarkerOffset), 4) == "EXFS") {
    size_t keyBytes = length - kListKeyOffset < kListKeyBytes ? length - kListKeyOffset : kListKeyBytes;
    // A short storage key: its length byte first, held to the field.
    size_t keyLength = keyBytes ? size_t(record[kListKeyOffset]) + 1 : 0;
    // A full record leaves 8 bytes here, so the largest length byte accepted is 7 (7 + 1 = 8). The
    // key keeps its length byte.
    if (keyLength == 0 || keyLength > keyBytes) return ref;
    ref.inList = true;
    ref.listKey.assign(reinterpret_cast<const char*>(record + kListKeyOffset), keyLength);
    ref.valid = true;
    return ref;
  }
  uint32_t kind = kindSwapped ? Little32(record + 2) : Big32(record + 2);
  size_t at = kNameOffset;
  // The name and folder end before the marker field.
  size_t limit = length < kMarkerOffset ? length : kMarkerOffset;
  if (!ReadPaddedPascal(record, limit, &at, &ref.name)) return ref;
  // Kind 1 needs a readable folder too. If that read fails, `name` is already filled but `valid`
  // stays false, so `valid` has to be tested before the name is used.
  if (kind == kFolderPathFollows && !ReadPaddedPascal(record, limit, &at, &ref.folder)) return ref;
  ref.valid = true;
  return ref;
}

RefItems Version2RefItems(const Version2FileRef& ref, const std::string* zone, const std::string& ownZone) {
  RefItems items;
  if (!ref.valid || ref.inList || ref.name.empty()) return items;
  AddNames(&items, ref.name);
  if (!ref.folder.empty()) {
    std::string folder = MacToWindowsText(ref.folder);
    if (folder.back() != '\\') folder += '\\';
    // The limit counts the added backslash but not the closing zero. A longer folder is left out
    // while the name items stay.
    if (folder.size() <= 258) items.push_back({"WSPC", folder + std::string(1, '\0')});
  }
  AddZone(&items, zone, ownZone);
  return items;
}

RefItems Version2ListRefItems(const RefItems& oldItems, const std::string* zone, const std::string& ownZone) {
  RefItems items;
  for (const RefItem& item : oldItems) {
    if (item.type == "SPEC" && (item.data.size() == 363 || item.data.size() == 364)) {
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(item.data.data());
      size_t at = kSpecNameOffset;
      std::string name, folder;
      if (!ReadPaddedPascal(bytes, item.data.size(), &at, &name) || name.empty()) continue;
      bool hasFolder = ReadPaddedPascal(bytes, item.data.size(), &at, &folder);
      AddNames(&items, name);
      // The folder number is the long at 262, after a two-byte word at 260; 'MSPC' takes all six
      // bytes together.
      uint32_t folderNumber = Big32(bytes + kSpecVolumeOffset + 2);
      if (folderNumber != kFolderRoot) items.push_back({"MSPC", item.data.substr(kSpecVolumeOffset, 6)});
      if (folderNumber == kFolderPathFollows && hasFolder)
        items.push_back({"WSPC", MacToWindowsText(folder) + std::string(1, '\0')});
    } else if (item.type == "PATH") {
      items.push_back({"FPTH", ChangeOldPathExtension(item.data)});
    } else if (item.type == "RPTH") {
      items.push_back({"RPTH", ChangeOldPathExtension(item.data)});
    }
  }
  AddZone(&items, zone, ownZone);
  return items;
}

bool UpdateVersion3RefItems(RefItems* items) {
  // A list holds one item per type: a 'MARI' already there (the name a
  // converted reference of the release before last kept) stays, and the
  // copy of the name is added only where there is none.
  const RefItem* kept = nullptr;
  for (const RefItem& item : *items)
    if (item.type == "MARI" && kept == nullptr) kept = &item;
  RefItems updated;
  RefItem mari;
  bool hasMari = kept != nullptr, store = false;
  if (kept != nullptr) mari = *kept;
  // Works on a copy of each item, so the caller's list is untouched until the final assignment.
  for (RefItem item : *items) {
    if (item.type == "SPAT" || item.type == "SRPT" || item.type == "Fali" || item.type == "alis" ||
        item.type == "MARI")
      continue;
    if (item.type == "NAME") {
      // Must come before the extension change below, since 'MARI' is to hold the name as it was.
      if (!hasMari) mari = {"MARI", item.data}, hasMari = true;
      store = ChangeVersion3ItemExtension(&item.data);
    } else if (item.type == "FPTH" || item.type == "RPTH") {
      store = ChangeVersion3ItemExtension(&item.data);
    }
    updated.push_back(item);
  }
  // The loop skipped every 'MARI', so this adds back a single one, at the end of the list.
  if (hasMari) updated.push_back(mari);
  if (store) *items = updated;
  return store;
}

}  // namespace tabulo::documents::convert
