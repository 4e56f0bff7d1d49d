/*
 * Converts what is kept of an OLE object to bytes and back, and works out registry entries and
 * message order as plain data. The 'OLER' item is big-endian and its length is checked on reading,
 * while the site record is packed in native order at offsets its writer and reader must share.
 * EnsureOleSubKeys parses both descriptions before it touches the writer. The message functions
 * build lists and leave taking and posting to the caller.
 */
#include "ole_stored_form.h"

#include <algorithm>
#include <cstring>

namespace tabulo::browse {
namespace {

void PutBig(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  // The highest byte goes first: 8 in two bytes becomes 0, 8.
  for (int i = bytes - 1; i >= 0; --i) out->push_back(uint8_t(value >> (8 * i)));
}
uint32_t GetBig(const uint8_t* in, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | in[i];
  return value;
}

// Native 16-bit and 32-bit values of the site record, as it stands in memory.
void PutNative(uint8_t* out, const void* value, size_t size) { std::memcpy(out, value, size); }

// Reads a number digit by digit from *at, blanks skipped; a '-' before the
// first digit makes it negative. False when there is no digit.
bool ReadNumber(const std::string& text, size_t* at, int32_t* value) {
  bool negative = false, digits = false;
  int64_t number = 0;
  while (*at < text.size() && text[*at] != ',') {
    const char c = text[*at];
    if (c >= '0' && c <= '9') {
      // The cap at each digit keeps the 64-bit product from overflowing however long the number
      // is. Blanks between digits are skipped too, so "1 2" reads as 12.
      number = std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX);
      digits = true;
    } else if (c == '-' && !digits) {
      negative = true;
    } else if (c != ' ' && c != '\t') {
      return false;
    }
    ++*at;
  }
  *value = int32_t(negative ? -number : number);
  return digits;
}

bool WriteSubKey(OleRegistryWriter& writer, const OleSubKey& subKey, const std::function<std::string(int32_t)>& text) {
  if (!writer.SetCount(subKey.name, uint32_t(subKey.count))) return false;
  // With first -3 and count 2, name1 gets text(-3) and name2 gets text(-2).
  for (int32_t j = 1; j <= subKey.count; ++j)
    if (!writer.SetText(subKey.name, subKey.name + std::to_string(j), text(subKey.first + j - 1))) return false;
  return true;
}

}  // namespace

std::vector<uint8_t> OleRecordItem(const OleRecord& record) {
  std::vector<uint8_t> item;
  PutBig(&item, record.length, 2);
  PutBig(&item, record.aspect, 4);
  item.push_back(record.linked);
  item.push_back(record.autoUpdate);
  return item;
}

bool ReadOleRecordItem(const std::vector<uint8_t>& item, OleRecord* record) {
  if (item.size() != 8 || GetBig(item.data(), 2) != 8) return false;
  record->length = 8;
  record->aspect = GetBig(item.data() + 2, 4);
  record->linked = item[6];
  record->autoUpdate = item[7];
  return true;
}

void WriteSiteRecord(const SiteRecord& site, uint8_t* bytes) {
  std::memcpy(bytes, site.key, 6);
  bytes[6] = site.kind;
  // The fields lie unaligned at 7, 11 and 19, hence the byte copies; 6 + 1 + 4 + 8 + 8 makes the
  // 27 bytes the caller's buffer must hold.
  PutNative(bytes + 7, &site.document, 4);
  PutNative(bytes + 11, site.window, 8);
  PutNative(bytes + 19, site.layout, 8);
}

SiteRecord ReadSiteRecord(const uint8_t* bytes) {
  SiteRecord site;
  std::memcpy(site.key, bytes, 6);
  // A length byte above 5 would send a reader of the key past its array.
  if (site.key[0] > 5) site.key[0] = 5;
  site.kind = bytes[6];
  std::memcpy(&site.document, bytes + 7, 4);
  std::memcpy(site.window, bytes + 11, 8);
  std::memcpy(site.layout, bytes + 19, 8);
  return site;
}

bool ParseOleSubKey(const std::string& text, OleSubKey* subKey) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  std::string name;
  for (size_t i = 0; i < equals; ++i)
    if (text[i] != ' ' && text[i] != '\t') name += text[i];
  size_t at = equals + 1;
  OleSubKey parsed{name};
  // ReadNumber stops at a comma or at the end of the text, so being at the end here means that the
  // count is missing.
  if (name.empty() || !ReadNumber(text, &at, &parsed.first) || at >= text.size()) return false;
  ++at;  // the comma
  if (!ReadNumber(text, &at, &parsed.count) || parsed.count < 0) return false;
  *subKey = parsed;
  return true;
}

bool EnsureOleSubKeys(OleRegistryWriter& writer, const std::string& firstDescription,
                      const std::string& secondDescription, const std::function<std::string(int32_t)>& text) {
  OleSubKey first, second;
  if (!ParseOleSubKey(firstDescription, &first) || !ParseOleSubKey(secondDescription, &second)) return false;
  // One existing sub-key is enough to leave both alone; a missing partner is not written.
  if (writer.Exists(first.name) || writer.Exists(second.name)) return true;
  if (!WriteSubKey(writer, first, text)) {
    // The count may be written already when a text fails, so a sub-key that is half there has to
    // go as well.
    writer.Delete(first.name);
    return false;
  }
  if (!WriteSubKey(writer, second, text)) {
    writer.Delete(second.name);
    writer.Delete(first.name);
    return false;
  }
  return true;
}

std::vector<QueuedMessage> DeferredPosts(const std::vector<QueuedMessage>& taken, const QueuedMessage& added) {
  std::vector<QueuedMessage> posts;
  for (const QueuedMessage& message : taken)
    if (message.message != added.message || message.lParam != added.lParam) posts.push_back(message);
  posts.push_back(added);
  return posts;
}

void SplitForRelease(const std::vector<QueuedMessage>& taken, uintptr_t object, const std::vector<uint32_t>& numbers,
                     std::vector<QueuedMessage>* now, std::vector<QueuedMessage>* again) {
  for (const QueuedMessage& message : taken) {
    const bool ours = message.lParam == object &&
                      std::find(numbers.begin(), numbers.end(), message.message) != numbers.end();
    (ours ? now : again)->push_back(message);
  }
}

std::vector<OleVerbEntry> ReadOleVerbList(const std::vector<uint8_t>& block) {
  std::vector<OleVerbEntry> verbs;
  size_t at = 0;
  // The position moves to just behind a NUL that was found, so it is at most the block's size and
  // the difference cannot wrap.
  while (block.size() - at >= 4) {
    const uint32_t flag = uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
                          uint32_t(block[at + 3]) << 24;
    const auto name = block.begin() + std::ptrdiff_t(at + 4);
    const auto end = std::find(name, block.end(), uint8_t(0));
    if (end == block.end() || end == name) break;
    verbs.push_back({flag != 0, std::string(name, end)});
    // Four flag bytes, "Edit" and its NUL make 9 bytes, so a record at 0 is followed by one at 9.
    at = size_t(end - block.begin()) + 1;
  }
  return verbs;
}

}  // namespace tabulo::browse
