// The list pickers' rules (see xlistpicker.h): which notification does
// what, and the states and texts of the Move/Clear, Move All and Clear All
// buttons.
#include "xlistpicker.h"

// Turns control notifications into picker calls and keeps the buttons in step with the active
// list, its selection and the contents of both sides. Initialize registers the broadcasters
// without a listener; OnInitDialog connects them to the picker, so it must come second. From then
// on clicks and focus changes pass through OnNotify to ToggleList, which records fActiveList, and
// to EnableButtons, which derives the button states. Button presses and double clicks lead to
// OnMove, OnClear and their All variants instead.
void XPickerBroadcaster::OnNotify(const XAspect& aspect) {
  // A null picker means OnInitDialog hasn't run yet; the signature check is what makes the
  // downcast below valid.
  if (fPicker == nullptr || aspect.GetSigniture() != kXWndNotificationSignature) return;
  const auto& notification = static_cast<const XWndNotification&>(aspect);
  const int id = notification.fControlID;
  switch (notification.fKind) {
    case kXWndNotifyOther: {
      const auto* header = static_cast<const XPickerNotifyHeader*>(notification.fData);
      if (header == nullptr) return;
      // The header's code is unsigned while the constants are negative: 0xFFFFFFFE becomes -2, a
      // click.
      const auto code = static_cast<int32_t>(header->code);
      if (code == kPickerCodeClick) fPicker->NotifyListClicked(id, 0);
      if (code == kPickerCodeDoubleClick) fPicker->NotifyListClicked(id, 1);
      if (code == kPickerCodeSetFocus) fPicker->NotifyListFocus(id, 0);
      return;
    }
    case kXWndNotifyEditChanged:
      if (id == fPicker->DestinationID()) fPicker->NotifyEditChanged(id);
      return;
    case kXWndNotifyEditFocus:
      if (id == fPicker->DestinationID()) fPicker->NotifyListFocus(id, 0);
      return;
    case kXWndNotifyUser: {
      const auto* user = static_cast<const XPickerUserNotify*>(notification.fData);
      if (user != nullptr && user->header != nullptr && user->header->code == 1) fPicker->NotifySelChanged(id);
      return;
    }
    case kXWndNotifyButton:
    case kXWndNotifyProgramSet:
      fPicker->NotifyButtonClicked(id);
      return;
    default:
      return;
  }
}

XListPicker::XListPicker(int sourceList, int destination, int moveClearButton, int moveAllButton, int clearAllButton)
    : fSourceList(sourceList),
      fDestination(destination),
      fMoveClearButton(moveClearButton),
      fMoveAllButton(moveAllButton),
      fClearAllButton(clearAllButton) {}

XListPicker::~XListPicker() {
  if (fView == nullptr) return;
  // The view was given raw pointers to the broadcasters, so they leave it before the vector frees
  // them; the view must therefore outlive the picker.
  for (auto& broadcaster : fBroadcasters) fView->RemoveObserver(broadcaster.get());
}

int XListPicker::Initialize(XWndViewBase* view, XPickerControls* controls) {
  fView = view;
  fControls = controls;
  for (int id : {fMoveClearButton, fMoveAllButton, fClearAllButton, fSourceList, fDestination}) {
    if (id == -1) continue;
    // Held by unique_ptr, so the address given to the view stays valid when the vector grows.
    fBroadcasters.push_back(std::make_unique<XPickerBroadcaster>(static_cast<int16_t>(id), nullptr));
    view->AddObserver(fBroadcasters.back().get());
  }
  return 1;
}

void XListPicker::OnInitDialog(XListDataSpec* sourceData) {
  for (auto& broadcaster : fBroadcasters) broadcaster->SetListener(this);
  if (fControls != nullptr) fControls->AttachData(fSourceList, sourceData);
}

void XStdListPicker::OnInitDialog(XListDataSpec* sourceData, XListDataSpec* destinationData) {
  XListPicker::OnInitDialog(sourceData);
  if (fControls != nullptr) fControls->AttachData(fDestination, destinationData);
  EnableButtons();
}

void XEditListPicker::OnInitDialog(XListDataSpec* sourceData) {
  XListPicker::OnInitDialog(sourceData);
  EnableButtons();
}

void XListPicker::NotifyListClicked(int id, int doubleClick) {
  if (doubleClick == 0) {
    ToggleList(id);
    EnableButtons();
  } else if (id == fSourceList) {
    OnMove();
  } else if (id == fDestination) {
    OnClear();
  }
}

