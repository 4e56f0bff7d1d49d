// The list pickers on a dialog (see xlistpicker.h): the dialog view makes the
// lists owner-drawn list controls and the edit destination the library's
// edit, and the picker's requests go to those controls.
#include <algorithm>
#include <cstring>

#include "xeditctl.h"
#include "xlistctrl.h"
#include "xlistpicker.h"
#include "xresource.h"
#include "xwndview.h"

namespace {

// The controls of one dialog as the picker asks for them.
class XWinPickerControls : public XPickerControls {
 public:
  explicit XWinPickerControls(XWndView* view) : fView(view) {}

  // The control is looked up anew on every call. FromHandlePermanent finds just windows that
  // already have a lasting CWnd object, and the cast drops those of another class, so the result
  // is null until the dialog view has made the item a CWinListCtrl. Callers test for that and then
  // do nothing or answer 0 or false.
  CWinListCtrl* List(int id) const {
    HWND item = ::GetDlgItem(fView->GetNativeDialogPtr(), id);
    return item != nullptr ? dynamic_cast<CWinListCtrl*>(CWnd::FromHandlePermanent(item)) : nullptr;
  }

  long RowCount(int id) override {
    CWinListCtrl* list = List(id);
    // Rows are counted in the data behind the list, not in the control, so a list without data
    // reports 0.
    return list != nullptr && list->GetListData() != nullptr ? list->GetListData()->GetItemCount() : 0;
  }
  bool HasSelectedRow(int id) override {
    CWinListCtrl* list = List(id);
    // Starting from -1 makes the search begin at the first row.
    return list != nullptr && list->GetNextSelection(-1) >= 0;
  }
  void SelectNone(int id) override {
    if (CWinListCtrl* list = List(id)) list->SelectNone();
  }
  void HiliteSelection(int id, int on) override {
    if (CWinListCtrl* list = List(id)) list->HiliteSelection(on);
  }
  void FocusLastRow(int id) override {
    CWinListCtrl* list = List(id);
    // Rows count from 0, so with 5 rows the focus goes to row 4; an empty list is left alone.
    if (list != nullptr && list->GetItemCount() > 0) list->SetFocusItem(list->GetItemCount() - 1);
  }
  void SetButtonText(int id, int index) override {
    unsigned char text[256] = {};
    XGetIndString(text, kPickerButtonTexts, index + 1);  // this form counts from 1
    fView->SetCtlText(id, text, true);
  }
  void EditCaretToEnd(int id) override {
    HWND edit = ::GetDlgItem(fView->GetNativeDialogPtr(), id);
    if (edit == nullptr) return;
    // Equal start and end give a caret without a selection. EM_SETSEL doesn't scroll, so the caret
    // is brought into view by a second message.
    const int end = ::GetWindowTextLengthA(edit);
    ::SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  }
  void SetEditText(int id, const char* text) override {
    unsigned char counted[256] = {};
    // The count must fit in one byte: a text of 300 characters is cut to 255, which with the
    // length byte fills the buffer exactly.
    const size_t length = std::min<size_t>(std::strlen(text), 255);
    counted[0] = static_cast<unsigned char>(length);
    std::memcpy(counted + 1, text, length);
    fView->SetCtlText(id, counted, true);
  }
  void AttachData(int id, XListDataSpec* data) override {
    CWinListCtrl* list = List(id);
    if (list != nullptr && data != nullptr) data->AddListCtrl(list);
  }

 private:
  XWndView* fView;
};

}  // namespace

int XListPicker::Initialize(XWndView* view) {
  fWndView = view;
  // The controls object is made before the shared Initialize, which receives a bare pointer to it;
  // the picker keeps ownership through fWinControls.
  fWinControls = std::make_unique<XWinPickerControls>(view);
  Initialize(static_cast<XWndViewBase*>(view), fWinControls.get());
  return view->AddCtlDynamic(static_cast<UINT>(fSourceList), RUNTIME_CLASS(CWinListCtrl)) ? 1 : 0;
}

CWinListCtrl* XListPicker::GetSrcList() const {
  // Null until Initialize has run. The cast holds because Initialize stores an XWinPickerControls
  // there.
  return fWinControls != nullptr ? static_cast<XWinPickerControls*>(fWinControls.get())->List(fSourceList) : nullptr;
}

CWnd* XListPicker::GetOwnerWnd() const { return fWndView != nullptr ? fWndView->GetWindow() : nullptr; }

int XStdListPicker::Initialize(XWndView* view) {
  // The source list comes first; if it fails, the destination is not touched.
  if (XListPicker::Initialize(view) == 0) return 0;
  return view->AddCtlDynamic(static_cast<UINT>(fDestination), RUNTIME_CLASS(CWinListCtrl)) ? 1 : 0;
}

CWinListCtrl* XStdListPicker::GetDstList() const {
  return fWinControls != nullptr ? static_cast<XWinPickerControls*>(fWinControls.get())->List(fDestination) : nullptr;
}

int XEditListPicker::Initialize(XWndView* view) {
  if (XListPicker::Initialize(view) == 0) return 0;
  return view->AddCtlDynamic(static_cast<UINT>(fDestination), RUNTIME_CLASS(XEditCtl)) ? 1 : 0;
}
