// The export order dialogs' steps over the core's document of the file.
#include "tqdb_export_order.h"

#include <cstdio>
#include <cstdlib>

#include "core_export_order.h"
#include "core_export_source.h"
#include "sorting/found_set_sort.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_sort.h"
#include "xresource.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
using namespace tabulo::exchange;

// Reads a Pascal string: byte 0 holds the length, at most 255, and the text starts at byte 1. The
// buffer starts zeroed, so if the call writes nothing the result is an empty string.
std::string ByText() {
  unsigned char text[256] = {};
  XGetIndString(text, 1600, 15);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// Joins the rows on one line, so a plain row A followed by a summary-by row B prints as "rows
// A|*B". With no rows, only the word and its space are printed.
void PrintRows(const CoreExportOrder& dialog, const ExportOrderChoices& choices) {
  std::string line;
  const std::string by = ByText();
  for (const OrderRow& row : choices.order()) {
    if (!line.empty()) line += '|';
    line += (row.summaryBy() ? "*" : "") + dialog.RowText(row, by);
  }
  std::printf("rows %s\n", line.c_str());
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  size_t from = 0;
  // The test is <= so that a separator at the end still yields a last, empty part: "a," gives "a"
  // and "", and an empty text gives one empty part.
  while (from <= text.size()) {
    const size_t to = text.find(at, from);
    parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return parts;
}

}  // namespace

// The found set is prepared and sorted before the dialog opens, and the steps then work on one
// ExportOrderChoices and one GroupByReading. Status 0 means that every step ran, even when some
// were refused with an alert; an unknown step or a storage error ends the run at once.
int RunExportOrder(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments[0].size() != 4) return Fail("exportorder FILE FORMAT [--sort SPEC]... STEP...");
  const std::string& code = arguments[0];
  // Packs the characters with the first in the highest byte, so "TABS" becomes 0x54414253. The
  // casts through uint8_t keep a character above 127 from spreading its sign bit over the others.
  const FileTypeCode format = uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                              uint32_t(uint8_t(code[2])) << 8 | uint8_t(code[3]);
  std::vector<std::string> sorts, steps;
  bool decline = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    // Options may stand between steps. A --sort with nothing after it is kept as a step.
    if (arguments[i] == "--sort" && i + 1 < arguments.size()) sorts.push_back(arguments[++i]);
    else if (arguments[i] == "--decline") decline = true;
    else steps.push_back(arguments[i]);
  }
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  if (!PrepareFoundSet(document)) return Fail("no record set free");
  std::string problem;
  if (!sorts.empty() && SortBy(document, sorts, &problem) != kSortDone)
    return Fail(problem.empty() ? "the sort failed" : problem);

  CoreExportOrder dialog(document);
  // Open calls this when it has to ask about the group-by list; the answer is fixed by --decline,
  // so nothing waits for input.
  OrderDialogStart start = dialog.Open(format, [decline] {
    std::printf("question %d %s\n", kGroupByInvalidQuestion, decline ? "declined" : "agreed");
    return !decline;
  });
  // The rest of the stored setting is kept; only its format code is replaced by the one asked for.
  ExportFormatSetting setting = GetExportFormatSetting(document);
  setting.code = format;
  ExportOrderChoices choices(format, setting, false, start.rows);
  GroupByReading groupBy = start.groupBy;
  std::printf("opened format %d charset %d formatting %s charsets %s names %s\n", choices.setting().formatFlag ? 1 : 0,
              choices.setting().characterSet, choices.formatChoiceEnabled() ? "open" : "fixed",
              choices.characterSetEnabled() ? "open" : "fixed",
              ExportOrderChoices::GroupByNames(groupBy.names).c_str());
  PrintRows(dialog, choices);
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    // A step that needs a value but is the last word matches no branch below and ends as an
    // unknown step. Branches that take a value advance i themselves.
    const bool hasValue = i + 1 < steps.size();
    int16_t alert = 0;
    if (step == "move" && hasValue) {
      const std::string name = steps[++i];
      // The text before the first "::" picks the field list, but the whole name is compared:
      // "Invoices::Total" searches the fields of Invoices for "Invoices::Total". Without colons
      // the relationship is empty.
      const size_t colons = name.find("::");
      const std::string relationship = colons == std::string::npos ? std::string() : name.substr(0, colons);
      bool found = false;
      for (const OrderSourceField& field : dialog.SourceFields(relationship)) {
        if (field.name != name) continue;
        found = true;
        alert = choices.Move(field.choice);
      }
      if (!found) return Fail("no field " + name);
    } else if (step == "moveall" || (step == "moveallof" && hasValue)) {
      const std::string relationship = step == "moveallof" ? steps[++i] : std::string();
      std::vector<OrderFieldChoice> fields;
      for (const OrderSourceField& field : dialog.SourceFields(relationship)) fields.push_back(field.choice);
      choices.MoveAll(fields);
    } else if (step == "clear" && hasValue) {
      // The command line counts rows from 1 and Clear from 0, so "clear 1" removes row 0.
      choices.Clear(size_t(std::atoi(steps[++i].c_str()) - 1));
    } else if (step == "clearall") {
      choices.ClearAll();
    } else if (step == "charset" && hasValue) {
      choices.ChooseCharacterSet(uint8_t(std::atoi(steps[++i].c_str())));
    } else if (step == "formatted" && hasValue) {
      choices.ChooseFormatted(steps[++i] == "1");
    } else if (step == "by" && hasValue) {
      // The condition advances i before either result is evaluated, so steps[i] is already the
      // name list.
      const std::vector<std::string> names = steps[++i] == "-" ? std::vector<std::string>() : Split(steps[i], ',');
      ExportSummaryChoices summary(dialog.Sorted(), dialog.SortFields(groupBy.breakKeys));
      for (size_t row = 0; row < summary.rows().size(); ++row) {
        // Each row is set either way, so a field checked earlier and not named now is unchecked. A
        // name that matches no row has no effect.
        bool checked = false;
        for (const std::string& name : names) checked = checked || summary.rows()[row].name == name;
        summary.SetChecked(row, checked);
      }
      // Both choices and groupBy are passed to be updated, so a later "by" step starts from the
      // break keys left by this one.
      if (int16_t error = dialog.ApplySummary(summary, &choices, &groupBy))
        return Fail("cannot store the group-by fields: " + std::to_string(error));
      std::printf("names %s\n", ExportOrderChoices::GroupByNames(groupBy.names).c_str());
    } else if (step == "ok") {
      std::vector<std::string> packed;
      alert = choices.Confirm(&packed);
      // The order is stored only when Confirm raises no alert; after a refusal the steps go on
      // with the choices as they stand.
      if (alert == 0) {
        if (int16_t error = dialog.StoreOrder(choices.setting(), packed))
          return Fail("cannot store the export order: " + std::to_string(error));
        std::printf("stored %zu\n", packed.size());
      }
    } else {
      return Fail("unknown step " + step);
    }
    if (alert != 0) std::printf("alert %d\n", alert);
    PrintRows(dialog, choices);
  }
  return 0;
}

}  // namespace tqdb
