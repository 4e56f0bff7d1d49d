// Summary fields defined in the assistant (defined_summary_fields.h).
#include "defined_summary_fields.h"

#include <cstring>

#include "fields/field_options.h"
#include "key_schema.h"
#include "layout_generation.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"
#include "summary_field_copy.h"

namespace tabulo::assistant {
namespace {

// Keeps summary fields that exist only in the assistant, then turns them into real fields of the
// file. Each gets a provisional key counted on from the last field id, and its name and options
// are stored in a node under that key in the work area's summary list. The creation walks this
// list and pairs each provisional key with the key the new field got. CommitChosenFields deletes
// the whole work area, so fields must be stored after it and created before the work area goes.
constexpr uint8_t kDefinedName = 1, kDefinedOptions = 5;
// The options record as kept: to the end of the second field key.
constexpr int kOptionsBase = 19;

core::StoreKey& SummaryListKey(core::StoreKey& key) {
  core::KeyJoin2(key, core::KeyOfByte(kWorkArea), core::KeyOfByte(kSummaryFieldsList));
  return key;
}

}  // namespace

// Counts on a local copy of the last id and reserves nothing: with last serial 12, n = 0 gives 13
// and n = 2 gives 15. The caller must raise n for each field, or two fields share a key. The
// copied key includes its leading length byte.
bool ProvisionalFieldKey(core::FieldDocument* fields, uint32_t n, KeyBytes* key) {
  core::StoreKey last = {};
  if (!LastFieldId(fields, last) || !core::KeyIncSerial(last, n + 1)) return false;
  key->assign(last, last + last[0] + 1);
  return true;
}

bool StoreDefinedSummaryField(int16_t rootSlot, const KeyBytes& provisional, const std::string& name,
                              const uint8_t* options) {
  // The name must fit a one-byte length. The second field key has its length at byte 18 and at
  // most 15 bytes after it, which ends the record at 34 bytes.
  if (provisional.empty() || name.empty() || name.size() > 255 || options[18] > 15) return false;
  core::StoreKey listKey;
  core::NodeCursor list(rootSlot, SummaryListKey(listKey), core::NodeCursor::Missing::kCreate);
  if (!list.open()) return false;
  core::NodeCursor entry(list.slot(), provisional.data(), core::NodeCursor::Missing::kCreate);
  if (!entry.open()) return false;
  uint8_t pascal[256] = {uint8_t(name.size())};
  std::memcpy(pascal + 1, name.data(), name.size());
  // Only the used part of the options is written: a second key of 2 bytes makes 19 + 2 = 21 bytes.
  // Should the second write fail, the entry has a name but no options, and
  // CreateDefinedSummaryFields passes over it.
  return core::StorePut(entry.slot(), core::KeyOfByte(kDefinedName), pascal) == 0 &&
         core::StorePutData(entry.slot(), core::KeyOfByte(kDefinedOptions), options, kOptionsBase + options[18]) == 0;
}

bool CreateDefinedSummaryFields(core::FieldDocument* fields, int16_t rootSlot,
                                std::vector<std::pair<KeyBytes, KeyBytes>>* made) {
  core::StoreKey listKey;
  core::NodeCursor list(rootSlot, SummaryListKey(listKey));
  // No list means that no field was defined, which is a success with nothing made.
  if (!list.open()) return true;
  core::StoreKey key;
  for (bool more = list.First(key); more; more = list.Next(key)) {
    core::NodeCursor entry(list.slot(), key);
    // Zeroed for each entry, so a shorter options record leaves zeros after its end and nothing
    // from the entry before.
    uint8_t name[256] = {}, options[core::kSummaryOptionsBytes] = {};
    // An existing field's entry holds nothing below it.
    if (!entry.open() || !core::StoreGet(entry.slot(), core::KeyOfByte(kDefinedName), name) || name[0] == 0 ||
        !core::StoreGetRecord(entry.slot(), core::KeyOfByte(kDefinedOptions), options, sizeof options))
      continue;
    // Byte 2 is the length of the summarised field's key, which has room for 15 bytes before the
    // second key at byte 18. An unusable key or a refused name skips this entry without failing
    // the walk, and made gets no pair for it.
    if (options[2] == 0 || options[2] > 15 || core::ValidateFieldName(fields, name, nullptr, nullptr) != 0) continue;
    uint8_t summarisedKind = 0, summarisedType = 0;
    core::GetFieldTypeAndKind(fields, options + 2, &summarisedKind, &summarisedType);
    TFieldDefinition definition{uint8_t(core::kSummaryField), core::SummaryResultType(options[0], summarisedType),
                                0, 0, 0, 1, 0, 0, 1};
    core::FieldEntryOptions entryOptions{};
    entryOptions.requiredType = core::kNumberType;
    entryOptions.number16 = 1;
    core::StoreKey newKey;
    if (core::CreateField(fields, name, definition, entryOptions, newKey) != 0) return false;
    // The options can only be written once the field has its key. A failure here or above ends the
    // walk, but the fields made before it stay in the file and in made.
    if (core::PutFieldSummaryOptions(fields, newKey, options) != 0) return false;
    made->emplace_back(KeyBytes(key, key + key[0] + 1), KeyBytes(newKey, newKey + newKey[0] + 1));
    // The walk goes on from this entry, wherever the field's creation left the slot.
    list.SeekTo(key);
  }
  return true;
}

}  // namespace tabulo::assistant
