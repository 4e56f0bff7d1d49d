// Reading, storing and date normalisation over the core's record editing.
#include "core_field_store.h"

#include <cstring>

#include "core/xcore.h"
#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "locale_formats.h"
#include "portal_values.h"
#include "records/related_record_set.h"
#include "record_state.h"
#include "sorting/summary_values.h"
#include "value_text.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"
#include "values/value_translation.h"

namespace tabulo::browse {

DocFormats DocFormatsOf(const TFileFormatRec* formats) {
  DocFormats doc;
  if (formats == nullptr) return doc;
  if (formats->decimalSeparator != 0) doc.decimal = char(formats->decimalSeparator);
  if (formats->thousandsSeparator != 0) doc.thousands = char(formats->thousandsSeparator);
  if (formats->dateSeparator != 0) doc.dateSeparator = char(formats->dateSeparator);
  if (formats->timeSeparator != 0) doc.timeSeparator = char(formats->timeSeparator);
  doc.dateOrder = formats->dateOrder;
  return doc;
}

DocFormats DisplayFormatsOf(const core::DocRecord& document) {
  DocFormats shown = DocFormatsOf(shell::FileFormatsOf(&document));
  if (document.storedFormats != nullptr) {
    DocFormats stored = DocFormatsOf(document.storedFormats);
    shown.storedDecimal = stored.decimal;
    shown.storedThousands = stored.thousands;
  }
  return shown;
}

namespace {

// A related field as a field of the related file's own records.
layout::LayoutObjectRecord OwnField(const layout::LayoutObjectRecord& object) {
  layout::LayoutObjectRecord own = object;
  own.tail.field.relationKey[0] = 0;
  return own;
}

const TFileFormatRec* FormatsOf(core::RecordSet* set) {
  return shell::FileFormatsOf(set != nullptr ? set->document : nullptr);
}

// A year typed with one or two digits is one of the 1900s, as everywhere
// the program reads typed dates.
constexpr uint8_t kTwoDigitYearsIn1900 = 1;

}  // namespace

bool CoreFieldStore::Read(const layout::LayoutObjectRecord& object, int repetition, std::string* text) {
  if (set_ == nullptr) return false;
  // A portal row's field is named through this file's relationship and read from the row's record.
  if (row_ != nullptr) return ReadFieldText(row_->document, row_, OwnField(object), repetition, false, text);
  if (newRowRelation_[0] != 0) {
    text->clear();
    return true;
  }
  CoreFieldValues values(set_->document, set_);
  return values.ValueText(object, repetition, text);
}

bool CoreFieldStore::UseRow(const layout::LayoutObjectRecord& object, int32_t row) {
  CloseRow();
  if (row == 0) return true;
  const uint8_t* relation = object.tail.field.relationKey;
  bool creates = false;
  if (row == PortalRowCount(set_, relation, &creates) && creates && relation[0] < core::kRelationKeyBytes) {
    std::memcpy(newRowRelation_, relation, size_t(relation[0]) + 1);
    return true;
  }
  row_ = OpenPortalRow(set_, relation, row);
  return row_ != nullptr;
}

namespace {

// A global field has one value for the file, written without the record:
// it may be entered while the record cannot be had.
bool AcceptLockResult(int16_t* code, bool isGlobal) {
  if (isGlobal && (*code == core::kErrRecordUnreadable || *code == core::kErrRecordInUse)) *code = 0;
  return *code == 0;
}

}  // namespace

int16_t CoreFieldStore::Hold(const layout::LayoutObjectRecord& object) {
  if (int16_t failed = Release()) return failed;
  if (set_ == nullptr) return 0;
  const bool global = object.kind.field.storageKind == core::kGlobalField;
  // An empty found set has no record to hold.
  if ((set_->flags & core::kSetUnstored) == 0 && core::RecordSetHasNoRecord(set_)) return 0;
  int16_t code = core::RecordSetLockCurrent(set_, false);
  if (code == 0) heldRecord_ = set_;
  else if (!AcceptLockResult(&code, global)) return code;
  if (row_ == nullptr) return 0;
  code = core::RecordSetLockCurrent(row_, false);
  if (code == 0) heldRow_ = row_;
  // The refusal is the answer; what else was held is let go as far as it can be.
  else if (!AcceptLockResult(&code, global)) static_cast<void>(Release());
  return code;
}

int16_t CoreFieldStore::Release() {
  int16_t failed = 0;
  for (core::RecordSet** held : {&heldRow_, &heldRecord_}) {
    if (*held == nullptr) continue;
    const int16_t code = core::RecordSetUnlockCurrent(*held);
    if (failed == 0) failed = code;
    *held = nullptr;
  }
  return failed;
}

void CoreFieldStore::CloseRow() {
  // The row's record is not left held by a set that goes.
  if (heldRow_ != nullptr && heldRow_ == row_) {
    // A commit the disk refuses is reported by the engine's own alert: nothing is left here to tell.
    static_cast<void>(core::RecordSetUnlockCurrent(heldRow_));
    heldRow_ = nullptr;
  }
  if (row_ != nullptr) core::CloseRecordSet(&row_);
  newRowRelation_[0] = 0;
}

bool CoreFieldStore::ReadStyles(const layout::LayoutObjectRecord& object, int repetition, FieldStyles* styles) {
  if (set_ == nullptr || object.kind.field.dataType != core::kTextType) return false;
  std::string text;
  if (row_ != nullptr) return ReadFieldText(row_->document, row_, OwnField(object), repetition, false, &text, styles);
  return ReadFieldText(set_->document, set_, object, repetition, false, &text, styles);
}

namespace {

XHandle HandleOf(const std::vector<uint8_t>& bytes) {
  XHandle handle = nullptr;
  if (bytes.empty() || !_XPtrToHand(bytes.data(), &handle, int32_t(bytes.size()))) return nullptr;
  return handle;
}

}  // namespace

int16_t CoreFieldStore::StoreOnce(core::RecordSet* set, core::FieldRef* reference, const std::string& text,
                                  const FieldStyles& styles, bool validate) {
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, nullptr, 0);
  core::FieldValueSetBytes(&value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
  value.document = set->document;
  if (!text.empty() && !styles.empty()) {
    value.styleRuns = HandleOf(styles.runs);
    value.paragraphStyles = HandleOf(styles.paragraphs);
    value.runsNative = value.paragraphNative = 1;
    value.styleInfo = styles.info;
  }
  int16_t code = core::SetFieldValueFromBuffer(set, reference, &value, validate, nullptr);
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code;
}

int16_t CoreFieldStore::Store(const layout::LayoutObjectRecord& object, int repetition, const std::string& text) {
  return StoreStyled(object, repetition, text, FieldStyles());
}

int16_t CoreFieldStore::StoreStyled(const layout::LayoutObjectRecord& object, int repetition, const std::string& text,
                                    const FieldStyles& styles) {
  if (set_ == nullptr) return core::kErrMayNotModify;
  bool made = false;
  if (row_ == nullptr && newRowRelation_[0] != 0) {
    // Nothing typed into the extra row makes no record.
    if (text.empty()) return 0;
    int16_t code = 0;
    row_ = NewPortalRowRecord(set_, newRowRelation_, &code);
    if (row_ == nullptr) return code;
    made = true;
  }
  // A portal row's value goes into the row's record, as a field of its own file.
  core::RecordSet* target = row_ != nullptr ? row_ : set_;
  const layout::LayoutObjectRecord field = row_ != nullptr ? OwnField(object) : object;
  core::FieldRef reference;
  const uint8_t* relation = field.tail.field.relationKey[0] ? field.tail.field.relationKey : nullptr;
  if (!core::FieldRefMake(target->document, relation, field.tail.field.fieldKey, &reference) ||
      !core::FieldRefSetRepetition(&reference, int16_t(repetition)))
    return core::kErrFieldNotWritable;
  // Within the edit held since the field was entered, the store is one
  // level of it: the record is committed when the field is left.
  // A global value is written without the record, which another user may hold.
  const bool global = field.kind.field.storageKind == core::kGlobalField;
  const bool held = target == heldRecord_ || target == heldRow_;
  int16_t code = global ? int16_t(0) : core::RecordSetLockCurrent(target, held);
  if (code != 0) return code;
  // Only text keeps styles; numbers, dates and times are stored plain.
  const FieldStyles kept = field.kind.field.dataType == core::kTextType ? styles : FieldStyles();
  code = StoreOnce(target, &reference, text, kept, true);
  if (code >= kFirstValidationCode && code <= kLastValidationCode && onRefused_) {
    // The user may take the value all the same, or give up the record's edits.
    int16_t answer = onRefused_(reference, code);
    if (answer == 0) code = StoreOnce(target, &reference, text, kept, false);
    else if (answer == kValueReverted) code = kValueReverted;
  }
  if (code != 0 && made) {
    // The record made for the extra row goes again with the value it was made for.
    GiveUpPortalRowRecord(row_);
    core::CloseRecordSet(&row_);
    return code;
  }
  if (code != 0 && !global) core::RevertAfterFailure(target);
  int16_t commit = global ? int16_t(0) : core::RecordSetUnlockCurrent(target);
  // The portals' rows are gathered again with the record made (it may be
  // related through other relationships too).
  if (made) core::DropRelatedListsOfSet(set_->document, nullptr);
  // Totals kept for summary fields no longer hold once a value changed.
  if (code == 0 && commit == 0) core::InvalidateSummaries(target->document);
  return code != 0 ? code : commit;
}

std::string CoreFieldStore::NormaliseDate(const std::string& typed) {
  uint8_t text[256] = {};
  text[0] = uint8_t(typed.size() > 255 ? 255 : typed.size());
  std::memcpy(text + 1, typed.data(), text[0]);
  DateRec date{};
  const TFileFormatRec* formats = FormatsOf(set_);
  Intl_DateStrToDRec(text, &date, formats, kTwoDigitYearsIn1900, 0);
  if (date.status > kDateValidCurrentYear) return typed;
  uint8_t out[256] = {};
  Intl_DRecToDateStr(&date, out, formats);
  return std::string(reinterpret_cast<char*>(out + 1), out[0]);
}

bool CoreFieldStore::LeavesDatesAsTyped(const layout::LayoutObjectRecord& object) {
  if (set_ == nullptr) return false;
  core::FieldRef reference;
  if (!core::FieldRefMake(set_->document, nullptr, object.tail.field.fieldKey, &reference)) return false;
  return (reference.definition.optionFlags & core::kKeepDatesAsTypedOption) != 0;
}

}  // namespace tabulo::browse
