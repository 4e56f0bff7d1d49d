// File > Print Setup and File > Print in a document window: the printer
// entry kept in the registry, the print dialog over the common dialog with
// its hook and template, the printer device behind the print run (GDI's
// spooler with the abort dialog) and the printer's page geometry, which
// preview composes with too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "doc_record.h"
#include "page_composition.h"

namespace tabulo::browse {

struct BrowseSources;

// The records a run composes: the window's found set in its order, with the
// sort breaks between neighbours when it is sorted, and the sort level of a
// sub-summary's break field. keys holds each record's key, for finding it
// again later.
struct RunRecords {
  CompositionRecords records;
  SortLevelOf levelOf;
  std::vector<std::string> keys;
};
bool RunRecordsOf(shell::DocRecord* doc, BrowseSources& sources, RunRecords* run);

// The page of the document's printer (the chosen printer's, else the default
// printer's, else a 612 x 792 sheet with 36-point margins).
PrinterPage DocumentPrinterPage(shell::DocRecord* doc);

// File > Print Setup: true when accepted.
bool PrintSetupCommand(shell::DocRecord* doc);
// File > Print (mode 1), the print command without storing (0) and printing
// with the stored options without a dialog (3). 1 when the user cancelled.
// With `scriptKey` (a script's id key, a length byte 0 for all scripts) the
// dialog opens on the scripts with that one chosen, as Define Scripts'
// Print asks.
int32_t PrintCommand(shell::DocRecord* doc, int mode, const uint8_t* scriptKey = nullptr);

// Forgets what a document keeps of its printer (at closing).
void ForgetDocumentPrinter(shell::DocRecord* doc);

}  // namespace tabulo::browse
