// The export driver: from a chosen file and format to the closed output.
// It opens the output (see export_output.h), lets the order dialog confirm
// the fields, walks the found set in its current order, fetches every
// exported value (all repetitions, related records, summaries by group),
// converts it to the output character set and hands it to the format's
// writer; then the trailer, the header rewrite when the number of rows
// differs from the found set's count, and closing: the output stays only
// when at least one row was written and no write failed.
//
// The database is reached through `ExportSource`, so the walk and its rules
// are the same over the database core and over a test's table.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange_characters.h"
#include "exchange_file_errors.h"
#include "export_file_choice.h"
#include "export_filter_module.h"
#include "export_formats.h"
#include "export_order.h"

namespace tabulo::exchange {

constexpr uint8_t kSummaryStorageKind = 3;

// One field of the export order as the source resolved it.
struct ExportFieldSpec {
  ExportFieldFacts facts;
  int16_t repetitions = 1;
  int relation = -1;          // index into the source's relations; -1 the document's own field
  uint8_t storageKind = 1;
  int16_t breakLevel = 0;     // group-by: sort level of the entry's break field, 0 none
  int16_t sortLevel = 0;      // the field's own level in the sort order, 0 none
};

enum class ExportOrderState { kNeverStored, kStored };

// The database side of an export.
class ExportSource {
 public:
  virtual ~ExportSource() = default;
  // The stored export order resolved into fields (entries whose field is
  // gone are left out), the group-by level (0: none) and the number of
  // distinct relationships the fields use.
  virtual ExportOrderState LoadFields(std::vector<ExportFieldSpec>* fields, int16_t* groupByLevel,
                                      int* relationCount) = 0;
  virtual uint32_t RecordCount() = 0;
  // Moves to the record at `position` (from 1) of the found set in its
  // current order; false past the end.
  virtual bool MoveToRecord(uint32_t position) = 0;
  // The break level of the current record in the sorted walk (1 the
  // outermost sort field changed; the sort order's length + 1 none did).
  virtual int16_t GroupLevel() = 0;
  // Opens the relationship's related records of the current record (on the
  // first) and counts them; 0 when they cannot be opened.
  virtual uint32_t OpenRelated(int relation) = 0;
  virtual void MoveRelatedOn(int relation) = 0;
  virtual void CloseRelated() = 0;
  // A value in the stored character set: the current record's, or for a
  // related field its relationship's current related record's; empty when
  // it cannot be read.
  virtual std::string FieldValue(int field, int repetition) = 0;
  // A summary field's stored value at a break level.
  virtual std::string SummaryValue(int field, int16_t level) = 0;
  // The walk's abort poll.
  virtual bool AbortRequested() { return false; }
  // Progress of a walk over the found set: its message (2400 the export's
  // walk, 2410 the measuring walk before a DBF header), records done of all.
  virtual void Progress(int16_t message, uint32_t done, uint32_t total) {}
  // The layout format table, for output formatted by the current layout:
  // the style record of the field's object on that layout (number, date and
  // time fields only); empty when the field has none there.
  virtual std::string LayoutStyle(int field) { return std::string(); }
  // A script step restoring its stored export: its setting and order
  // replace the document's before the export reads them.
  virtual void RestoreScriptOrder(const ExportFormatSetting& setting, const std::vector<std::string>& order) {}
  // A value formatted for display by its data type with such a style.
  virtual std::string FormatByStyle(int field, const std::string& style, const std::string& value) { return value; }
};

constexpr int16_t kExportProgressMessage = 2400;
constexpr int16_t kFormatNotWrittenAlert = 711;
constexpr int16_t kMeasuringProgressMessage = 2410;

// The export order dialog: true for OK (it may store a new order first).
class ExportOrderDialog {
 public:
  virtual ~ExportOrderDialog() = default;
  virtual bool Run(FileTypeCode format, ExportFormatSetting* setting) = 0;
};

struct ExportJob {
  std::string path;         // the output file
  std::string displayName;  // its name as alerts show it
  std::string documentName;
  FileTypeCode format = kTabsType;
  ExportFormatSetting setting;
  bool withoutDialog = false;  // a script performs the step without dialog
  const ExportScriptStep* script = nullptr;  // the running script step, if any
  ExportDate today;            // the date DBF headers hold; not given: the clock's
  ExchangeCharacters characters;
  // "QVPR": makes the new database file at the path (null when it cannot be
  // made); without it the format is not offered (alert 711).
  std::function<std::unique_ptr<NewDatabaseTarget>(const std::string& path)> newDatabase;
  // The text joining a summary's name to its break field's in new field names.
  std::string summaryByText;
  // Other file types go to their import filter module.
  ExportFilterLoader filterModules;
};

struct ExportOutcome {
  bool kept = false;      // the output file was written and stays
  uint32_t rows = 0;      // rows written
  uint32_t records = 0;   // records walked
  ExportLosses losses;    // what the format could not hold
};

// Everything after the file and format were chosen.
ExportOutcome ExportRecords(const ExportJob& job, ExportSource& source, ExportOrderDialog* orderDialog,
                            ExchangeAlerts& alerts);

}  // namespace tabulo::exchange
