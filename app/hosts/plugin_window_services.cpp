// The window services: the storage part of a found set made from a record
// key, and the sort of a window's records by its stored order, here; the
// rest is the window's own operation, asked of the application.
#include "plugin_window_services.h"

#include <string>

#include "node_cursor.h"
#include "operations/record_lists.h"
#include "plugin_services.h"
#include "plugin_sort_services.h"
#include "records/record_set.h"
#include "shown_records_order.h"
#include "sort_order_editor.h"

namespace tabulo::hosts {
namespace {

// Plug-in calls about windows are checked here and passed to the installed application, which is
// looked up on each call, so no state is kept between calls. Without an application or a window,
// the services that return a code answer kNoWindow, the sort answers false and a close does
// nothing. Two services do more than forward: one fills the found-set list in storage before
// having it shown, the other hands the application a callback that reorders the records.
HostApplication* Application() { return InstalledHostApplication(); }

}  // namespace

int16_t QV_SERVICE_CALL OpenDocumentByPath(core::DocRecord** document, const char* path, intptr_t) {
  if (!document) return HostApplication::kNoWindow;
  *document = nullptr;
  if (!Application() || !path || !*path) return HostApplication::kNoWindow;
  return Application()->OpenDocumentByPath(path, document);
}

void QV_SERVICE_CALL CloseDocumentWindow(core::DocRecord* window) {
  if (Application() && window) Application()->CloseDocumentWindow(window);
}

// Without an application there is no edit to end, so the answer is true and the caller may go on.
bool QV_SERVICE_CALL EndActiveEdit(bool ask) { return !Application() || Application()->EndActiveEdit(ask); }

int16_t QV_SERVICE_CALL PerformFindService(core::DocRecord* window) {
  return Application() && window ? Application()->PerformFind(window) : HostApplication::kNoWindow;
}
int16_t QV_SERVICE_CALL ShowAllRecordsService(core::DocRecord* window) {
  return Application() && window ? Application()->ShowAllRecords(window) : HostApplication::kNoWindow;
}
int16_t QV_SERVICE_CALL ResetFindRequestsService(core::DocRecord* window) {
  return Application() && window ? Application()->ResetFindRequests(window) : HostApplication::kNoWindow;
}
int16_t QV_SERVICE_CALL ShowFoundRecordsService(core::DocRecord* window) {
  return Application() && window ? Application()->ShowFoundRecords(window) : HostApplication::kNoWindow;
}
int16_t QV_SERVICE_CALL ResetFoundSetToAllService(core::DocRecord* window) {
  return Application() && window ? Application()->ResetFoundSetToAll(window) : HostApplication::kNoWindow;
}

int16_t QV_SERVICE_CALL ShowRecordAsFoundSet(core::DocRecord* window, const uint8_t* recordKey) {
  if (!Application() || !window) return HostApplication::kNoWindow;
  const int16_t slot = core::GetListSlot(window, core::kFoundSetListKey);
  // The cursor is a temporary that creates the list if missing and is gone before the key is put
  // in.
  if (int16_t error = core::NodeCursor(slot, core::kFoundSetListKey, core::NodeCursor::Missing::kCreate).error())
    return error;
  // A null key, or one whose length byte is 0, adds nothing; the list is then shown as it stands.
  if (recordKey && recordKey[0] > 0)
    if (int16_t error = core::PutInList(slot, core::kFoundSetListKey, recordKey)) return error;
  return Application()->ShowFoundRecords(window);
}

bool QV_SERVICE_CALL SortWindowFoundSet(core::DocRecord* window, bool unsort, bool showAlert) {
  HostApplication* application = Application();
  if (!application || !window) return false;
  bool sorted = false;
  int16_t code = 0;
  // The callback writes sorted and code by reference, so both are read only after this call
  // returns.
  const bool left = application->ReorderWindowRecords(window, [&](core::RecordSet* shown) {
    if (unsort) {
      sort_dialog::ApplySortResult(window, shown, sort_dialog::kResultUnsort);
      sorted = true;
    } else if (SortOrderIsUsable(window)) {
      code = sort_dialog::ApplySortResult(window, shown, sort_dialog::kResultSort);
      sorted = code == 0;
    }
  });
  // An unusable order leaves code at 0, so it returns false without an alert; a sort that gives a
  // nonzero code also returns false, but alerts when showAlert is set.
  if (left && showAlert && code != 0) application->ShowErrorAlert(code);
  return left && sorted;
}

}  // namespace tabulo::hosts
