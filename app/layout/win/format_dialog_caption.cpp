// The captions come from the selection summary's facts: how many objects
// are selected, how many of them are fields and the one field's name.
#include "format_dialog_caption.h"

#include <algorithm>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "format_caption.h"
#include "layout_mode_window.h"
#include "qv_dialog.h"
#include "values/field_ref.h"
#include "intl/xintl.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kCaptionTexts = 1021;

// Writes a length byte and then the characters, cut to 255 so that they fit the buffer: a text of
// 300 gives length 255. No ending zero is added.
void ToPascal(const std::string& text, unsigned char out[256]) {
  out[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

}  // namespace

std::string WindowsText(const std::string& mac) {
  std::string text = mac;
  // The cast to unsigned matters where char is signed: byte 0x8A would otherwise be a negative
  // index into the table. One byte becomes one byte, so the length stays the same.
  for (char& c : text) c = static_cast<char>(gMac2WinTab[static_cast<unsigned char>(c)]);
  return text;
}

std::vector<layout::LayoutObjectRecord> SelectedFieldObjects(shell::DocRecord* doc) {
  std::vector<layout::LayoutObjectRecord> fields;
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return fields;
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  // The walk runs from the last record to the first, which puts the topmost field at index 0,
  // where callers look for it. An empty array starts at -1 and skips the loop.
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    const layout::LayoutObjectRecord& r = objects.records[i];
    if ((r.stateFlags & layout::kStateSelected) && r.objectType == layout::kFieldObject) fields.push_back(r);
  }
  return fields;
}

std::string FieldDisplayName(shell::DocRecord* doc, const layout::LayoutObjectRecord& object) {
  core::FieldDocument area = core::FieldDocumentOf(&doc->core);
  uint8_t name[256] = {};
  if (!core::GetFieldName(&area, object.tail.field.fieldKey, name)) return "?";
  std::string text(reinterpret_cast<char*>(name + 1), name[0]);
  uint8_t relation[256] = {};
  // A key whose first byte is 0 means the field is not reached through a relationship. With one,
  // "Total" under "Invoices" becomes "Invoices::Total"; if the relationship's name is not found,
  // the field's name stands alone.
  if (object.tail.field.relationKey[0] != 0 &&
      core::CatalogGetNameEntryEx(&doc->core, core::kCatalogRelationships, object.tail.field.relationKey, relation))
    text = std::string(reinterpret_cast<char*>(relation + 1), relation[0]) + "::" + text;
  return text;
}

FieldObjectFacts FieldObjectFactsOf(shell::DocRecord* doc, const layout::LayoutObjectRecord& object) {
  FieldObjectFacts facts;
  core::FieldRef reference{};
  // An unresolved field returns the defaults, one repetition and zeros, so callers need no
  // separate error case.
  if (!core::FieldRefMake(&doc->core, object.tail.field.relationKey, object.tail.field.fieldKey, &reference) ||
      reference.document == nullptr)
    return facts;
  facts.repetitions = std::max<int>(1, reference.definition.repetitions);
  facts.dataType = reference.definition.dataType;
  facts.storageKind = reference.definition.storageKind;
  constexpr uint16_t kMemberOfValueList = 0x02;
  core::FieldEntryOptions options{};
  // The options are looked up in the document the reference resolved to, which for a related field
  // need not be the window's own.
  core::FieldDocument area = core::FieldDocumentOf(reference.document);
  // The value list is filled only when the field has the flag and its options can be read;
  // otherwise it stays zero.
  if ((reference.definition.validationFlags & kMemberOfValueList) &&
      core::GetFieldEntryOptions(&area, reference.fieldKey, &options))
    std::memcpy(facts.valueList, options.valueListKey, sizeof facts.valueList);
  return facts;
}

int FieldObjectRepetitionLimit(shell::DocRecord* doc, const layout::LayoutObjectRecord& object) {
  constexpr uint8_t kSummary = 3;
  const FieldObjectFacts facts = FieldObjectFactsOf(doc, object);
  return facts.storageKind == kSummary ? 1 : facts.repetitions;
}

std::array<std::string, 4> CaptionItemTexts() {
  std::array<std::string, 4> items;
  for (int n = 0; n < 4; ++n) {
    unsigned char text[256] = {};
    // String lists count from 1, so item 0 of the array is string 1.
    XGetIndString(text, kCaptionTexts, int16_t(n + 1));
    items[size_t(n)] = WindowsText(std::string(reinterpret_cast<char*>(text + 1), text[0]));
  }
  return items;
}

void SetCaptionTexts(CQVDialog* dialog, const std::array<std::string, 4>& texts) {
  unsigned char param[4][256] = {};
  for (int n = 0; n < 4; ++n) ToPascal(texts[size_t(n)], param[n]);
  // All four buffers start zeroed, so an empty text is passed as a Pascal string of length 0.
  dialog->SetParamTexts(param[0], param[1], param[2], param[3]);
  dialog->SetSubstitution(1);
  LogEvent("format-dialog caption [%s|%s|%s|%s]", texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
           texts[3].c_str());
}

void FillFormatDialogCaption(CQVDialog* dialog, shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  layout::formats::CaptionFacts facts;
  facts.layoutMode = doc->mode == shell::kLayoutMode;
  // WindowState is asked only after FindWindowState has found a state. An editingText of 0 or more
  // means a text is being edited.
  facts.textEdited = layout_mode::FindWindowState(doc) != nullptr && layout_mode::WindowState(doc).editingText >= 0;
  // Objects are selected in layout mode only; elsewhere the text edited is formatted.
  if (!facts.layoutMode) layout = nullptr;
  if (layout != nullptr) facts.selectedObjects = layout::CountSelectedObjects(layout_mode::ObjectsOf(layout));
  const std::vector<layout::LayoutObjectRecord> fields =
      layout != nullptr ? SelectedFieldObjects(doc) : std::vector<layout::LayoutObjectRecord>();
  facts.selectedFields = int(fields.size());
  // The name is filled in for exactly one field; with none or several the caption has only the
  // counts to go by.
  if (fields.size() == 1) facts.fieldName = WindowsText(FieldDisplayName(doc, fields[0]));
  SetCaptionTexts(dialog, layout::formats::FormatDialogCaption(facts, CaptionItemTexts()));
}

}  // namespace tabulo::app
