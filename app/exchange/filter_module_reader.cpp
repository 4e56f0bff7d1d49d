/*
 * Drives one filter module through a single call record kept for the reader's life: CallModule
 * writes a selector into it, the module overwrites that with its reply, and each method copies out
 * what it needs before the next call. OpenFile must succeed first, since the reading methods do
 * nothing while open_ is false. ReadFieldNames and ReadFurtherReplies draw on one stream of
 * replies with the same selector, so the names have to be read before the further replies.
 * NextValue then yields one value per call until it returns false.
 */
#include "filter_module_reader.h"

#include <cstddef>
#include <cstring>

#include "exchange_file_errors.h"
#include "import_run.h"

namespace tabulo::exchange {

using namespace importers;

namespace {

constexpr int32_t kFieldLimit = 32767;
// Replies after the definitions (layouts, lists, the found set) asked for at most.
constexpr int kFurtherReplyLimit = 100000;
constexpr int32_t kFoundSetLimit = 1000000;
// A numbered list's entries kept at most: one per field is all a list of
// the new file's fields can use.
constexpr size_t kListEntryLimit = size_t(kFieldLimit);
// A value list's custom values, as the value lists keep them at most.
constexpr int32_t kValueListTextLimit = 32767;
// Layouts a module may add, objects and parts in one, a text object's
// text, and a picture's bytes (at least a picture's size field and frame).
constexpr size_t kLayoutLimit = 100, kObjectLimit = 5000, kPartLimit = 127, kObjectTextLimit = 32000;
constexpr int32_t kPictureLeast = 12, kPictureLimit = 4 << 20;

static_assert(offsetof(TransCallRecord, styleKind5) + sizeof(TransCallRecord::styleKind5) -
                      offsetof(TransCallRecord, commonStyle) == sizeof(ModuleLayoutObject::style),
              "the style blocks follow each other");

// What returnedHandle points at depends on the object type, so it is read only for text and
// picture objects; for other types, or a null handle, both stay empty.
ModuleLayoutObject LayoutObjectOf(const TransCallRecord& record) {
  ModuleLayoutObject object;
  std::memcpy(object.rect, record.objectRect, sizeof object.rect);
  object.type = record.objectType;
  std::memcpy(object.objectBytes, record.objectField, sizeof object.objectBytes);
  // One copy starting at commonStyle runs on through styleKind5, which is why the assertion above
  // ties the span of those blocks to the size of `style`.
  std::memcpy(object.style, record.commonStyle, sizeof object.style);
  constexpr uint8_t kTextObject = 1, kPictureObject = 2;
  if (object.type == kTextObject)
    if (const auto* text = static_cast<const char*>(record.returnedHandle))
      object.text.assign(text, strnlen(text, kObjectTextLimit));
  if (object.type == kPictureObject)
    if (const auto* handle = static_cast<const uint8_t*>(record.returnedHandle)) {
      int32_t count = 0;
      std::memcpy(&count, handle, sizeof count);
      // Checked before any picture byte is read, as the count alone decides how far the copy runs:
      // 12 to 4,194,304 pass, while 11 or a negative count leaves the picture empty.
      if (count >= kPictureLeast && count <= kPictureLimit)
        object.picture.assign(handle + sizeof count, handle + sizeof count + count);
    }
  return object;
}

}  // namespace

FilterModuleReader::FilterModuleReader(const ImportReaderSettings& settings, std::unique_ptr<FilterModule> module,
                                       CConnProfile* profile, bool newDatabase)
    : ImportReader(settings), module_(std::move(module)), profile_(profile), newDatabase_(newDatabase) {
  // The record holds the address of this reader's own transfer_, so OpenFile has to set the link
  // again after it clears the record.
  record_.transfer = &transfer_;
}

FilterModuleReader::~FilterModuleReader() {
  // The module is told to close while it and the profile still exist; the owned profile goes next,
  // and module_ is released after it with the members.
  Close();
  ownedProfile_.reset();
}

// Uses a record of its own, so a profile can be made before there is a reader. The module returns
// the object through the text pointer, and the caller owns it from then on.
std::unique_ptr<CConnProfile> FilterModuleReader::NewProfile(FilterModule& module) {
  TransCallRecord record = {};
  importers::HostTransferRecord transfer = {};
  record.transfer = &transfer;
  record.selector = kFilterNewProfile;
  module.Call(&record);
  if (record.selector != kFilterDone || !transfer.text) return nullptr;
  return std::unique_ptr<CConnProfile>(reinterpret_cast<CConnProfile*>(transfer.text));
}

// Both error fields are cleared first, so an error seen afterwards belongs to this call; a caller
// that needs one must copy it before calling again.
int16_t FilterModuleReader::CallModule(int16_t selector) {
  record_.selector = selector;
  record_.errorDetail = 0;
  record_.fileError = 0;
  module_->Call(&record_);
  return record_.selector;
}

FilterOpenOutcome FilterModuleReader::OpenFile(const QVFS& file) {
  record_ = TransCallRecord();
  transfer_ = importers::HostTransferRecord();
  record_.transfer = &transfer_;
  record_.file = file;
  record_.profile = profile_;
  record_.newDatabase = newDatabase_ ? 1 : 0;
  record_.characterSet = 0;
  const int16_t result = CallModule(kFilterOpen);
  FilterOpenOutcome outcome;
  if (result != kFilterDone) {
    outcome.detail = record_.errorDetail;
    outcome.fileError = record_.fileError;
    // A failure the module did not explain is a source this type cannot read.
    if (outcome.detail == 0 && outcome.fileError == 0) outcome.detail = kAlertSourceUnreadable;
    // This call clears the error fields, so the outcome had to be filled before it. Since open_ is
    // set only on success, Close sends nothing more after a failed first open.
    CallModule(kFilterClose);
    return outcome;
  }
  open_ = true;
  definitionsEnded_ = false;
  return outcome;
}

std::string FilterModuleReader::displayName() const {
  std::string name;
  if (profile_) profile_->GetDisplayName(&name, 2);
  return name.substr(0, importers::kProfileDisplayNameLimit);
}

// Sends the close selector only while open_ is set, so the destructor can call it again after an
// explicit Close.
void FilterModuleReader::Close() {
  if (open_) CallModule(kFilterClose);
  open_ = false;
}

void FilterModuleReader::Rewind() {
  if (open_) CallModule(kFilterRewind);
}

bool FilterModuleReader::Count(ImportCounts* counts) {
  countDetail_ = 0;
  if (!open_) return false;
  if (CallModule(kFilterCounts) != kFilterDone || !record_.returnedHandle) {
    countDetail_ = record_.errorDetail;
    return false;
  }
  FilterCountsRecord given;
  std::memcpy(&given, record_.returnedHandle, sizeof given);
  // Counts out of range fail with countDetail_ still 0. `counts` is written only once both numbers
  // have passed.
  if (given.fields < 0 || given.fields > kFieldLimit || given.records < 0) return false;
  counts->fields = given.fields;
  counts->records = given.records;
  return true;
}

std::vector<std::string> FilterModuleReader::ReadFieldNames() {
  std::vector<std::string> names;
  definitions_.clear();
  if (!open_) return names;
  // The cap stops a module that never sends a closing reply. Skipped replies use up calls too, so
  // it bounds 32,770 calls, not names.
  for (int call = 0; call <= kFieldLimit + 2; ++call) {
    const int16_t result = CallModule(kFilterNextFieldDefinition);
    // The definitions-complete reply only leaves the loop, so ReadFurtherReplies can go on asking;
    // the no-definitions reply or an error detail also sets definitionsEnded_, which stops it. A
    // definition arriving with an error detail is dropped.
    if (result == kFilterNoDefinitions || record_.errorDetail != 0) definitionsEnded_ = true;
    if (result == kFilterDefinitionsComplete || definitionsEnded_) break;
    if (result != kFilterFieldDefinition || !record_.returnedHandle) continue;
    FieldDefinitionRecord definition;
    std::memcpy(&definition, record_.returnedHandle, sizeof definition);
    size_t length = definition.name[0];
    if (length > kFieldDefinitionNameLimit) length = kFieldDefinitionNameLimit;
    // Each accepted definition adds one entry to `names` and one to definitions_, because
    // CreateSourceFields pairs the two by index.
    names.emplace_back(reinterpret_cast<const char*>(definition.name + 1), length);
    ModuleFieldDefinition kept{names.back(), definition.dataType, definition.storageKind, {}};
    std::memcpy(&kept.optionFlags, definition.optionFlags, sizeof kept.optionFlags);
    std::memcpy(&kept.validationFlags, definition.secondOptions, sizeof kept.validationFlags);
    static_assert(sizeof kept.entryOptions == sizeof definition.entryOptions, "22 bytes of entry options");
    std::memcpy(kept.entryOptions, definition.entryOptions, sizeof kept.entryOptions);
    // The module's zero-terminated formula text, read no further than the
    // host would take a long value.
    if (const auto* formula = static_cast<const char*>(definition.formulaText))
      kept.formula.assign(formula, strnlen(formula, size_t(kFilterLongTextCapacity)));
    // Read no further than a value list's text may run.
    if (const auto* values = static_cast<const char*>(definition.valueListItems)) {
      // Set even for an empty text, so an empty list still counts as given and keeps the range
      // below from being read.
      kept.hasValueList = true;
      kept.valueList.assign(values, strnlen(values, size_t(kValueListTextLimit)));
    }
    kept.optionText.assign(reinterpret_cast<const char*>(definition.text + 1), definition.text[0]);
    // The further options hold a range only when no value list takes their place.
    constexpr uint16_t kRangeValidation = 0x0080;
    if ((kept.validationFlags & kRangeValidation) && !kept.hasValueList) {
      static_assert(sizeof kept.range == sizeof definition.furtherOptions, "the range record");
      kept.hasRange = true;
      std::memcpy(kept.range, definition.furtherOptions, sizeof kept.range);
    }
    definitions_.push_back(std::move(kept));
  }
  return names;
}

int32_t ModuleLayoutObject::fieldNumber() const {
  int32_t number = 0;
  std::memcpy(&number, objectBytes, sizeof number);
  return number;
}

int16_t ModuleLayoutPart::height() const {
  int16_t height = 0;
  std::memcpy(&height, bytes + 8, sizeof height);
  return height;
}

int32_t ModuleLayoutPart::fieldNumber() const {
  int32_t number = 0;
  // Copied rather than read through a cast pointer, as a number at byte 10 of a byte array need
  // not be aligned for an int32_t.
  std::memcpy(&number, bytes + 10, sizeof number);
  return number;
}

int32_t ModuleListEntry::fieldNumber() const {
  int32_t number = 0;
  std::memcpy(&number, bytes + 2, sizeof number);
  return number;
}

ModuleFurtherReplies FilterModuleReader::ReadFurtherReplies() {
  ModuleFurtherReplies replies;
  if (!open_ || !newDatabase_) return replies;
  std::vector<ModuleListEntry> list;
  bool listOpen = false, layoutOpen = false;
  for (int call = 0; call < kFurtherReplyLimit && !definitionsEnded_; ++call) {
    const int16_t result = CallModule(kFilterNextFieldDefinition);
    // The flag is tested at the head of the loop, so the reply that sets it is still handled in
    // this pass.
    if (result == kFilterNoDefinitions || record_.errorDetail != 0) definitionsEnded_ = true;
    if (result == kFilterBeginList) {
      list.clear();
      listOpen = true;
    } else if (result == kFilterEndList && listOpen) {
      replies.listEntries = std::move(list);
      // A moved-from vector has no specified contents, hence the clear before `list` is used
      // again.
      list.clear();
      listOpen = false;
    } else if (result == kFilterListEntry && listOpen && record_.returnedHandle && list.size() < kListEntryLimit) {
      ModuleListEntry entry;
      std::memcpy(entry.bytes, record_.returnedHandle, sizeof entry.bytes);
      list.push_back(entry);
    }
    // layoutOpen becomes true only once a layout has been added, which is what makes back() valid
    // in the branches below.
    if (result == kFilterStartLayout && replies.layouts.size() < kLayoutLimit) {
      replies.layouts.emplace_back();
      layoutOpen = true;
    } else if (result == kFilterLayoutComplete) {
      layoutOpen = false;
    } else if (result == kFilterLayoutObject && layoutOpen && replies.layouts.back().objects.size() < kObjectLimit) {
      replies.layouts.back().objects.push_back(LayoutObjectOf(record_));
    } else if (result == kFilterLayoutItem && layoutOpen && replies.layouts.back().parts.size() < kPartLimit) {
      ModuleLayoutPart part;
      static_assert(sizeof part.bytes == sizeof record_.itemBlock, "the item block");
      std::memcpy(part.bytes, record_.itemBlock, sizeof part.bytes);
      replies.layouts.back().parts.push_back(part);
    }
    if (result != kFilterFoundSet || !record_.returnedHandle) continue;
    // The count, then that many record numbers.
    const auto* numbers = static_cast<const uint8_t*>(record_.returnedHandle);
    int32_t count = 0;
    std::memcpy(&count, numbers, sizeof count);
    // A count out of range skips the reply and keeps an earlier found set, while a count of 0
    // clears it.
    if (count < 0 || count > kFoundSetLimit) continue;
    replies.found.clear();
    for (int32_t i = 0; i < count; ++i) {
      int32_t number = 0;
      // Entry i sits at byte 4 * (i + 1), after the count: with a count of 3 the numbers are read
      // at bytes 4, 8 and 12.
      std::memcpy(&number, numbers + sizeof count * size_t(i + 1), sizeof number);
      if (number >= 1) replies.found.push_back(number);
    }
  }
  return replies;
}

bool FilterModuleReader::NextValue(HostTransferRecord* value) {
  if (!open_) return false;
  // Zeroed before each call, so bytes the module counts in textLength but did not write are zeros,
  // not the previous value's text.
  longText_.assign(size_t(kFilterLongTextCapacity), '\0');
  // A text pointer asks for a short value; the module points it at its own.
  shortValue_[0] = 0;
  transfer_.text = shortValue_;
  transfer_.longText = &longText_[0];
  transfer_.textLength = 0;
  if (CallModule(kFilterNextValue) != kFilterDone) return false;
  if (transfer_.recordNumber < 1 || transfer_.fieldNumber < 1) return false;
  StartValue(value);
  value->recordNumber = transfer_.recordNumber;
  value->fieldNumber = transfer_.fieldNumber;
  value->repetition = 1;
  // The pointer after the call tells the form: non-null is a length byte and its characters, null
  // means textLength bytes in longText_. A length of -5 counts as 0, and one past the buffer is
  // cut to its capacity.
  const uint8_t* text = transfer_.text;
  if (text) {
    for (size_t i = 0; i < text[0]; ++i) Append(value, text[1 + i]);
  } else {
    int32_t length = transfer_.textLength;
    if (length < 0) length = 0;
    if (length > kFilterLongTextCapacity) length = kFilterLongTextCapacity;
    for (int32_t i = 0; i < length; ++i) Append(value, uint8_t(longText_[size_t(i)]));
  }
  return true;
}

bool FilterSourceOpened(const FilterOpenOutcome& outcome, const std::string& displayName, ExchangeAlerts& alerts) {
  // A file error takes precedence: when a detail is set as well, the detail is not shown.
  if (outcome.fileError != 0) {
    bool diskFullReported = false;
    ReportImportFileError(outcome.fileError, displayName, alerts, &diskFullReported);
    return false;
  }
  if (outcome.detail != 0 && outcome.detail != 1) alerts.Alert(outcome.detail, displayName);
  return outcome.detail == 0;
}

}  // namespace tabulo::exchange
