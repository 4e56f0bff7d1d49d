// What the program keeps of an OLE object, without the OLE library: the
// 'OLER' record and its stored (big-endian) item, the site record handed to
// the library, the registry sub-keys the library reads, and the reordering
// of posted window messages that defers an object's saving and redrawing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabulo::browse {

// The 'OLER' record (native in memory): length 8, display aspect (1
// content, 4 icon), linked, automatic update of a link.
struct OleRecord {
  uint16_t length = 8;
  uint32_t aspect = 1;
  uint8_t linked = 0;
  uint8_t autoUpdate = 0;
};
constexpr uint32_t kAspectContent = 1, kAspectIcon = 4;

// The stored 'OLER' item: every value big-endian.
std::vector<uint8_t> OleRecordItem(const OleRecord& record);
// The record an 'OLER' item holds; false for an item of another length.
bool ReadOleRecordItem(const std::vector<uint8_t>& item, OleRecord* record);

// The 27-byte site record: the value's key (length byte and at most 5
// bytes), its catalog kind (1 layout picture object, 2 container field), the
// owning document's number, the object's rectangle in the window and a
// layout object's rectangle in points (top, left, bottom, right).
constexpr size_t kSiteRecordSize = 27;
constexpr uint8_t kSiteLayoutObject = 1, kSiteContainerField = 2;
struct SiteRecord {
  uint8_t key[6] = {};
  uint8_t kind = kSiteContainerField;
  uint32_t document = 0;
  int16_t window[4] = {};
  int16_t layout[4] = {};
};
void WriteSiteRecord(const SiteRecord& site, uint8_t* bytes);
SiteRecord ReadSiteRecord(const uint8_t* bytes);

// One sub-key the OLE library reads: "name = first, count" (blanks
// ignored; a '-' before a number's first digit makes it negative).
struct OleSubKey {
  std::string name;
  int32_t first = 0;
  int32_t count = 0;
};
bool ParseOleSubKey(const std::string& text, OleSubKey* subKey);

// Where the sub-keys are written (under the library's key).
class OleRegistryWriter {
 public:
  virtual ~OleRegistryWriter() = default;
  virtual bool Exists(const std::string& subKey) = 0;
  virtual bool SetCount(const std::string& subKey, uint32_t count) = 0;
  virtual bool SetText(const std::string& subKey, const std::string& name, const std::string& text) = 0;
  virtual void Delete(const std::string& subKey) = 0;
};
// Makes sure of the two sub-keys the descriptions name: when neither
// exists both are written ("Count" and, for j = 1..count, name + j holding
// text(first + j - 1)); when writing one fails, what was written is deleted
// (the first too when the second fails). False on failure or when a
// description cannot be read.
bool EnsureOleSubKeys(OleRegistryWriter& writer, const std::string& firstDescription,
                      const std::string& secondDescription, const std::function<std::string(int32_t)>& text);

// A window message waiting in a queue: its number, wparam and lparam (the
// object for the OLE messages that are deferred).
struct QueuedMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  uintptr_t lParam = 0;
  bool operator==(const QueuedMessage& o) const {
    return message == o.message && wParam == o.wParam && lParam == o.lParam;
  }
};
// Deferring: the messages of the new one's number taken out of the queue,
// in their order, become what is posted again: those for the same object
// are dropped (the new one replaces them), the others kept in order, and
// the new one last.
std::vector<QueuedMessage> DeferredPosts(const std::vector<QueuedMessage>& taken, const QueuedMessage& added);
// Releasing an object: of the messages taken out of the queue, those of
// the given numbers for the object are to be worked off now (in order), the
// rest posted again in their order.
void SplitForRelease(const std::vector<QueuedMessage>& taken, uintptr_t object, const std::vector<uint32_t>& numbers,
                     std::vector<QueuedMessage>* now, std::vector<QueuedMessage>* again);

// One verb of an object as the library lists it, numbered from 0 in order.
struct OleVerbEntry {
  bool enabled = false;
  std::string name;
  bool operator==(const OleVerbEntry& o) const { return enabled == o.enabled && name == o.name; }
};
// The verb list block: records of a 32-bit flag (little-endian, non-zero:
// enabled) and the verb's name ended by a NUL, one after the other. The
// list ends at a record with an empty name or at the block's end; a record
// cut short by the end is not a verb.
std::vector<OleVerbEntry> ReadOleVerbList(const std::vector<uint8_t>& block);

}  // namespace tabulo::browse
