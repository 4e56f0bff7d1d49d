// The links table of the Links dialog (see ole_links_table.h).
#include "ole_links_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ole_stored_form.h"

namespace tabulo::browse {

bool LinkKey::operator==(const LinkKey& o) const {
  // Just the bytes the length covers count, so leftovers behind a shorter key do not matter, and
  // two empty keys are equal.
  return bytes[0] == o.bytes[0] && std::memcmp(bytes + 1, o.bytes + 1, bytes[0]) == 0;
}

LinkKey LinkKeyOf(const uint8_t* lengthPrefixed) {
  LinkKey key;
  if (lengthPrefixed == nullptr) return key;
  // A longer key is cut to the five bytes the array has room for: a length byte of 9 is stored as
  // 5, with the first five bytes.
  const size_t length = std::min<size_t>(lengthPrefixed[0], sizeof key.bytes - 1);
  key.bytes[0] = uint8_t(length);
  std::memcpy(key.bytes + 1, lengthPrefixed + 1, length);
  return key;
}

LinksTable::LinksTable(LinkWalk walk, std::vector<LinkCandidate> candidates, uintptr_t openObject, const LinkKey& openKey)
    : walk_(walk), candidates_(std::move(candidates)), openObject_(openObject), openKey_(openKey) {}

bool LinksTable::NextLinked(size_t* candidate) {
  while (position_ < candidates_.size()) {
    // The position moves on before the tests, so a skipped value is not tried again and the next
    // call starts behind the value returned now.
    const size_t at = position_++;
    OleRecord record;
    if (candidates_[at].key.bytes[0] == 0 || !ReadOleRecordItem(candidates_[at].oleItem, &record) || record.linked == 0)
      continue;
    *candidate = at;
    return true;
  }
  return false;
}

uintptr_t LinksTable::OpenObjectFor(size_t candidate) const {
  // An empty open key matches nothing here; without this test a value that has no key would
  // compare equal to it.
  if (openObject_ == 0 || candidate >= candidates_.size() || openKey_.bytes[0] == 0) return 0;
  return candidates_[candidate].key == openKey_ ? openObject_ : 0;
}

void LinksTable::Add(uintptr_t object, size_t candidate) {
  // An object gets one entry at most; adding it again keeps the first entry with its changed flag.
  if (object == 0 || candidate >= candidates_.size() || FindEntry(object) != nullptr) return;
  entries_.push_back(LinkEntry{object, candidates_[candidate].key, candidate, false});
}

LinkEntry* LinksTable::FindEntry(uintptr_t object) {
  for (LinkEntry& entry : entries_)
    if (entry.object == object) return &entry;
  return nullptr;
}

const LinkEntry* LinksTable::Find(uintptr_t object) const { return const_cast<LinksTable*>(this)->FindEntry(object); }

bool LinksTable::MarkChanged(uintptr_t object) {
  LinkEntry* entry = FindEntry(object);
  if (entry != nullptr) entry->changed = true;
  return entry != nullptr;
}

bool LinksTable::ClearChanged(uintptr_t object) {
  LinkEntry* entry = FindEntry(object);
  if (entry != nullptr) entry->changed = false;
  return entry != nullptr;
}

std::vector<LinkEntry> LinksTable::Changed() const {
  std::vector<LinkEntry> changed;
  for (const LinkEntry& entry : entries_)
    if (entry.changed) changed.push_back(entry);
  return changed;
}

std::vector<uintptr_t> LinksTable::ToRelease() const {
  std::vector<uintptr_t> objects;
  // Add refuses object 0, so with nothing open every entry's object is listed.
  for (const LinkEntry& entry : entries_)
    if (entry.object != openObject_) objects.push_back(entry.object);
  return objects;
}

std::vector<OleRefresh> OleRefreshQueue::Redraws() const {
  std::vector<OleRefresh> redraws;
  std::vector<uintptr_t> redrawn;  // documents whose record display is redrawn already
  for (const OleRefresh& entry : entries_) {
    if (!entry.layoutObject) {
      // Field entries for documents 7, 7 and 9 give two redraws, for 7 and 9; layout object
      // entries skip this test and all stay, even with equal keys.
      if (std::find(redrawn.begin(), redrawn.end(), entry.document) != redrawn.end()) continue;
      redrawn.push_back(entry.document);
    }
    redraws.push_back(entry);
  }
  return redraws;
}

}  // namespace tabulo::browse
