// tqdb's export command: the export order written into the file, then the
// export run as a script step runs it (no dialog, the file given).
#pragma once
#include <string>
#include <vector>

#include "export_driver.h"
#include "records/record_set.h"

namespace tqdb {

// A field as an export order names it: NAME, RELATIONSHIP::NAME or
// SUMMARY@BREAK, as a packed field reference; false when a name is unknown.
bool PackedRefOf(tabulo::core::DocRecord* document, const std::string& spec, std::string* packed);

//   tqdb export FILE OUT FORMAT [options] FIELD...
// FORMAT a four-character code (TABS, COMS, MRGE, BASC, SYLK, "DIF ", "WKS ",
// "DBF ", HTML, EDTN, or QVPR: OUT a new database file);
// FIELD NAME, RELATIONSHIP::NAME, or SUMMARY@BREAK (a summary field by a
// break field). Options: --charset N (0 Windows, 1 DOS 850, 2 as stored,
// 3 DOS 437), --sort SPEC (as tqdb sort), --by FIELD (a group-by field),
// --stop-after N (the abort poll answers yes after N records), --stored
// (keep the order the file holds; no FIELD then), --layout N (output
// formatted by the Nth layout's field formats). Prints every alert as
// "alert CODE PARAMETER", then "rows N", "records N" and "kept 0|1"; when
// the format could not hold everything, "lost cut N" (and "lost cut FIELD N"
// for each field whose values were cut), "lost repetitions N", "lost
// characters N", "lost records N" and "lost blank N". Status 0 when the file
// was kept whole, 3 when it was kept with losses, 1 when it was not kept.
int ExportRecordsOf(const std::string& path, const std::vector<std::string>& arguments);

// What every export of the document opened from `path` takes besides its
// file, format and setting: the new database maker, the summary names'
// joining text, the exchange characters, the document's and the output's
// display names (from job->path).
void FillExportJob(tabulo::core::DocRecord* document, const std::string& path, tabulo::exchange::ExportJob* job);
// Prints an outcome as the export command does ("rows", "records", "kept",
// the "lost" lines naming `fields` by position); the command's status.
int PrintExportOutcome(const tabulo::exchange::ExportOutcome& outcome, const std::vector<std::string>& fields);

}  // namespace tqdb