void XListPicker::NotifyButtonClicked(int id) {
  // -1 marks a button the dialog lacks; without this test such an id would match an absent
  // button's field.
  if (id == -1) return;
  if (id == fMoveClearButton) {
    if (fActiveList == fDestination) OnClear();
    if (fActiveList == fSourceList) OnMove();
  } else if (id == fMoveAllButton) {
    OnMoveAll();
  } else if (id == fClearAllButton) {
    OnClearAll();
  }
}

void XListPicker::NotifyListFocus(int id, int flag) {
  if (flag != 0) return;
  ToggleList(id);
  EnableButtons();
}

void XListPicker::NotifySelChanged(int id) {
  if (id == fSourceList || id == fDestination) EnableButtons();
}

// Returns 1 only on a change, so the overrides adjust selections once per switch and not on every
// click.
int XListPicker::ToggleList(int id) {
  if (id == fActiveList) return 0;
  fActiveList = id;
  return 1;
}

void XListPicker::SetMoveClearButtonText(int index, int enable) {
  if (fMoveClearButton == -1) return;
  fView->SetCtlEnable(fMoveClearButton, enable != 0);
  fControls->SetButtonText(fMoveClearButton, index);
}

int XStdListPicker::ToggleList(int id) {
  const int changed = XListPicker::ToggleList(id);
  if (changed != 0 && (id == fSourceList || id == fDestination)) {
    // fActiveList is already the new list here, so a selection notification caused by these calls
    // finds the right state.
    fControls->SelectNone(id == fSourceList ? fDestination : fSourceList);
    fControls->HiliteSelection(id, 1);
  }
  return changed;
}

void XStdListPicker::EnableButtons() {
  if (fMoveAllButton != -1) fView->SetCtlEnable(fMoveAllButton, fControls->RowCount(fSourceList) > 0);
  if (fClearAllButton != -1) fView->SetCtlEnable(fClearAllButton, fControls->RowCount(fDestination) > 0);
  SetMoveClearButtonState();
}

// Only the active list counts: with the destination active and no row selected there, the button
// is disabled even if the source has a selection.
void XStdListPicker::SetMoveClearButtonState() {
  if (fActiveList == fDestination && fControls->HasSelectedRow(fDestination)) {
    SetMoveClearButtonText(kPickerClearText, 1);
  } else if (fActiveList == fSourceList && fControls->HasSelectedRow(fSourceList)) {
    SetMoveClearButtonText(kPickerMoveText, 1);
  } else {
    SetMoveClearButtonText(kPickerNoText, 0);
  }
}

// Subclasses move their rows before calling this; otherwise FocusLastRow and the row counts in
// EnableButtons work from the old data.
void XStdListPicker::OnMoveCommon() {
  fView->SetCtlFocus(fDestination);
  fControls->FocusLastRow(fDestination);
  EnableButtons();
}

void XStdListPicker::OnClear() {
  fView->SetCtlFocus(fDestination);
  EnableButtons();
}

void XStdListPicker::OnClearAll() {
  fView->SetCtlFocus(fSourceList);
  EnableButtons();
}

int XEditListPicker::ToggleList(int id) {
  const int changed = XListPicker::ToggleList(id);
  if (changed != 0 && id == fSourceList) fControls->HiliteSelection(fSourceList, 1);
  // The edit has no rows to highlight, so activating it only drops the source's selection.
  if (changed != 0 && id == fDestination) fControls->SelectNone(fSourceList);
  return changed;
}

void XEditListPicker::EnableButtons() {
  if (fMoveAllButton != -1) fView->SetCtlEnable(fMoveAllButton, fControls->RowCount(fSourceList) > 0);
  // Goes by text length, not rows, so text typed by hand also enables Clear All through
  // NotifyEditChanged.
  if (fClearAllButton != -1) fView->SetCtlEnable(fClearAllButton, fView->GetCtlTextLen(fDestination) > 0);
  SetMoveClearButtonState();
}

// Doesn't offer Clear, since OnClear does nothing here by default; with the edit active the button
// is disabled.
void XEditListPicker::SetMoveClearButtonState() {
  if (fActiveList == fSourceList && fControls->HasSelectedRow(fSourceList)) {
    SetMoveClearButtonText(kPickerMoveText, 1);
  } else {
    SetMoveClearButtonText(kPickerNoText, 0);
  }
}

void XEditListPicker::OnMoveCommon() {
  fControls->EditCaretToEnd(fDestination);
  fView->SetCtlFocus(fDestination);
  EnableButtons();
}

void XEditListPicker::OnClearAll() {
  // Emptied before EnableButtons, which then reads a length of 0 and disables Clear All.
  fControls->SetEditText(fDestination, "");
  fView->SetCtlFocus(fSourceList);
  EnableButtons();
}
