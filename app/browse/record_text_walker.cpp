// The copy's walk and its layout field cache.
#include "record_text_walker.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "record_state.h"
#include "records/related_record_set.h"
#include "storage_facade.h"

namespace tabulo::browse {
namespace {

using core::KeyOfByte;
using core::StoreKey;

constexpr uint8_t kCacheRoot = 41, kLayoutCache = 4, kIndexBranch = 1, kEntriesBranch = 5, kCopyScratch = 30;
constexpr uint8_t kChangeCountItem = 0, kFieldItem = 3, kCountItem = 4;
constexpr size_t kKeyBuffer = 20, kEntrySize = 270;
constexpr uint8_t kContainerType = 5;

// Byte 0 of a key is its length. A layout key longer than 5 bytes gets no cache key, and both
// callers then go on without a cache.
bool CacheKey(uint8_t branch, const uint8_t* layoutKey, StoreKey out) {
  return layoutKey[0] <= 5 && core::KeyJoin4(out, KeyOfByte(kCacheRoot), KeyOfByte(kLayoutCache), KeyOfByte(branch),
                                              layoutKey);
}

// High byte first whatever the machine's own order, matching GetLong: 258 is stored as 0, 0, 1, 2.
void PutLong(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (24 - 8 * i));
}
uint32_t GetLong(const uint8_t* at) {
  return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

std::string Identity(const layout::LayoutObjectRecord& r) {
  return std::string(reinterpret_cast<const char*>(r.tail.field.fieldKey), sizeof r.tail.field.fieldKey) +
         std::string(reinterpret_cast<const char*>(r.tail.field.relationKey), sizeof r.tail.field.relationKey);
}

// The index entry of a field: segment 3, then one segment holding the
// field key's bytes (and the relationship key's after them for a field read
// through one), so that no entry is the node of another.
bool IndexKey(const layout::LayoutObjectRecord& r, StoreKey out) {
  const uint8_t* field = r.tail.field.fieldKey;
  const uint8_t* relation = r.tail.field.relationKey;
  // The field key must be present, while the relationship key may be empty. Both lengths are
  // checked before anything is copied, so the joined segment holds at most 10 bytes.
  if (field[0] == 0 || field[0] > 5 || relation[0] > 5) return false;
  const uint8_t length = uint8_t(field[0] + relation[0]);
  // The total covers the first segment (its length and one byte), the second segment's length byte
  // and the joined bytes. Field key {1, 7} with relationship key {1, 9} gives 5, 1, 3, 2, 7, 9.
  out[0] = uint8_t(3 + length);
  out[1] = 1;
  out[2] = kFieldItem;
  out[3] = length;
  std::memcpy(out + 4, field + 1, field[0]);
  std::memcpy(out + 4 + field[0], relation + 1, relation[0]);
  return true;
}

void PackEntry(const CachedLayoutField& field, uint8_t* bytes) {
  // WriteCache reuses one buffer for all its entries, and bytes 15 to 19 are not set below, so
  // clearing first keeps leftovers out of the stored entry.
  std::memset(bytes, 0, kEntrySize);
  std::memcpy(bytes, field.object.tail.field.fieldKey, 6);
  std::memcpy(bytes + 6, field.object.tail.field.relationKey, 6);
  bytes[12] = uint8_t(uint16_t(field.portalRows) >> 8);
  bytes[13] = uint8_t(field.portalRows);
  bytes[14] = field.styled ? 1 : 0;
  // The swap to stored byte order is done on a copy because the caller goes on using the field.
  // UnpackEntry runs the same swap to get back, so the two must change together.
  layout::LayoutObjectRecord stored = field.object;
  layout::SwapObjectRecord(&stored);
  std::memcpy(bytes + kKeyBuffer, &stored, sizeof stored);
  std::memcpy(bytes + kKeyBuffer + sizeof stored, field.style, sizeof field.style);
}

// The offsets mirror PackEntry. The keys in bytes 0 to 11 are not read back, since the object
// record carries them too. Any other entry length is refused, which makes ReadCache reject the
// whole cache.
bool UnpackEntry(const uint8_t* bytes, uint16_t length, CachedLayoutField* field) {
  if (length != kEntrySize) return false;
  field->portalRows = int16_t(uint16_t(bytes[12]) << 8 | bytes[13]);
  field->styled = bytes[14] != 0;
  std::memcpy(&field->object, bytes + kKeyBuffer, sizeof field->object);
  layout::SwapObjectRecord(&field->object);
  std::memcpy(field->style, bytes + kKeyBuffer + sizeof field->object, sizeof field->style);
  return true;
}

// The cached fields when the cache was made at `changeCount`; false when it
// is missing, stale or damaged.
bool ReadCache(int16_t slot, const uint8_t* layoutKey, uint32_t changeCount, std::vector<CachedLayoutField>* fields) {
  // Checks run from cheap to costly: the change count, then the entry count, then entries 1 to
  // count. One missing or malformed entry fails the read and can leave `fields` partly filled, so
  // the caller has to clear it.
  StoreKey indexKey, entriesKey;
  if (!CacheKey(kIndexBranch, layoutKey, indexKey) || !CacheKey(kEntriesBranch, layoutKey, entriesKey)) return false;
  core::NodeCursor index(slot, indexKey);
  if (!index.open()) return false;
  uint8_t bytes[kEntrySize];
  uint16_t length = 0;
  if (!core::StoreGetData(index.slot(), KeyOfByte(kChangeCountItem), bytes, &length) || length != 4 ||
      GetLong(bytes) != changeCount)
    return false;
  if (!core::StoreGetData(index.slot(), KeyOfByte(kCountItem), bytes, &length) || length != 4) return false;
  const uint32_t count = GetLong(bytes);
  core::NodeCursor entries(slot, entriesKey);
  // A layout without fields is a valid cache with count 0, and its entries node is not needed for
  // the read.
  if (count > 0 && !entries.open()) return false;
  fields->clear();
  for (uint32_t n = 1; n <= count; ++n) {
    StoreKey key;
    core::KeyFromNumber(key, uint16_t(n));
    CachedLayoutField field;
    if (!core::StoreGetData(entries.slot(), key, bytes, &length) || !UnpackEntry(bytes, length, &field)) return false;
    fields->push_back(field);
  }
  return true;
}

// The order of steps is what keeps a half-written cache from being used: delete the old one, write
// the change count, write the entries, and only then the entry count that ReadCache insists on. A
// layout key too long to cache is no error, as the walked fields still serve this copy.
int16_t WriteCache(int16_t slot, const uint8_t* layoutKey, uint32_t changeCount,
                   const std::vector<CachedLayoutField>& fields) {
  StoreKey indexKey, entriesKey, scratchKey;
  if (!CacheKey(kIndexBranch, layoutKey, indexKey) || !CacheKey(kEntriesBranch, layoutKey, entriesKey))
    return kEngineNoErr;
  // The old cache goes first; a delete the disk refused fails the write.
  if (int16_t error = core::IgnoreMissing(core::StoreDelete(slot, indexKey))) return error;
  if (int16_t error = core::IgnoreMissing(core::StoreDelete(slot, entriesKey))) return error;
  // The nodes are opened after the deletes, so entries of an earlier, longer field list cannot
  // stay behind under them.
  core::NodeCursor index(slot, indexKey, core::NodeCursor::Missing::kCreate);
  core::NodeCursor entries(slot, entriesKey, core::NodeCursor::Missing::kCreate);
  if (!index.open()) return index.error();
  if (!entries.open()) return entries.error();
  uint8_t bytes[kEntrySize];
  PutLong(bytes, changeCount);
  if (int16_t error = core::StorePutData(index.slot(), KeyOfByte(kChangeCountItem), bytes, 4)) return error;
  uint16_t number = 0;
  for (const CachedLayoutField& field : fields) {
    StoreKey key, fieldKey;
    // Numbers start at 1, as ReadCache expects, and after the loop `number` is also the entry
    // count.
    core::KeyFromNumber(key, ++number);
    PackEntry(field, bytes);
    if (int16_t error = core::StorePutData(entries.slot(), key, bytes, int32_t(kEntrySize))) return error;
    uint8_t numberBytes[2] = {uint8_t(number >> 8), uint8_t(number)};
    // A field whose keys make no index entry still has its numbered entry. ReadCache goes by the
    // numbers alone, so such a field is not lost.
    if (IndexKey(field.object, fieldKey))
      if (int16_t error = core::StorePutData(index.slot(), fieldKey, numberBytes, 2)) return error;
  }
  // The count last: a cache cut short by a refused write never reads as whole.
  PutLong(bytes, number);
  if (int16_t error = core::StorePutData(index.slot(), KeyOfByte(kCountItem), bytes, 4)) return error;
  core::KeyJoin2(scratchKey, KeyOfByte(kCacheRoot), KeyOfByte(kCopyScratch));
  return core::IgnoreMissing(core::StoreDelete(slot, scratchKey));
}

// A value as the copy writes it: returns as the line break inside a value,
// tabs as spaces.
void AppendValue(std::string* out, const std::string& value, const RecordTextCharacters& c) {
  for (char ch : value) {
    if (ch == c.recordEnd) out->push_back(c.lineBreak);
    else if (ch == c.tab) out->push_back(' ');
    else out->push_back(ch);
  }
}

// One record's lines.
class RecordWriter {
 public:
  // The fields, characters and formats are held by reference and the text by pointer, so they must
  // outlive the writer.
  RecordWriter(core::DocRecord* document, const std::vector<CachedLayoutField>& fields, bool findRequests,
               const RecordTextCharacters& characters, const DocFormats& formats, std::string* out)
      : document_(document), fields_(fields), find_(findRequests), c_(characters), formats_(formats), out_(out) {}

  void Write(core::RecordSet* set) {
    int32_t lines = 1;
    for (int32_t line = 1; line <= lines; ++line) {
      // The position is taken before the record end is written, so taking back an empty line
      // removes its delimiter as well. The loop still tries the lines after it.
      const size_t start = out_->size();
      if (line > 1) out_->push_back(c_.recordEnd);
      bool wrote = false, firstField = true;
      for (const CachedLayoutField& field : fields_) {
        const layout::LayoutObjectRecord& object = field.object;
        const bool related = object.tail.field.relationKey[0] != 0;
        if (line == 1 && field.portalRows >= 2) lines = std::max<int32_t>(lines, field.portalRows);
        core::RecordSet* source = nullptr;
        core::RecordSet* opened = nullptr;
        bool reuse = false;
        if (field.portalRows < 2) {
          if (line == 1) source = set;
        } else if (related) {
          const int16_t code = core::OpenRelatedRecordSet(set, object.tail.field.relationKey, line, &opened);
          // A set can come back with a code that is not accepted here. It is then not read, but
          // `opened` still holds it for closing.
          if (opened != nullptr && (code == 0 || code == 204)) source = opened, reuse = true;
        } else {
          source = set;
        }
        // The call stands left of `|| wrote` on purpose: the other way round, the first value
        // found would stop the remaining fields of the line from being written.
        if (source != nullptr) wrote = WriteRepetitions(field, source, reuse, firstField) || wrote;
        else if (!firstField) out_->push_back(c_.tab);
        // Closing has to wait until the values are read, because `source` may be this same set.
        if (opened != nullptr) core::CloseRecordSet(&opened);
        firstField = false;
      }
      // A further line of related values that found none is taken back.
      if (line > 1 && !wrote) out_->resize(start);
    }
  }

 private:
  // True when a value was written.
  bool WriteRepetitions(const CachedLayoutField& field, core::RecordSet* source, bool reuse, bool firstField) {
    const layout::LayoutObjectRecord& object = field.object;
    // A negative number counts by its size, so -4 gives 4, except that -1 takes the count from the
    // field in the document. Anything below 1 becomes one repetition.
    int shown = object.kind.field.repetitions < 0 ? -object.kind.field.repetitions : object.kind.field.repetitions;
    if (object.kind.field.repetitions == -1) {
      core::FieldDocument area = core::FieldDocumentOf(document_);
      shown = core::GetFieldRepetitions(&area, object.tail.field.fieldKey);
    }
    if (shown < 1) shown = 1;
    const uint8_t kind = object.kind.field.storageKind;
    const bool heldByRequests = kind != core::kSummaryField && kind != core::kGlobalField;
    bool wrote = false;
    for (int repetition = 1; repetition <= shown; ++repetition) {
      // The first repetition brings the field's tab, later ones the repetition separator. Both
      // come before the value is read, so a skipped value keeps its column.
      if (repetition > 1) out_->push_back(c_.repetition);
      else if (!firstField) out_->push_back(c_.tab);
      std::string text;
      // Containers copy empty; so do values that cannot be read.
      if (object.kind.field.dataType == kContainerType || (find_ && !heldByRequests) ||
          !ReadFieldText(document_, source, object, repetition, reuse, &text))
        continue;
      if (field.styled && !find_) FormatValueByType(&text, field.style, object.kind.field.dataType, true, formats_);
      AppendValue(out_, text, c_);
      // Judged after formatting: a text that ends up empty does not count, and separators alone do
      // not keep a further line.
      wrote = wrote || !text.empty();
    }
    return wrote;
  }

  core::DocRecord* document_;
  const std::vector<CachedLayoutField>& fields_;
  bool find_;
  const RecordTextCharacters& c_;
  const DocFormats& formats_;
  std::string* out_;
};

}  // namespace

std::vector<CachedLayoutField> LayoutFieldsOf(const layout::LayoutObjectRecord* records, int16_t count,
                                              const FieldStyleSource& styleOf) {
  std::vector<CachedLayoutField> fields;
  std::set<std::string> seen;
  for (int16_t i = 0; records != nullptr && i < count; ++i) {
    const layout::LayoutObjectRecord& r = records[i];
    if (r.objectType != layout::kFieldObject || (r.stateFlags & layout::kStateRemoved)) continue;
    // The first object of a field decides its style and portal rows. A field met first outside a
    // portal stays at 0 rows even if a portal further on shows it again.
    if (!seen.insert(Identity(r)).second) continue;
    CachedLayoutField field;
    field.object = r;
    // `portalIndex` is a position in this same array. Out of range, or pointing at something other
    // than a portal, it leaves the rows at 0.
    if (r.portalIndex >= 0 && r.portalIndex < count && records[r.portalIndex].objectType == layout::kPortalObject)
      field.portalRows = records[r.portalIndex].kind.portal.rows;
    // The style is loaded into a full-size buffer and only the part the cache keeps is copied, so
    // that buffer must be no smaller than `field.style`.
    uint8_t style[layout::kStyleBufferSize] = {};
    if (styleOf && styleOf(r, style)) {
      field.styled = true;
      std::memcpy(field.style, style, sizeof field.style);
    }
    fields.push_back(field);
  }
  return fields;
}

int16_t CachedLayoutFields(int16_t slot, const uint8_t* layoutKey, uint32_t changeCount, const LayoutFieldWalk& walk,
                           std::vector<CachedLayoutField>* fields, int32_t* objectsWalked) {
  *objectsWalked = 0;
  if (ReadCache(slot, layoutKey, changeCount, fields)) return kEngineNoErr;
  // A failed read may have added some entries already; without this the walk would append to them.
  fields->clear();
  // A walk that fails writes no cache and reports no error, so the caller gets whatever fields the
  // walk left.
  if (!walk(fields, objectsWalked)) return kEngineNoErr;
  return WriteCache(slot, layoutKey, changeCount, *fields);
}

TextWalkResult WalkRecordsAsText(core::DocRecord* document, const std::vector<CachedLayoutField>& fields,
                                 const TextWalkRecords& records, bool findRequests,
                                 const RecordTextCharacters& characters, const DocFormats& formats,
                                 const std::function<bool()>& stopRequested) {
  TextWalkResult result;
  RecordWriter writer(document, fields, findRequests, characters, formats, &result.text);
  for (int32_t position = 1; position <= records.count; ++position) {
    // Polled before each record, so a stop leaves whole records in the text and `records` counts
    // them.
    if (stopRequested && stopRequested()) {
      result.error = kTextWalkStopped;
      return result;
    }
    core::RecordSet* set = records.row ? records.row(position) : nullptr;
    // A record that cannot be reached ends the copy without an error. The check comes before the
    // record end is added, so the text gets no trailing delimiter.
    if (set == nullptr) break;
    if (position > 1) result.text.push_back(characters.recordEnd);
    writer.Write(set);
    ++result.records;
  }
  return result;
}

}  // namespace tabulo::browse
