// The assistant's Finish over the file (assistant_finish.h).
#include "assistant_finish.h"

#include "assistant_records.h"
#include "defined_summary_fields.h"

#include "key_schema.h"
#include "layout_store_writer.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "themes_file.h"
#include "window_layout.h"

namespace tabulo::assistant {
namespace {

// The kinds whose generation places the chosen fields.
bool PlacesChosenFields(int32_t kind) {
  return kind == kKindStandardForm || kind == kKindTableView || kind == kKindFittedColumns || kind == kKindColumns ||
         kind == kKindGrouped || kind == kKindGroupedSubTotals || kind == kKindGroupedGrandTotals ||
         kind == kKindGroupedBothTotals;
}

bool DeleteWorkArea(int16_t rootSlot) {
  return IgnoreMissing(core::StoreDelete(rootSlot, core::KeyOfByte(kWorkArea))) == 0;
}

}  // namespace

std::vector<SourceField> ListSourceFields(core::FieldDocument* fields, uint8_t order) {
  std::vector<SourceField> listed;
  for (std::vector<uint8_t>& key : FieldKeysInOrder(fields, order)) {
    uint8_t name[256] = {};
    if (!core::GetFieldName(fields, key.data(), name)) continue;
    listed.push_back({std::move(key), std::string(reinterpret_cast<const char*>(name + 1), name[0])});
  }
  return listed;
}

bool CommitChosenFields(int16_t rootSlot, const std::vector<ChosenField>& chosen) {
  if (!DeleteWorkArea(rootSlot)) return false;
  core::StoreKey listKey;
  core::KeyJoin2(listKey, core::KeyOfByte(kWorkArea), core::KeyOfByte(kChosenFieldsList));
  core::NodeCursor list(rootSlot, listKey, core::NodeCursor::Missing::kCreate);
  if (!list.open()) return false;
  uint16_t position = 0;
  for (const ChosenField& field : chosen) {
    core::StoreKey number;
    core::KeyFromNumber(number, ++position);
    if (core::StorePut(list.slot(), number, field.valueKey.data()) != 0) return false;
  }
  return true;
}

int16_t ApplyAssistantSettings(int16_t slot, const uint8_t* layoutKey, const LayoutAssistantModel& model) {
  layout::LayoutSettings settings;
  layout::DefaultLayoutSettings(&settings);
  layout::ReadLayoutSettings(slot, layoutKey, &settings);
  if (model.layoutKind() == kKindLabels && model.labelSettingsSet()) {
    // The set-up page's columns and margins.
    const layout::LayoutSettings& labels = model.labelSettings();
    settings.columnCount = labels.columnCount;
    settings.columnWidth = labels.columnWidth;
    for (int side = 0; side < 4; ++side) settings.margins[side] = labels.margins[side];
    settings.viewFlags = uint16_t(settings.viewFlags | (labels.viewFlags & kViewFixedMargins));
  }
  settings.viewFlags = FinishedViewFlags(settings.viewFlags, model.generationKind(), model.inMenu());
  return layout::SaveLayoutSettings(slot, layoutKey, settings);
}

std::unique_ptr<LayoutTheme> MakeAssistantTheme(const LayoutAssistantModel& model, ThemeDocument* document,
                                                ThemesFileList* themes) {
  const int32_t kind = model.layoutKind();
  if (kind == kKindNotSet || kind == kKindBlank || kind == kKindLabels || kind == kKindEnvelope) return nullptr;
  const int32_t choice = model.themeChoice();
  if (choice <= 0) return nullptr;
  auto theme = std::make_unique<LayoutTheme>(document);
  if (choice == 1) {
    theme->BuildFromStandardFormats(nullptr);
    return theme;
  }
  // The list knows its files' themes once it has read them.
  if (themes == nullptr || !themes->LoadAll() || themes->ReadTheme(choice - 2, theme.get()) != 1) return nullptr;
  return theme;
}

bool GenerateAssistantLayout(const LayoutAssistantModel& model, GenerationWindow* window) {
  const int32_t kind = model.generationKind();
  if (kind < 0) return false;
  if (PlacesChosenFields(model.layoutKind()) && !CommitChosenFields(window->rootSlot, model.chosenFields()))
    return false;
  // Labels and envelopes read their set-up and merge text from the file.
  const bool merges = kind == kLabels || kind == kEnvelope;
  if (merges && !StoreAssistantRecords(window->rootSlot, model.labelSetup(), model.layoutContentText())) {
    // What was stored before the refusal goes again.
    (void)DeleteAssistantRecords(window->rootSlot);
    return false;
  }
  // A report's groups, totals, sort and header and footer places.
  if (PlacesChosenFields(model.layoutKind()) && model.layoutKind() != kKindStandardForm &&
      model.layoutKind() != kKindTableView) {
    bool kept = WriteReportWork(window->rootSlot, model.report().Work());
    // The fields the totals page defined, which the report build makes.
    for (const DefinedSummary& defined : model.report().definedSummaries())
      kept = kept && StoreDefinedSummaryField(window->rootSlot, defined.key, defined.name, defined.options.data());
    if (!kept) {
      // The finish already failed; a work area left behind is deleted before the next one is written.
      (void)DeleteWorkArea(window->rootSlot);
      return false;
    }
    window->reportKind = model.layoutKind();
    window->layoutName = model.layoutName();
    window->reportItems = model.report().items();
    window->reportPictures = model.report().pictures();
  }
  GenerateNewLayout(window, uint8_t(kind), core::kSerialCounterKey);
  const bool written = CommitGeneratedLayout(window);
  // The work area and the records live only as long as the assistant.
  const bool recordsGone = !merges || DeleteAssistantRecords(window->rootSlot);
  return DeleteWorkArea(window->rootSlot) && recordsGone && written;
}

ReportScriptOutcome MakeAssistantScript(const LayoutAssistantModel& model, core::DocRecord* document) {
  const ReportChoices& report = model.report();
  if (!report.createsScript() || report.scriptName().empty()) return {};
  return CreateReportScript(document, report.scriptName(), model.layoutName(), !report.sortRows().empty());
}

}  // namespace tabulo::assistant
