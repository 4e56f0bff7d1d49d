// The report entries of the assistant work area (report_work.h).
#include "report_work.h"

#include <cstring>

#include "fields/field_area.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "node_cursor.h"
#include "sorting/found_set_sort.h"
#include "storage_facade.h"

namespace tabulo::assistant {
namespace {

// Carries a report's groups, grand totals and sort between vectors and the assistant work area.
// WriteReportWork deletes the old group and sort lists before writing new ones, and ReadReportWork
// rebuilds the same structure, so both must agree on the list keys. PathKey forms the path of each
// list. RemoveBreakFieldsFromColumns and CopyChosenSort work on the same area, the first pruning
// the chosen fields, the second carrying the sort list over to the document's definitions.
constexpr uint8_t kBreakFieldKey = 1;
// Bytes stored for a sort record before its value list key's length is added: 15 with no value
// list, at most 20.
constexpr int kSortRecordBase = 15;

const uint8_t* Bytes(const KeyBytes& key) { return key.data(); }

// A list of keys as values under number keys 1, 2, ... below the parent.
bool WriteKeyList(int16_t parent, uint8_t listKey, const std::vector<KeyBytes>& keys) {
  // The list is created even when there are no keys, so an empty summary list still has its node.
  core::NodeCursor list(parent, core::KeyOfByte(listKey), core::NodeCursor::Missing::kCreate);
  if (!list.open()) return false;
  uint16_t number = 0;
  for (const KeyBytes& key : keys) {
    core::StoreKey entry;
    core::KeyFromNumber(entry, ++number);
    if (key.empty() || core::StorePut(list.slot(), entry, Bytes(key)) != 0) return false;
  }
  return true;
}

std::vector<KeyBytes> ReadKeyList(int16_t parent, uint8_t listKey) {
  std::vector<KeyBytes> keys;
  core::NodeCursor list(parent, core::KeyOfByte(listKey));
  if (!list.open()) return keys;
  core::StoreSeekFirst(list.slot());
  core::StoreKey entry;
  uint8_t value[256] = {};
  // Lengths outside 1 to 15 are skipped. A kept key takes its length byte along, so a 3-byte key
  // becomes a 4-byte vector.
  while (core::StoreNext(list.slot(), entry, value))
    if (value[0] >= 1 && value[0] <= 15) keys.emplace_back(value, value + value[0] + 1);
  return keys;
}

// Fills the caller's key and returns it, so the same variable can go on being used as the path
// after the call.
core::StoreKey& PathKey(core::StoreKey& key, uint8_t second) {
  core::KeyJoin2(key, core::KeyOfByte(kWorkArea), core::KeyOfByte(second));
  return key;
}

bool WriteSort(int16_t rootSlot, const std::vector<core::SortSpec>& sort) {
  core::StoreKey path;
  // Deleting first keeps records of a longer earlier sort from surviving behind a shorter new one;
  // a list that was never there is no error.
  if (core::IgnoreMissing(core::StoreDelete(rootSlot, PathKey(path, kSortList))) != 0) return false;
  if (sort.empty()) return true;
  core::NodeCursor list(rootSlot, path, core::NodeCursor::Missing::kCreate);
  if (!list.open()) return false;
  uint16_t number = 0;
  for (const core::SortSpec& spec : sort) {
    core::StoreKey entry;
    core::KeyFromNumber(entry, ++number);
    // Only the used part of the value list key is stored, so records vary in length: a 3-byte key
    // gives 18 bytes.
    const int32_t length = kSortRecordBase + std::min<int>(spec.valueListKey[0], 5);
    if (core::StorePutData(list.slot(), entry, &spec, length) != 0) return false;
  }
  return true;
}

}  // namespace

// An empty place and a picture both fall through to the empty string, as neither shows text.
std::string ReportItemText(const ReportItem& item, const std::string& layoutName) {
  switch (item.kind) {
    case kItemPageNumber: return "##";
    case kItemDate: return "//";
    case kItemLayoutName: return layoutName;
    case kItemLargeText: case kItemText: return item.text;
    default: return "";
  }
}

core::SortSpec SortRecordOf(const uint8_t* fieldKey, bool descending) {
  core::SortSpec spec{};
  spec.options = descending ? 0x02 : 0x01;
  std::memcpy(spec.fieldKey, fieldKey, std::min<size_t>(fieldKey[0], 5) + 1u);
  // The copy above brought the original length byte along, so it is set again to match the cut: a
  // 7-byte key copies its length and 5 bytes, then says 5.
  spec.fieldKey[0] = std::min<uint8_t>(fieldKey[0], 5);
  return spec;
}

bool WriteReportWork(int16_t rootSlot, const ReportWork& work) {
  core::StoreKey path;
  // Removes the groups and the grand totals together, since both lie below this one list. The path
  // filled in here is used again to create the list.
  if (core::IgnoreMissing(core::StoreDelete(rootSlot, PathKey(path, kGroupsList))) != 0) return false;
  core::NodeCursor groups(rootSlot, path, core::NodeCursor::Missing::kCreate);
  if (!groups.open()) return false;
  uint16_t number = 0;
  for (const ReportWorkGroup& group : work.groups) {
    core::StoreKey entry;
    core::KeyFromNumber(entry, ++number);
    core::NodeCursor node(groups.slot(), entry, core::NodeCursor::Missing::kCreate);
    // A group without a break field fails the whole write, as its key would have no length byte to
    // store.
    if (!node.open() || group.breakField.empty() ||
        core::StorePut(node.slot(), core::KeyOfByte(kBreakFieldKey), Bytes(group.breakField)) != 0)
      return false;
    if (!WriteKeyList(node.slot(), kLeadingList, group.leading) ||
        !WriteKeyList(node.slot(), kTrailingList, group.trailing))
      return false;
  }
  // Written even when both grand lists are empty. The sort goes last, and only if everything
  // before it succeeded.
  core::NodeCursor grand(groups.slot(), core::KeyOfByte(kGrandEntry), core::NodeCursor::Missing::kCreate);
  return grand.open() && WriteKeyList(grand.slot(), kLeadingList, work.grandLeading) &&
         WriteKeyList(grand.slot(), kTrailingList, work.grandTrailing) && WriteSort(rootSlot, work.sort);
}

ReportWork ReadReportWork(int16_t rootSlot) {
  ReportWork work;
  core::StoreKey path;
  core::NodeCursor groups(rootSlot, PathKey(path, kGroupsList));
  if (groups.open()) {
    core::StoreKey entry;
    bool more = groups.First(entry);
    // The grand totals entry is the highest key, after every group.
    for (; more && !core::KeyCompare(entry, core::KeyOfByte(kGrandEntry)); more = groups.Next(entry)) {
      core::NodeCursor node(groups.slot(), entry);
      uint8_t value[256] = {};
      // An entry with no break field is passed over, so the groups read can be fewer than the
      // entries stored.
      if (!node.open() || !core::StoreGet(node.slot(), core::KeyOfByte(kBreakFieldKey), value) || value[0] == 0)
        continue;
      ReportWorkGroup group;
      group.breakField.assign(value, value + value[0] + 1);
      group.leading = ReadKeyList(node.slot(), kLeadingList);
      group.trailing = ReadKeyList(node.slot(), kTrailingList);
      work.groups.push_back(std::move(group));
      groups.SeekTo(entry);
    }
    core::NodeCursor grand(groups.slot(), core::KeyOfByte(kGrandEntry));
    if (grand.open()) {
      work.grandLeading = ReadKeyList(grand.slot(), kLeadingList);
      work.grandTrailing = ReadKeyList(grand.slot(), kTrailingList);
    }
  }
  XHandle handle = nullptr;
  if (core::ReadSortSpecs(rootSlot, PathKey(path, kSortList), false, &handle)) {
    // The handle is treated as an array of full-size records, and the division drops an incomplete
    // one at the end.
    const size_t count = size_t(XGetHandleSize(handle)) / sizeof(core::SortSpec);
    work.sort.resize(count);
    std::memcpy(work.sort.data(), *handle, count * sizeof(core::SortSpec));
  }
  if (handle) XDisposeHandle(handle);
  return work;
}

bool RemoveBreakFieldsFromColumns(int16_t rootSlot, const std::vector<ReportWorkGroup>& groups, bool* refused) {
  core::StoreKey path;
  core::NodeCursor chosen(rootSlot, PathKey(path, kChosenFieldsList));
  if (!chosen.open()) return false;
  // Keys to delete are gathered during the walk and removed after it, so the list does not change
  // under StoreNext.
  std::vector<std::vector<uint8_t>> doomed;
  bool remains = false;
  core::StoreSeekFirst(chosen.slot());
  core::StoreKey entry;
  uint8_t value[256] = {};
  while (core::StoreNext(chosen.slot(), entry, value)) {
    bool isBreak = false;
    // Lengths are compared before the bytes: a stored 3-byte value matches only a 4-byte break
    // field vector with the same contents.
    for (const ReportWorkGroup& group : groups)
      isBreak = isBreak || (group.breakField.size() == value[0] + 1u &&
                            std::memcmp(group.breakField.data(), value, value[0] + 1u) == 0);
    if (isBreak)
      doomed.emplace_back(entry, entry + entry[0] + 1);
    else
      remains = true;
  }
  // A refused delete does not stop the others. The flag is only ever raised here, so the caller
  // must start it at false.
  for (const std::vector<uint8_t>& key : doomed)
    if (core::IgnoreMissing(core::StoreDelete(chosen.slot(), key.data())) != 0) *refused = true;
  return remains;
}

int16_t CopyChosenSort(int16_t rootSlot, int16_t definitionsSlot) {
  core::StoreKey path;
  XHandle handle = nullptr;
  if (!core::ReadSortSpecs(rootSlot, PathKey(path, kSortList), false, &handle)) {
    if (handle) XDisposeHandle(handle);
    return 0;
  }
  // Replaces the document's order only after the chosen sort was read; a failed write is reported
  // as kErrBadParameter.
  const bool written = core::WriteSortSpecs(handle, definitionsSlot, core::kDocumentSortOrderKey, nullptr);
  XDisposeHandle(handle);
  return written ? 0 : kErrBadParameter;
}

}  // namespace tabulo::assistant
