// The release before last's document and script settings (document_settings_passes.h).
#include "document_settings_passes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "conversion/language_map.h"
#include "doc_preferences.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "old_settings.h"
#include "print_options.h"
#include "script_list_models.h"
#include "spelling_settings.h"
#include "storage_facade.h"
#include "store_entries.h"
#include "store_key.h"
#include "stored_print_options.h"
#include "stored_records.h"
#include "stored_values.h"
// The shell's stored records share the name of this folder's header.
#include "../../shell/stored_values.h"

namespace tabulo::documents::convert {
namespace {

using core::NodeCursor;

// Stored keys carry their own length in byte 0, and each level inside is again a length and its
// bytes. So 4, 1, 2, 1, 24 is four bytes long and names [2][24].
const uint8_t kStartupKey[] = {4, 1, 2, 1, 24};
const uint8_t kSpellKey[] = {4, 1, 2, 1, 11};
// These three lie one level below kSpellKey: where the spelling settings were kept as a sub-tree,
// [2][11][1] is the head record and [2][11][2] and [2][11][3] are the two dictionary references.
const uint8_t kSpellHeadKey[] = {6, 1, 2, 1, 11, 1, 1}, kMainDictionaryKey[] = {6, 1, 2, 1, 11, 1, 2},
              kUserDictionaryKey[] = {6, 1, 2, 1, 11, 1, 3};
const uint8_t kSortLanguageKey[] = {4, 1, 2, 1, 12};
const uint8_t kOldPageSetupKey[] = {4, 1, 2, 1, 2};
const uint8_t kOldExchangeKey[] = {4, 1, 2, 1, 9}, kImportSettingKey[] = {4, 1, 2, 1, 14},
              kExportSettingKey[] = {4, 1, 2, 1, 15};
const uint8_t kScriptListKey[] = {4, 1, 17, 1, 5};
const uint8_t kFieldValueListsKey[] = {4, 1, 33, 1, 254};
constexpr uint8_t kSortOrderKey = 10, kStepsKey = 5, kFieldOrderKey = 11, kOrderFieldKey = 1;
constexpr int16_t kConvertedPage[4] = {0, 0, 720, 540};
// A device settings block of this size, cleared but for its size word.
constexpr size_t kDeviceSettingsBytes = 156, kDeviceSizeAt = 36;

// Passes delete without first asking whether the key exists: a missing record goes through
// IgnoreMissing, and what remains of the result is noted in the context like that of a write.
void Delete(const ContentContext& context, int16_t area, const uint8_t* key) {
  context.NoteWrite(IgnoreMissing(core::StoreDelete(area, key)));
}

// Each script's own key area.
template <typename Visit>
void ForEachScript(const ContentContext& context, Visit visit) {
  // A file without a script list is simply not visited. Plain values on this level are passed
  // over, because only a sub-tree can be a script's area. The visitor gets the script's slot only
  // for the length of the call, since the cursor that owns it ends with each turn of the loop.
  NodeCursor scripts(context.slot, kScriptListKey);
  if (!scripts.open()) return;
  for (const StoreEntry& entry : StoreEntries(scripts.slot())) {
    if (!entry.subTree) continue;
    NodeCursor script(scripts.slot(), entry.key);
    if (script.open()) visit(script.slot());
  }
}

// A new script holding the steps; its key (length first), empty when none
// could be made.
std::string MakeStartupScript(const ContentContext& context, const std::vector<ConvertedStep>& steps) {
  // CreateScript fills `id` with the new script's key, and the steps then go to the script list's
  // key followed by that id and 5. An empty answer makes ConvertStartupOptions store no opening
  // script. A refused write of a single step is only noted, and the script's key is still
  // returned.
  scripts_dialog::ScriptKey id{};
  if (context.document == nullptr) return "";
  if (int16_t error = scripts_dialog::CreateScript(context.document, context.startupScriptName, false, &id)) {
    context.NoteWrite(error);
    return "";
  }
  core::StoreKey stepsKey;
  core::KeyCopy(stepsKey, kScriptListKey);
  core::KeyAppend(stepsKey, id.data());
  core::KeyAppend(stepsKey, core::KeyOfByte(kStepsKey));
  // A script just created may have no step area yet, so opening it must be allowed to create it.
  NodeCursor stepArea(context.slot, stepsKey, NodeCursor::Missing::kCreate);
  if (!stepArea.open()) return "";
  // Steps are numbered from 0, unlike the field order entries, which start at 1.
  uint16_t number = 0;
  for (const ConvertedStep& step : steps) {
    core::StoreKey key;
    core::KeyFromNumber(key, number++);
    context.NoteWrite(PutStoredValue(stepArea.slot(), key, StepRecordBytes(step, "")));
  }
  // The length byte is part of the returned key, hence the + 1: an id of 2, 1, 7 gives a string of
  // three bytes.
  return std::string(reinterpret_cast<const char*>(id.data()), size_t(id[0]) + 1);
}

// The field must be 6 bytes: a length byte and up to five more. Clearing it first means a short
// key is followed by zeros and an empty key leaves length 0, which reads as no script. Anything
// beyond 6 bytes is cut.
void SetKey(uint8_t* field, const std::string& key) {
  std::memset(field, 0, 6);
  std::memcpy(field, key.data(), key.size() < 6 ? key.size() : 6);
}

// The sort entries below one area, rewritten in place.
void ConvertSortEntries(const ContentContext& context, int16_t area, uint8_t language) {
  // `area` is the document's root or one script's slot, but the value lists are looked up below
  // the document's root in both cases, as fields belong to the document.
  NodeCursor order(area, core::KeyOfByte(kSortOrderKey));
  if (!order.open()) return;
  NodeCursor valueLists(context.slot, kFieldValueListsKey);
  for (const StoreEntry& entry : StoreEntries(order.slot())) {
    std::string old, valueList;
    if (entry.subTree || !GetStoredValue(order.slot(), entry.key, &old)) continue;
    // An old entry holds its field's key from byte 1 on, in Pascal form. The name of the converted
    // value list is stored under that same key; if there is none, `valueList` stays empty and the
    // entry is converted without it.
    if (old.size() >= 2 && valueLists.open()) {
      core::StoreKey fieldKey;
      const size_t length = uint8_t(old[1]);
      // The key must have 1 to 5 bytes and lie wholly inside the record. A length of 2 needs at
      // least 4 bytes: byte 0, the length byte and the two key bytes.
      if (length > 0 && length <= 5 && length + 2 <= old.size()) {
        std::memcpy(fieldKey, old.data() + 1, length + 1);
        GetStoredValue(valueLists.slot(), fieldKey, &valueList);
      }
    }
    const std::string converted = ConvertVersion2SortEntry(old, language, valueList);
    // An entry for which the conversion gives nothing is removed from the sort order; the others
    // keep their key and so their place.
    if (converted.empty()) Delete(context, order.slot(), entry.key);
    else context.NoteWrite(PutStoredValue(order.slot(), entry.key, converted));
  }
}

// The old field order below one area: its sub-trees' field keys, in
// order, become this release's entries; entries already in this form
// leave the list as it is.
void ConvertFieldOrder(const ContentContext& context, int16_t area) {
  // The work is done in three steps, reading everything, deleting the old entries and then writing
  // the new ones, because the new number keys may coincide with keys of old entries not yet read.
  NodeCursor order(area, core::KeyOfByte(kFieldOrderKey));
  if (!order.open()) return;
  const std::vector<StoreEntry> entries = StoreEntries(order.slot());
  std::vector<std::string> converted;
  for (const StoreEntry& entry : entries) {
    // Old entries are sub-trees and new ones plain values, so a single plain value ends the pass.
    // Nothing has been deleted at this point, and running the pass again over a converted list
    // changes nothing.
    if (!entry.subTree) return;
    NodeCursor old(order.slot(), entry.key);
    std::string fieldKey;
    if (old.open() && GetStoredValue(old.slot(), core::KeyOfByte(kOrderFieldKey), &fieldKey)) {
      const std::string made = ConvertVersion2OrderEntry(fieldKey);
      if (!made.empty()) converted.push_back(made);
    }
  }
  for (const StoreEntry& entry : entries) Delete(context, order.slot(), entry.key);
  // Numbers are given only to entries that could be converted, so there are no gaps: of three old
  // entries with the second unreadable, the first and third get 1 and 2.
  uint16_t number = 1;
  for (const std::string& entry : converted) {
    core::StoreKey key;
    core::KeyFromNumber(key, number++);
    context.NoteWrite(PutStoredValue(order.slot(), key, entry));
  }
}

// An old page setup below `area` at `oldKey` to print options below `node`.
void ConvertPageSetup(const ContentContext& context, int16_t area, const uint8_t* oldKey, const uint8_t* node) {
  // `node` may equal `oldKey`, as it does for scripts, so the whole old record is read into `old`
  // before anything below `area` is changed.
  std::string old;
  if (!GetStoredValue(area, oldKey, &old)) return;
  browse::PrintOptionsRecord options{};
  browse::InitPrintOptions(&options, true);
  OldPrintJob job;
  // If the job cannot be read, the page range and copies stay as InitPrintOptions set them, and
  // the print options are still written.
  if (ReadVersion2PrintJob(old, &job)) {
    options.firstPage = job.firstPage;
    options.lastPage = job.lastPage;
    options.copies = job.copies;
    // The old job had no mark for all pages; the full range 1 to 9999 stands for it. A job of
    // pages 1 to 12 gives 0 here and keeps its range.
    options.allPages = job.firstPage == 1 && job.lastPage == 9999 ? 1 : 0;
  }
  std::memcpy(options.pageSetup.page, kConvertedPage, sizeof kConvertedPage);
  std::vector<uint8_t> device(kDeviceSettingsBytes, 0);
  // 156 fits in one byte, so setting the low byte is enough; the bytes after it are already zero.
  device[kDeviceSizeAt] = uint8_t(kDeviceSettingsBytes);
  // The old record goes first: a script's new node takes its key.
  Delete(context, area, oldKey);
  context.NoteWrite(browse::WriteStoredPrintSettings(area, node, options, device));
}

}  // namespace

// The new record replaces the old one under the same key, so the old one is decoded completely
// first. If it is absent or cannot be decoded, the function returns before a script is made or
// anything is written.
void ConvertStartupOptions(const ContentContext& context) {
  std::string old;
  StartupOptions options;
  if (!GetStoredValue(context.slot, kStartupKey, &old) || !ReadVersion2StartupOptions(old, &options)) return;
  shell::DocSettingsRecord record;
  std::memset(&record, 0, sizeof record);
  record.length = 53;
  record.flags = options.flags;
  std::string opening = options.openingScript;
  // Steps take precedence over a script named by the old options. If no script could be made for
  // them, `opening` becomes empty and the record's first key is all zeros.
  if (!options.steps.empty()) opening = MakeStartupScript(context, options.steps);
  SetKey(record.keys[0], opening);
  SetKey(record.keys[1], options.secondScript);
  context.NoteWrite(shell::PutStoredSettingsRecord(context.slot, kStartupKey, record));
}

// Two old forms are accepted: a sub-tree with the head and the dictionary references under keys of
// their own, or a single record at [2][11] that is split into the same three parts. A missing
// dictionary reference is no failure; its string just stays empty.
void ConvertSpellSettings(const ContentContext& context) {
  std::string head, mainRef, userRef, single;
  if (GetStoredValue(context.slot, kSpellHeadKey, &head)) {
    GetStoredValue(context.slot, kMainDictionaryKey, &mainRef);
    GetStoredValue(context.slot, kUserDictionaryKey, &userRef);
  } else if (!GetStoredValue(context.slot, kSpellKey, &single) ||
             !SplitVersion2SpellRecord(single, &head, &mainRef, &userRef)) {
    return;
  }
  shell::SpellingSettings settings;
  if (!ReadVersion2SpellSettings(head, mainRef, userRef, &settings)) return;
  std::string stored(shell::kSpellSettingsSize, '\0');
  shell::EncodeStoredSpellSettings(settings, reinterpret_cast<uint8_t*>(stored.data()));
  // The new settings take the very key that held the old sub-tree or record, so that goes first.
  // By now the settings are decoded, so an unreadable old form is never deleted.
  Delete(context, context.slot, kSpellKey);
  context.NoteWrite(PutLargeValue(context.slot, kSpellKey, stored));
}

// The language is settled once, before any entry is rewritten, because the document's entries and
// every script's get the same one. 0 is passed on when no usable language was stored.
void ConvertSortOrders(const ContentContext& context) {
  std::string text;
  uint8_t language = 0;
  if (GetStoredValue(context.slot, kSortLanguageKey, &text)) {
    const long number = std::strtol(text.c_str(), nullptr, 10);
    // The range is tested before the number is narrowed to a byte; otherwise 257 would pass as
    // language 1. Text that is not a number gives 0 and is ignored as well.
    if (number > 0 && number < 256 && core::IsIndexLanguageListed(uint8_t(number))) language = uint8_t(number);
    Delete(context, context.slot, kSortLanguageKey);
  }
  // A sort language equal to the document's own needs no mention in the entries: with a document
  // language of 3, a stored "3" becomes 0, while a listed "5" stays 5.
  if (language == context.language) language = 0;
  ConvertSortEntries(context, context.slot, language);
  ForEachScript(context, [&](int16_t script) { ConvertSortEntries(context, script, language); });
}

// The document's options move to a different key, while a script's go back under the key its old
// record had. That is why ConvertPageSetup takes the old and the new key separately.
void ConvertPageSetups(const ContentContext& context) {
  ConvertPageSetup(context, context.slot, kOldPageSetupKey, core::kPrintOptionsKey);
  ForEachScript(context, [&](int16_t script) { ConvertPageSetup(context, script, kOldPageSetupKey, kOldPageSetupKey); });
}

void ConvertFieldOrders(const ContentContext& context) {
  ConvertFieldOrder(context, context.slot);
  ForEachScript(context, [&](int16_t script) { ConvertFieldOrder(context, script); });
}

// The one old record is split in two. Both halves are written before the old record is deleted,
// and if it cannot be split nothing is changed.
void ConvertExchangeSettings(const ContentContext& context) {
  std::string old, imported, exported;
  if (!GetStoredValue(context.slot, kOldExchangeKey, &old) ||
      !ConvertVersion2ExchangeSettings(old, &imported, &exported))
    return;
  context.NoteWrite(PutStoredValue(context.slot, kImportSettingKey, imported));
  context.NoteWrite(PutStoredValue(context.slot, kExportSettingKey, exported));
  Delete(context, context.slot, kOldExchangeKey);
}

}  // namespace tabulo::documents::convert
