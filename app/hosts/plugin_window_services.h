// Host services over document windows and what they show: opening and
// closing them, their find, their found set and the order of their records. The window is named by its document's core record;
// what only a window can do (leaving the active field, redrawing, going to
// the first record) is asked of the HostApplication BuildPlugInServices
// installed.
// plugin_services.cpp puts them in their slots.
#pragma once
#include <cstdint>

#include "plugin_call_block.h"
#include "plugin_host_application.h"

namespace tabulo::hosts {

// +84: the file at a full path opened in a window (the options of the
// 32-bit open are taken and not used: the program's open has none); the
// document in `document` (none on failure) and the open's code.
int16_t QV_SERVICE_CALL OpenDocumentByPath(core::DocRecord** document, const char* path, intptr_t options);
// +88: the document's window closed (the frontmost one only when its active
// field edit ends).
void QV_SERVICE_CALL CloseDocumentWindow(core::DocRecord* window);
// +116: the active field edit ended before another action; true when it may go on.
bool QV_SERVICE_CALL EndActiveEdit(bool ask);
// +448, +452, +464, +468, +472: the window's own operations; their codes.
int16_t QV_SERVICE_CALL PerformFindService(core::DocRecord* window);
int16_t QV_SERVICE_CALL ShowAllRecordsService(core::DocRecord* window);
int16_t QV_SERVICE_CALL ResetFindRequestsService(core::DocRecord* window);
int16_t QV_SERVICE_CALL ShowFoundRecordsService(core::DocRecord* window);
int16_t QV_SERVICE_CALL ResetFoundSetToAllService(core::DocRecord* window);
// +756: the found-set list made to exist, the record key (when given) put
// in it, and the records listed there shown as the window's found set.
int16_t QV_SERVICE_CALL ShowRecordAsFoundSet(core::DocRecord* window, const uint8_t* recordKey);
// +676: the window's records unsorted, or sorted by its stored sort order
// when that is usable (false when it is not, or the sort gave a code, which
// goes to the error alert with `showAlert`); false when the active field
// could not be left.
bool QV_SERVICE_CALL SortWindowFoundSet(core::DocRecord* window, bool unsort, bool showAlert);

}  // namespace tabulo::hosts
