/*
 * Offers and runs the icon dialog on the selected container's object, and stores the object again
 * when its display aspect has changed. The object comes from SelectedFieldObject, so it is the
 * shared live one and stays loaded afterwards.
 */
#include "ole_icon.h"

#include <afxwin.h>

#include <cstdint>
#include <vector>

#include "alert_wiring.h"
#include "browse_window.h"
#include "container_values.h"
#include "event_log.h"
#include "format_command.h"
#include "ole_support.h"

namespace tabulo::app {
using namespace ole;

// Looks only for the stored 'OLER' item and loads no object, unlike ChangeIconCommand.
bool SelectedContainerHoldsOleObject(shell::DocRecord* doc) {
  browse::ContainerTarget target;
  uint8_t id[8] = {};
  std::vector<uint8_t> item;
  if (doc != nullptr && doc->mode == shell::kLayoutMode) return SelectedLayoutHoldsOleObject(doc);
  return OleSupportOn() && doc != nullptr &&
         browse::BrowseContainerTarget(doc, &target) && (target.object.stateFlags & layout::kStateReadOnly) == 0 &&
         browse::ContainerValueId(target.set, target.object, target.repetition, id) &&
         browse::ReadContainerItem(target.set->document, id, browse::Tag("OLER"), &item);
}

bool ChangeIconCommand(shell::DocRecord* doc) {
  FieldObject* field = doc != nullptr ? SelectedFieldObject(doc) : nullptr;
  if (field == nullptr) return false;
  // The dialog changes the object: a container that may not be changed
  // (a locked picture object) is refused before it is shown.
  if (field->InLayout() && (field->flags & kReadOnly) != 0) {
    ShowErrorAlert(layout::kLockedObjectsAlert);
    return false;
  }
  if (!field->InLayout() && browse::RefuseReadOnlyContainer(field->target)) return false;
  QvOleIconRecord dialog{};
  dialog.size = sizeof dialog;
  CWnd* main = AfxGetMainWnd();
  dialog.owner = main != nullptr ? main->m_hWnd : nullptr;
  const bool chosen = Lib().changeIcon(field->object, &dialog, 0) != FALSE;
  // The aspect is asked of the library after the dialog and compared with the record: with 1 in
  // the record and 4 reported, 4 is written and the object stored; with equal values, or 0
  // reported, nothing is stored.
  const uint32_t aspect = Lib().aspect(field->object);
  HANDLE recordHandle = Lib().objectRecord(field->object);
  auto* record = recordHandle != nullptr ? static_cast<browse::OleRecord*>(GlobalLock(recordHandle)) : nullptr;
  if (record == nullptr) return false;
  const bool changed = aspect != 0 && record->aspect != aspect;
  // The record must be changed before the save, which copies it into the 'OLER' item.
  if (changed) record->aspect = aspect;
  GlobalUnlock(recordHandle);
  const int16_t code = changed ? SaveOleObjectToStore(*field) : 0;
  LogEvent("ole change icon %s aspect %u code %d", chosen ? "chosen" : "cancelled", aspect, code);
  if (code != 0) ShowErrorAlert(code);
  return chosen && code == 0;
}

}  // namespace tabulo::app
