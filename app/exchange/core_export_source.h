// The export's view of an open database through the database core: the
// stored export order (key segments 12,1) and group-by list (12,2) resolved
// into fields, the found set walked in its current order, values read and
// translated into the source document's formats, related records and
// summaries by group; and the document's stored export setting (2,15).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_driver.h"
#include "records/record_set.h"

namespace tabulo::exchange {

// The export setting stored in the document; the default when it has none.
ExportFormatSetting GetExportFormatSetting(core::DocRecord* document);
// The stores answer 0, or the engine's error of the first write the disk
// refused: an export must not run on an order only partly stored.
[[nodiscard]] int16_t PutExportFormatSetting(core::DocRecord* document, const ExportFormatSetting& setting);

// Stores a new export order (the packed references in export order) and
// group-by list (field value keys).
[[nodiscard]] int16_t PutExportOrder(core::DocRecord* document, const std::vector<std::string>& packedRefs);
[[nodiscard]] int16_t PutGroupByList(core::DocRecord* document, const std::vector<std::string>& valueKeys);
// The stored lists in key order; false when the document has none.
bool ReadExportOrder(core::DocRecord* document, std::vector<std::string>* packedRefs);
bool ReadGroupByList(core::DocRecord* document, std::vector<std::string>* valueKeys);
// Forgets the group-by list (a stored list the sort order no longer fits).
[[nodiscard]] int16_t DeleteGroupByList(core::DocRecord* document);

class CoreExportSource : public ExportSource {
 public:
  // `foundSet` is the document's set over its found set (in sorted order
  // when the document is sorted); `abortPoll` may be empty.
  CoreExportSource(core::DocRecord* document, core::RecordSet* foundSet, std::function<bool()> abortPoll = {});
  ~CoreExportSource() override;

  ExportOrderState LoadFields(std::vector<ExportFieldSpec>* fields, int16_t* groupByLevel,
                              int* relationCount) override;
  uint32_t RecordCount() override;
  bool MoveToRecord(uint32_t position) override;
  int16_t GroupLevel() override;
  uint32_t OpenRelated(int relation) override;
  void MoveRelatedOn(int relation) override;
  void CloseRelated() override;
  std::string FieldValue(int field, int repetition) override;
  std::string SummaryValue(int field, int16_t level) override;
  bool AbortRequested() override;
  // Shows the walks in the program's progress windows (the engine's progress
  // procedures), their first line naming the output file; the export's walk
  // shows its window at once, the measuring walk only when it lasts. A
  // cancel there stops the export. Without it no progress is shown.
  void ShowProgress(const std::string& outputName);
  void Progress(int16_t message, uint32_t done, uint32_t total) override;
  // The layout whose field formats format the output (the front window's
  // current layout); without one no value is formatted.
  void UseLayout(int16_t layoutSlot, const uint8_t* layoutKey);
  std::string LayoutStyle(int field) override;
  std::string FormatByStyle(int field, const std::string& style, const std::string& value) override;
  // The step's kept order (when it keeps one) and setting replace the
  // document's; an order the disk refused leaves nothing to export.
  void RestoreScriptOrder(const ExportFormatSetting& setting, const std::vector<std::string>& order) override;

 private:
  struct ResolvedField;
  struct Relation;
  std::string ReadValue(core::RecordSet* set, core::FieldRef* reference, uint8_t dataType);
  void BuildLayoutFormats();
  void EndProgress();

  core::DocRecord* document_;
  core::RecordSet* set_;
  std::function<bool()> abortPoll_;
  bool showsProgress_ = false, cancelled_ = false, restoreFailed_ = false;
  std::string progressName_;
  void* progress_ = nullptr;  // the progress display of the walk under way
  int16_t progressMessage_ = 0;
  std::vector<ResolvedField> fields_;
  std::vector<Relation> relations_;
  uint8_t walker_ = 0;  // the sorted list's walker, once taken
  int16_t groupLevel_ = 1;
  int16_t layoutSlot_ = 0;
  std::vector<uint8_t> layoutKey_;  // empty: no layout
  bool layoutFormatsBuilt_ = false;
  // The layout format table: a field object's relation key and field key -> its style.
  std::vector<std::pair<std::string, std::string>> layoutFormats_;
};

}  // namespace tabulo::exchange
