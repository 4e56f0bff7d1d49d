// The Records menu's commands on a browse window and the status area's
// commands from the menus: new, duplicate and delete of records (asking
// first unless Shift is held), omitting the current record, showing all
// records or only the omitted ones, the next and previous record, the zoom
// steps and the strip's showing and hiding. Each command leaves the active
// field first (a refusal ends it) and redraws the window after.
#pragma once
#include <cstdint>

#include "command_dispatch.h"
#include "doc_record.h"

namespace tabulo::browse {

// The handler of a command's seam when it is one of these; *handled false
// leaves it to others. The result is the seam's (a code where one is shown).
int32_t RecordCommandSeam(shell::DocRecord* doc, const shell::SeamCall& call, bool* handled);

int16_t NewOrDuplicateRecord(shell::DocRecord* doc, bool confirm, bool duplicate);
int16_t DeleteRecordCommand(shell::DocRecord* doc, bool confirm);
// Deletes every record of the found set (all records when none was found),
// asking first with the count unless confirm is false.
int16_t DeleteFoundRecords(shell::DocRecord* doc, bool confirm);
// Gives up the edits of the current record (or find request) after the
// question when confirm: the active field's typed text is dropped and the
// field entered again with the stored value.
int16_t RevertRecordCommand(shell::DocRecord* doc, bool confirm);
// Runs the lookups matching through the active field (their match field)
// again over the found set, after asking with the field's name and the
// count unless confirm is false; a field no lookup matches through is
// refused with its name. Records that could not be changed are reported.
int16_t RelookupCommand(shell::DocRecord* doc, bool confirm);
int16_t OmitRecord(shell::DocRecord* doc);
int16_t ShowAllRecords(shell::DocRecord* doc);
int16_t ShowOmittedRecords(shell::DocRecord* doc);
// The found list written by someone else (a plug-in): counted, made the
// window's found set, unsorted, from its first record (no record for an
// empty list). In find mode it is what browse mode will show.
int16_t ShowFoundList(shell::DocRecord* doc);
// All records shown again, unsorted; the found list deleted. The mode stays.
int16_t ResetFoundSetToAll(shell::DocRecord* doc);

}  // namespace tabulo::browse
