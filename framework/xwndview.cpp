// The dialog view's hooks, bindings, notifications and control operations.
// See xwndview.h.
#include "xwndview.h"

#include <cstring>
#include <string>

#include "dialog_text.h"
#include "intl/xintl.h"
#include "nsvflex.h"
#include "wfc.h"
#include "xapp.h"

#include "qd_types.h"

namespace {

// The globals hold the slot as another pointer type. Returning a reference lets callers read the
// head and also replace it.
XDynCtlTable*& ChainHead() {
  return *reinterpret_cast<XDynCtlTable**>(&XGetFrameworkGlobals()->fControlTables);
}

// Reads a length-prefixed string: the first byte is the count, the characters follow. The bytes 2,
// 'O', 'K' give "OK"; a null pointer gives an empty string.
std::string Pascal(const unsigned char* text) {
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void MapInPlace(std::string& text, int16_t direction) {
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(&text[0]), static_cast<int32_t>(text.size()), direction, -1);
}

// Text on its way to a window: CR becomes CR LF, then the characters are
// mapped from the internal set.
std::string ToWindow(std::string text, bool map) {
  if (!map) return text;
  // Line ends are widened before mapping; FromWindow undoes the two steps in reverse order. With
  // map false both return the text untouched, line ends included.
  text = XCRToCRLF(text);
  MapInPlace(text, kXMapMacToWin);
  return text;
}

std::string FromWindow(std::string text, bool map) {
  if (!map) return text;
  MapInPlace(text, kXMapWinToMac);
  return XCRLFToCR(text);
}

std::string WindowText(HWND window) {
  if (window == nullptr) return std::string();
  int length = ::GetWindowTextLengthA(window);
  // One extra character makes room for the terminator that GetWindowTextA writes. The length asked
  // for beforehand may exceed what is really copied, so the string is then cut to the count
  // returned.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  length = ::GetWindowTextA(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Compares class names up the base chain, so the class itself matches as well as its descendants,
// and no declaration of the named class is needed here.
bool IsKindOfClass(const CRuntimeClass* objectClass, const char* baseName) {
  for (const CRuntimeClass* walk = objectClass; walk != nullptr; walk = walk->m_pBaseClass)
    if (std::strcmp(walk->m_lpszClassName, baseName) == 0) return true;
  return false;
}

bool IsRadioButton(HWND item) {
  // The button type is a number in the low style bits, not a set of flags, so it is masked out and
  // compared whole. Other window classes use the same bits for other things, which is why the
  // class name must match too.
  LONG type = ::GetWindowLongA(item, GWL_STYLE) & BS_TYPEMASK;
  char className[16] = {};
  ::GetClassNameA(item, className, sizeof className);
  return _stricmp(className, "Button") == 0 && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// The items of a group: the first one and its successors up to the next
// item with the group style.
std::vector<HWND> GroupItems(HWND dialog, HWND first) {
  std::vector<HWND> items;
  for (HWND item = first; item != nullptr; item = ::GetWindow(item, GW_HWNDNEXT)) {
    // The first item is exempt from the test, because it normally carries the group style itself
    // and would otherwise end the walk at once.
    if (item != first && (::GetWindowLongA(item, GWL_STYLE) & WS_GROUP) != 0) break;
    items.push_back(item);
  }
  return items;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table of bound classes.

XDynCtlTable::XDynCtlTable(CWnd* window) : fWindow(window) {}

XDynCtlTable::~XDynCtlTable() {
  // A table that never held an entry is not in the chain: it has no predecessor and is not the
  // head, so nothing is unlinked. The globals are tested first because the head lives in them.
  if (fPrevious != nullptr) fPrevious->fNext = fNext;
  else if (XGetFrameworkGlobalsNA() != nullptr && ChainHead() == this) ChainHead() = fNext;
  if (fNext != nullptr) fNext->fPrevious = fPrevious;
}

void XDynCtlTable::Add(int32_t controlID, uint32_t flags, CRuntimeClass* objectClass) {
  // Emptiness serves as the "not yet linked" mark, so linking has to come before the push. New
  // tables go to the front and are therefore found first by FindBoundClass.
  if (fEntries.empty()) {  // the table joins the chain when it first holds something
    XDynCtlTable*& head = ChainHead();
    fNext = head;
    if (head != nullptr) head->fPrevious = this;
    head = this;
  }
  fEntries.push_back({controlID, flags, objectClass});
}

// Entries are searched in the order they were added, so with a control id added twice the earlier
// entry wins.
const XDynCtlTable::Entry* XDynCtlTable::Find(int32_t controlID) const {
  for (const Entry& entry : fEntries)
    if (entry.controlID == controlID) return &entry;
  return nullptr;
}

// Looks for a table in two passes: first one whose window has exactly this handle, then one whose
// window object is of the parent object's class or derived from it. Only the table found first is
// asked for the control; if it lacks the id, the default class is returned without trying further
// tables.
CRuntimeClass* XDynCtlTable::FindBoundClass(HWND parent, int controlID, CRuntimeClass* defaultClass) {
  if (XGetFrameworkGlobalsNA() == nullptr) return defaultClass;
  CWnd* parentObject = CWnd::FromHandlePermanent(parent);
  const XDynCtlTable* found = nullptr;
  for (XDynCtlTable* table = ChainHead(); table != nullptr && found == nullptr; table = table->fNext)
    if (table->fWindow != nullptr && table->fWindow->m_hWnd == parent) found = table;
  // The second pass needs a permanent MFC object for the parent, since the match is made on its
  // runtime class.
  if (found == nullptr && parentObject != nullptr) {
    for (XDynCtlTable* table = ChainHead(); table != nullptr && found == nullptr; table = table->fNext)
      if (table->fWindow != nullptr && table->fWindow->IsKindOf(parentObject->GetRuntimeClass())) found = table;
  }
  if (found == nullptr) return defaultClass;
  const Entry* entry = found->Find(controlID);
  return entry != nullptr ? entry->objectClass : defaultClass;
}

// ---------------------------------------------------------------------------
// Hooks.

XWndView::XWndView(CWnd* window) : fWindow(window) {}

XWndView::~XWndView() = default;

XDynCtlTable* XWndView::Table() {
  // The table is made on first use. The allocation does not throw, so callers must be ready for
  // null.
  if (!fTable) fTable.reset(new (std::nothrow) XDynCtlTable(fWindow));
  return fTable.get();
}

// Takes the window's present size as the smallest one, hands the layout rules their base size,
// then attaches the table's controls. It must run once the window and its controls exist and
// before the user can resize. The first control that fails to attach ends the loop with FALSE;
// those attached before it stay attached.
BOOL XWndView::OnInitWnd() {
  RECT outer;
  ::GetWindowRect(fWindow->m_hWnd, &outer);
  fMinTrackSize = {outer.right - outer.left, outer.bottom - outer.top};
  if (fRules) {
    RECT client;
    ::GetClientRect(fWindow->m_hWnd, &client);
    fRules->SetClientBaseSize(client.right, client.bottom);
  }
  if (!fTable) return TRUE;
  for (const XDynCtlTable::Entry& entry : fTable->Entries()) {
    // Entries without the flag are there only for lookup by FindBoundClass, or were already
    // attached by CreateCtlDynamic.
    if ((entry.flags & XDynCtlTable::kAttachAtInit) == 0) continue;
    CObject* object = entry.objectClass->CreateObject();
    CWnd* control = object != nullptr && object->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(object) : nullptr;
    // An object that is no CWnd, or whose control cannot be subclassed, is still owned here and
    // has to be deleted.
    if (control == nullptr || !control->SubclassDlgItem(static_cast<UINT>(entry.controlID), fWindow)) {
      delete object;
      return FALSE;
    }
    if (auto* attachment = dynamic_cast<XWndViewAttachment*>(control)) attachment->AttachWndView(this);
  }
  return TRUE;
}

void XWndView::OnWndGetMinMaxInfo(MINMAXINFO* info) {
  // Windows asks for these limits even while a window is being created, before OnInitWnd has
  // measured it. A zero size leaves the system's defaults in place.
  if (fMinTrackSize.cx == 0 && fMinTrackSize.cy == 0) return;
  info->ptMinTrackSize.x = fMinTrackSize.cx;
  info->ptMinTrackSize.y = fMinTrackSize.cy;
}

void XWndView::OnWndSize(UINT type, int width, int height) {
  // A minimized window reports a client size of zero, and laying out for that would collapse the
  // controls.
  if (type == SIZE_MINIMIZED || !fRules) return;
  fRules->ResizeClient(width, height);
  ::InvalidateRect(fWindow->m_hWnd, nullptr, TRUE);
}

// Turns command and control notifications into calls to the dependents. It returns FALSE on every
// path, so that the normal routing goes on to the message-map handlers.
BOOL XWndView::OnWndCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // With handlerInfo set, the framework only asks who would handle the command; update requests
  // are no user action either. Neither may reach the dependents.
  if (handlerInfo != nullptr || code == static_cast<int>(CN_UPDATE_COMMAND_UI)) return FALSE;
  UINT unsignedCode = static_cast<UINT>(code);
  // The code comes either bare or with the message in its high word. EN_CHANGE is 0x0300 bare and
  // 0x01110300 with WM_COMMAND; the low word gives 0x0300 for both.
  if (unsignedCode < 0x10000 || HIWORD(unsignedCode) == WM_COMMAND) {
    UINT notifyCode = LOWORD(unsignedCode);
    int16_t kind = notifyCode == 0 ? kXWndNotifyButton
                   : notifyCode == EN_SETFOCUS ? kXWndNotifyEditFocus
                   : notifyCode == EN_CHANGE ? kXWndNotifyEditChanged
                                             : kXWndNotifyOther;
    NotifyDependents(kind, static_cast<int>(id), nullptr);
  } else if (HIWORD(unsignedCode) == WM_NOTIFY) {
    auto* notify = static_cast<AFX_NOTIFY*>(extra);
    NotifyDependents(kXWndNotifyOther, static_cast<int>(id), notify != nullptr ? notify->pNMHDR : nullptr);
  }
  return FALSE;
}

// Tells the dependents first, then searches the message map from the given class towards its bases
// and calls the first entry that matches message, code and id range. The result is written only
// when an entry matches; with none, the caller's value stays as it was.
BOOL XWndView::OnUserNotify(const AFX_MSGMAP* messageMap, CCmdTarget* target, UINT controlID, NMHDR* header,
                            LRESULT* result) {
  // The record lives on the stack, so dependents may use it only during the call.
  XUserNotifyData data{0, 0, header};
  NotifyDependents(kXWndNotifyUser, static_cast<int>(controlID), &data);
  UINT code = header != nullptr ? header->code : 0;
  for (const AFX_MSGMAP* map = messageMap; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      if (entry->nMessage != kXUserNotifyMessage || entry->nCode != code || controlID < entry->nID ||
          controlID > entry->nLastID)
        continue;
      // The signature decides the type to which the stored handler pointer is cast back, so it
      // must agree with the handler's real parameters. A handler without a return value yields the
      // result 1; an unknown signature ends the search with 0 and FALSE.
      switch (entry->nSig) {
        case kXUserNotifyHeaderSig:
          *result = (target->*AfxPmsgTo<LRESULT (CCmdTarget::*)(NMHDR*)>(entry->pfn))(header);
          return TRUE;
        case kXUserNotifyVoidSig:
          (target->*AfxPmsgTo<void (CCmdTarget::*)()>(entry->pfn))();
          *result = 1;
          return TRUE;
        case kXUserNotifyPartsSig:
          *result = (target->*AfxPmsgTo<LRESULT (CCmdTarget::*)(HWND, UINT, UINT)>(entry->pfn))(
              header != nullptr ? header->hwndFrom : nullptr, controlID, code);
          return TRUE;
        default:
          *result = 0;
          return FALSE;
      }
    }
  }
  return FALSE;
}

void XWndView::AddCtlBindingResource(LPCSTR templateName) {
  DWORD size = 0;
  const auto* records = static_cast<const unsigned char*>(GetResourcePtr(templateName, "DLGBINDING", nullptr, &size));
  if (records == nullptr) return;
  // Each record is four bytes: control id and flags, both 16 bits with the low byte first. The
  // bytes E9 03 05 00 give id 1001 and flags 5. An id of zero ends the list early, and a trailing
  // partial record is ignored.
  for (DWORD offset = 0; offset + 4 <= size; offset += 4) {
    UINT controlID = records[offset] | (records[offset + 1] << 8);
    UINT flags = records[offset + 2] | (records[offset + 3] << 8);
    if (controlID == 0) break;
    AddCtlBinding(controlID, flags);
  }
}

// Bits 0 and 2 set the two horizontal factors, bits 1 and 3 the vertical ones. Flags 5 give 0 and
// 1 horizontally, and 1 and 0 vertically. Zero flags add no constraint.
void XWndView::AddCtlBinding(UINT controlID, UINT flags) {
  if (flags == 0) return;
  // The rules are made with the window's handle, so the window must exist by now. OnInitWnd passes
  // a base size only to rules that are present when it runs.
  if (!fRules) fRules.reset(new CNSFlexConstraintList(fWindow->m_hWnd));
  int id = static_cast<int>(controlID);
  fRules->AddConstraint(CNSFlexHorizontalConstraint(id, (flags & 1) ? 0.0f : 1.0f, (flags & 4) ? 1.0f : 0.0f));
  fRules->AddConstraint(CNSFlexVerticalConstraint(id, (flags & 2) ? 0.0f : 1.0f, (flags & 8) ? 1.0f : 0.0f));
}

BOOL XWndView::AddCtlDynamic(UINT controlID, CRuntimeClass* objectClass) {
  XDynCtlTable* table = Table();
  if (table == nullptr || objectClass == nullptr) return FALSE;
  // Controls of these two families are entered without the attach flag, so OnInitWnd skips them
  // and the entry serves FindBoundClass alone. Other classes are created and subclassed by
  // OnInitWnd, so they have to be added before it runs.
  bool attachesItself = IsKindOfClass(objectClass, "CWinQDControl") || IsKindOfClass(objectClass, "CWinQDWnd");
  table->Add(static_cast<int32_t>(controlID), attachesItself ? 0u : static_cast<uint32_t>(XDynCtlTable::kAttachAtInit), objectClass);
  return TRUE;
}

CWnd* XWndView::CreateCtlDynamic(UINT controlID, CRuntimeClass* objectClass) {
  XDynCtlTable* table = Table();
  if (table == nullptr || objectClass == nullptr) return nullptr;
  // Flags of zero keep OnInitWnd from subclassing the same control a second time.
  table->Add(static_cast<int32_t>(controlID), 0, objectClass);
  CObject* object = objectClass->CreateObject();
  CWnd* control = object != nullptr && object->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(object) : nullptr;
  if (control == nullptr || !control->SubclassDlgItem(controlID, fWindow)) {
    delete object;
    return nullptr;
  }
  if (auto* attachment = dynamic_cast<XWndViewAttachment*>(control)) attachment->AttachWndView(this);
  return control;
}

// ---------------------------------------------------------------------------
// Control operations.

HWND XWndView::Item(int id) const { return ::GetDlgItem(fWindow->m_hWnd, id); }

// The other text setters end here. The dependents are told explicitly, as not every control
// reports a text set by program; a multiline edit, for one, sends no EN_CHANGE for it.
void XWndView::SetWindowTextOf(int id, const char* text, size_t length) {
  std::string terminated(text, length);
  ::SetDlgItemTextA(fWindow->m_hWnd, id, terminated.c_str());
  NotifyDependents(kXWndNotifyEditChanged, id, nullptr);
}

void XWndView::SetCtlText(int id, const unsigned char* text, bool map) {
  std::string shown = ToWindow(Pascal(text), map);
  SetWindowTextOf(id, shown.data(), shown.size());
}

void XWndView::SetCtlText(int id, unsigned char character, bool map) {
  std::string shown = ToWindow(std::string(1, static_cast<char>(character)), map);
  SetWindowTextOf(id, shown.data(), shown.size());
}

void XWndView::SetCtlText(int id, XHandle text, bool map) {
  std::string copy;
  // A handle is a pointer to a pointer and its block need not be terminated, so the length comes
  // from the handle's size. A null handle or an empty block clears the control.
  if (text != nullptr && *text != nullptr) copy.assign(*text, static_cast<size_t>(XGetHandleSize(text)));
  // Only the text before the first zero byte is shown, so the cut is made before conversion.
  size_t terminator = copy.find('\0');
  if (terminator != std::string::npos) copy.resize(terminator);
  std::string shown = ToWindow(copy, map);
  SetWindowTextOf(id, shown.data(), shown.size());
}

// Replaces the selection, or inserts at the caret when nothing is selected, and can be undone by
// the user. The dependents are not called from here: the edit control sends its own EN_CHANGE,
// which arrives through OnWndCmdMsg.
void XWndView::InsertCtlText(int id, const unsigned char* text, bool map) {
  std::string inserted = Pascal(text);
  if (map) MapInPlace(inserted, kXMapMacToWin);
  ::SendMessageA(Item(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
}

void XWndView::GetCtlText(int id, unsigned char* text, bool map) const {
  std::string read = WindowText(Item(id));
  // The length must fit in one byte. Conversion from the window can only shorten the text, so
  // cutting before it is enough; the caller's buffer needs 256 bytes.
  if (read.size() > 255) read.resize(255);
  read = FromWindow(read, map);
  text[0] = static_cast<unsigned char>(read.size());
  std::memcpy(text + 1, read.data(), read.size());
}

void XWndView::GetCtlText(int id, unsigned char& character, bool map) const {
  unsigned char text[256];
  GetCtlText(id, text, map);
  character = text[0] > 0 ? text[1] : 0;
}

void XWndView::GetCtlText(int id, XHandle text, bool map) const {
  std::string read = FromWindow(WindowText(Item(id)), map);
  // If the handle cannot be resized it is emptied, so that no stale text remains in it.
  if (!_XSetHandleSize(text, static_cast<XSize>(read.size()))) {
    _XSetHandleSize(text, 0);
    return;
  }
  // The block may have moved during the resize, so the handle is dereferenced only now.
  if (!read.empty()) std::memcpy(*text, read.data(), read.size());
}

// The control's present text is the template and the expanded text replaces it. Only the
// parameters are mapped, since the template is already in the window's character set.
void XWndView::SetCtlParamText(int id, const unsigned char* p0, const unsigned char* p1, const unsigned char* p2,
                               const unsigned char* p3, bool map) {
  const unsigned char* given[4] = {p0, p1, p2, p3};
  std::string values[4];
  const std::string* params[4] = {};
  for (int i = 0; i < 4; ++i) {
    // A parameter not given stays a null pointer, which keeps it distinct from one given as an
    // empty string.
    if (given[i] == nullptr) continue;
    values[i] = Pascal(given[i]);
    if (map) MapInPlace(values[i], kXMapMacToWin);
    params[i] = &values[i];
  }
  std::string result = XExpandParamText(WindowText(Item(id)), params);
  ::SetDlgItemTextA(fWindow->m_hWnd, id, result.c_str());
}

void XWndView::SetParamText(const unsigned char* p0, const unsigned char* p1, const unsigned char* p2,
                            const unsigned char* p3, bool map) {
  for (HWND item = ::GetWindow(fWindow->m_hWnd, GW_CHILD); item != nullptr; item = ::GetWindow(item, GW_HWNDNEXT)) {
    char className[16] = {};
    ::GetClassNameA(item, className, sizeof className);
    if (_stricmp(className, "Static") == 0) SetCtlParamText(::GetDlgCtrlID(item), p0, p1, p2, p3, map);
  }
}

int XWndView::GetCtlLineCount(int id, int first, int count) const {
  return XCountCRLF(WindowText(Item(id)), first, count);
}

void XWndView::SetCtlCheck(int id, int state) {
  // 0 is unchecked, 1 checked and 2 indeterminate; other values count as unchecked.
  if (state < 0 || state > 2) state = 0;
  ::CheckDlgButton(fWindow->m_hWnd, id, static_cast<UINT>(state));
  NotifyDependents(kXWndNotifyProgramSet, id, nullptr);
}

// The index counts radio buttons only. In a group of radio, label, radio, index 1 checks the third
// item. An index that matches no button, such as -1, clears them all.
void XWndView::SetCtlRadioGroup(int firstID, int index) {
  HWND first = Item(firstID);
  if (first == nullptr) return;
  int radio = 0;
  for (HWND item : GroupItems(fWindow->m_hWnd, first)) {
    if (!IsRadioButton(item)) continue;
    ::SendMessageA(item, BM_SETCHECK, radio == index ? BST_CHECKED : BST_UNCHECKED, 0);
    ++radio;
  }
  // The id reported assumes that the group's radio buttons are numbered consecutively from the
  // first.
  NotifyDependents(kXWndNotifyProgramSet, firstID + index, nullptr);
}

int XWndView::GetCtlRadioGroup(int firstID) const {
  HWND first = Item(firstID);
  if (first == nullptr) return -1;
  // Counts as SetCtlRadioGroup does, so an index read here can be set again, including -1 for no
  // button checked.
  int radio = 0, checked = -1;
  for (HWND item : GroupItems(fWindow->m_hWnd, first)) {
    if (!IsRadioButton(item)) continue;
    if (::SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED) checked = radio;
    ++radio;
  }
  return checked;
}

void XWndView::DXRadio(CDataExchange* exchange, int firstID, int& value) {
  // PrepareCtrl also records the control, so that a later Fail knows where to put the focus.
  exchange->PrepareCtrl(firstID);
  if (exchange->m_bSaveAndValidate) value = GetCtlRadioGroup(firstID);
  else SetCtlRadioGroup(firstID, value);
}

void XWndView::DXCheck(CDataExchange* exchange, int id, int& value) {
  exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate) value = GetCtlCheck(id);
  else SetCtlCheck(id, value);
}

void XWndView::DXDropListIndex(CDataExchange* exchange, int id, int& value) {
  HWND item = exchange->PrepareCtrl(id);
  // No selection reads as -1, and setting -1 clears the selection.
  if (exchange->m_bSaveAndValidate) value = static_cast<int>(::SendMessageA(item, CB_GETCURSEL, 0, 0));
  else ::SendMessageA(item, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

// Fail leaves by an exception, so nothing after it in the exchange runs. Call this right after the
// exchange of the control it judges; while values are being loaded it does nothing.
void XWndView::DVError(CDataExchange* exchange, bool ok) {
  if (exchange->m_bSaveAndValidate && !ok) exchange->Fail();
}

void XWndView::ClickButton(int id) {
  HWND item = Item(id);
  // The click reaches the parent as an ordinary BN_CLICKED, so the usual handlers run before this
  // returns.
  if (item != nullptr) ::SendMessageA(item, BM_CLICK, 0, 0);
}

void XWndView::RedrawCtl(int id) {
  HWND item = Item(id);
  if (item == nullptr) return;
  ::InvalidateRect(item, nullptr, TRUE);
  ::UpdateWindow(item);
}

void XWndView::ShowCtl(int id, bool show, bool enableToo) {
  HWND item = Item(id);
  if (item == nullptr) return;
  ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
  if (enableToo) ::EnableWindow(item, show);
}

void XWndView::GetCtlBounds(int id, XNRect* bounds) const {
  // A missing control yields an all-zero rectangle. Otherwise the screen rectangle is converted,
  // as two points, to the client coordinates of the view's window.
  RECT rect{};
  HWND item = Item(id);
  if (item != nullptr) {
    ::GetWindowRect(item, &rect);
    ::MapWindowPoints(nullptr, fWindow->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  }
  *bounds = {static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.bottom),
             static_cast<int16_t>(rect.right)};
}

bool XWndView::HasCtl(int id) const { return Item(id) != nullptr; }

bool XWndView::IsCtlEnabled(int id) const {
  HWND item = Item(id);
  return item != nullptr && ::IsWindowEnabled(item);
}

void XWndView::SetCtlEnable(int id, bool enable) {
  HWND item = Item(id);
  if (item != nullptr) ::EnableWindow(item, enable);
}

// Counts the characters as the window holds them, with CR LF as two, so the mapped GetCtlText can
// return fewer.
int XWndView::GetCtlTextLen(int id) const {
  HWND item = Item(id);
  return item != nullptr ? ::GetWindowTextLengthA(item) : 0;
}

int XWndView::GetCtlCheck(int id) const { return static_cast<int>(::IsDlgButtonChecked(fWindow->m_hWnd, id)); }

// Unlike SetCtlCheck, this tells no dependents, so one of them may call it without being notified
// again. The state is not range-checked.
void XWndView::SetCtlCheckQuietly(int id, int state) { ::CheckDlgButton(fWindow->m_hWnd, id, static_cast<UINT>(state)); }

int XWndView::GetCtlFocus() const {
  HWND focus = ::GetFocus();
  // This is the id of the very window with the focus, which need not be a direct child of this
  // dialog; 0 when no window of the thread has it.
  return focus != nullptr ? ::GetDlgCtrlID(focus) : 0;
}

void XWndView::SetCtlFocus(int id) {
  HWND item = Item(id);
  if (item != nullptr) ::SetFocus(item);
}

void XWndView::SelectCtlText(int id) {
  HWND item = Item(id);
  if (item == nullptr) return;
  ::SendMessageA(item, EM_SETSEL, 0, -1);
  ::SendMessageA(item, EM_SCROLLCARET, 0, 0);
}
