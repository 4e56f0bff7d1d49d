// The shipped library's answers to its dialogs: small modal dialogs made
// from templates built in memory (the library carries no resources), asking
// the user which object to insert, how to show an object, and what to do with
// the window's links. The shipped library keeps no call log.
#include <cstring>

#include "qvole_choices.h"
#include "qvole_objects.h"

namespace qvole {
namespace {

// The classes the stand-in's objects can be made of: it runs no servers, so
// the list is its own, not the system's registry.
const char* const kInsertableClasses[] = {"Tabulo.Sketch", "Tabulo.Note"};

// These are the predefined atoms of the system's window classes. Item writes one after a 0xFFFF
// word, so no class name has to go into the template.
constexpr WORD kButtonClass = 0x0080, kStaticClass = 0x0082, kListBoxClass = 0x0083;
// Option ids run upwards from 102 in each dialog, and LinksProc and AspectProc compute with that
// order. They stay clear of IDOK (1) and IDCANCEL (2).
constexpr int kListId = 101, kFirstOptionId = 102;

// A dialog template built item by item: DLGTEMPLATE and DLGITEMTEMPLATE
// records, each DWORD-aligned, their strings in UTF-16.
class DialogTemplate {
 public:
  // The fields after the fixed head have no offsets of their own, so the system finds them by
  // order alone: menu, class, caption, then point size and face, which are read because DS_SETFONT
  // is set. The item count starts at zero and grows with each Item call.
  DialogTemplate(const wchar_t* caption, short width, short height) {
    DLGTEMPLATE head = {};
    head.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    head.cx = width;
    head.cy = height;
    Append(&head, sizeof head);
    // The count's place is kept as an offset, since a pointer into bytes_ would dangle once the
    // vector grows.
    countAt_ = offsetof(DLGTEMPLATE, cdit);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(caption);
    Word(8);  // point size, then the face
    Text(L"MS Shell Dlg");
  }
  // Appends one control and raises the count in the head, so the items added and the number
  // announced cannot drift apart. The order of calls is the tab order.
  void Item(WORD windowClass, int id, DWORD style, short x, short y, short width, short height, const wchar_t* text) {
    // Each item record must start on a DWORD boundary. After the caption "Links" the buffer holds
    // 18 + 4 + 12 + 2 + 26 = 62 bytes, so two zeros bring the first item to 64.
    Align(4);
    DLGITEMTEMPLATE item = {};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = width;
    item.cy = height;
    item.id = WORD(id);
    Append(&item, sizeof item);
    // 0xFFFF announces that the next word is a class atom; any other value here would be read as
    // the start of a class name.
    Word(0xFFFF);
    Word(windowClass);
    Text(text);
    Word(0);  // no creation data
    WORD count = 0;
    // The count is copied out and back with memcpy because bytes_ is a plain char buffer, not a
    // DLGTEMPLATE object.
    std::memcpy(&count, bytes_.data() + countAt_, sizeof count);
    ++count;
    std::memcpy(bytes_.data() + countAt_, &count, sizeof count);
  }
  void Button(int id, const wchar_t* text, short x, short y, bool isDefault = false) {
    Item(kButtonClass, id, (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, x, y, 60, 14, text);
  }
  // The pointer leads into this object's own buffer: it holds until another item is added or the
  // template is destroyed, so the template must outlive the modal call.
  const DLGTEMPLATE* Get() {
    Align(4);
    return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data());
  }

 private:
  void Append(const void* data, size_t size) {
    const auto* from = static_cast<const char*>(data);
    bytes_.insert(bytes_.end(), from, from + size);
  }
  void Word(WORD value) { Append(&value, sizeof value); }
  void Text(const wchar_t* text) { Append(text, (std::wcslen(text) + 1) * sizeof(wchar_t)); }
  void Align(size_t to) {
    while (bytes_.size() % to) bytes_.push_back(0);
  }
  std::vector<char> bytes_;
  size_t countAt_ = 0;
};

// Lives on the stack of ChooseObjectToInsert, which is sound because the modal call returns only
// after the dialog has ended.
struct InsertState {
  InsertChoice* choice;
};

// Fills the caller's choice when the dialog is accepted; the result of EndDialog tells
// ChooseObjectToInsert whether that happened. A cancel leaves the choice as it was.
INT_PTR CALLBACK InsertProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Later messages do not carry the creation parameter, so the state pointer is kept in the
    // dialog's user slot for WM_COMMAND to fetch.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    HWND list = GetDlgItem(dialog, kListId);
    for (const char* name : kInsertableClasses) SendMessageA(list, LB_ADDSTRING, 0, LPARAM(name));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* state = reinterpret_cast<InsertState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  const int id = LOWORD(wParam);
  // A double click on a class counts as OK. The notification code has to be checked too, as the
  // list sends other WM_COMMAND messages under the same id.
  const bool chosen = id == IDOK || (id == kListId && HIWORD(wParam) == LBN_DBLCLK);
  if (chosen) {
    const LRESULT at = SendDlgItemMessageA(dialog, kListId, LB_GETCURSEL, 0, 0);
    // Without a selection LB_GETCURSEL gives LB_ERR, which is negative; the dialog then stays
    // open. The list is unsorted, so a row's index is also its index in kInsertableClasses.
    if (at < 0 || size_t(at) >= sizeof kInsertableClasses / sizeof *kInsertableClasses) return TRUE;
    state->choice->className = kInsertableClasses[at];
    if (IsDlgButtonChecked(dialog, kFirstOptionId) == BST_CHECKED) state->choice->flags |= kInsertAsIcon;
    EndDialog(dialog, IDOK);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

// Needs no state beyond the dialog: the starting aspect arrives in lParam and the answer leaves
// through EndDialog, with 0 for a cancel.
INT_PTR CALLBACK AspectProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Any current aspect other than kAspectIcon starts with the content button checked.
    CheckRadioButton(dialog, kFirstOptionId, kFirstOptionId + 1,
                     lParam == LPARAM(kAspectIcon) ? kFirstOptionId : kFirstOptionId + 1);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDOK)
    EndDialog(dialog, IsDlgButtonChecked(dialog, kFirstOptionId) == BST_CHECKED ? kAspectIcon : kAspectContent);
  else if (LOWORD(wParam) == IDCANCEL)
    EndDialog(dialog, 0);
  return TRUE;
}

struct LinksState {
  const std::vector<std::string>* paths;
  std::vector<LinkStep>* steps;
};

// Records what the user asks for without doing it; the steps are carried out by the caller after
// the dialog has closed. Update, Manual and Automatic leave the dialog open, so several steps can
// gather.
INT_PTR CALLBACK LinksProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const auto* state = reinterpret_cast<const LinksState*>(lParam);
    for (const std::string& path : *state->paths)
      SendDlgItemMessageA(dialog, kListId, LB_ADDSTRING, 0, LPARAM(path.c_str()));
    SendDlgItemMessageA(dialog, kListId, LB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* state = reinterpret_cast<LinksState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  const int id = LOWORD(wParam);
  const LRESULT at = SendDlgItemMessageA(dialog, kListId, LB_GETCURSEL, 0, 0);
  // Rows count from 0 and links from 1, so row 0 becomes link 1, while no selection (LB_ERR)
  // becomes 0, the number that stands for all links.
  const size_t link = at >= 0 ? size_t(at) + 1 : 0;
  // The order must match the button ids: 103 - 102 = 1 picks "manual".
  static const char* const kActions[] = {"update", "manual", "automatic"};
  if (id >= kFirstOptionId && id < kFirstOptionId + 3) {
    // Manual and automatic need a chosen link; Update Now without one updates all.
    if (link != 0 || id == kFirstOptionId) state->steps->push_back({kActions[id - kFirstOptionId], link});
  } else if (id == IDOK) {
    EndDialog(dialog, IDOK);
  } else if (id == IDCANCEL) {
    // The cancel goes behind the steps already taken and does not remove them, so the caller meets
    // those first.
    state->steps->push_back({"cancel", 0});
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

// Finds the module that contains this very function, which in a DLL is the DLL and not the program
// that loaded it. The reference count is left alone, so there is nothing to release.
HINSTANCE ThisLibrary() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisLibrary), &module);
  return module;
}

}  // namespace

bool ChooseObjectToInsert(HWND owner, InsertChoice* choice) {
  DialogTemplate dialog(L"Insert Object", 220, 120);
  dialog.Item(kStaticClass, -1, SS_LEFT, 7, 7, 140, 9, L"Object Type:");
  // LBS_NOTIFY makes the list report double clicks, which InsertProc takes as OK.
  dialog.Item(kListBoxClass, kListId, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 7, 18, 140, 72, L"");
  dialog.Item(kButtonClass, kFirstOptionId, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 96, 140, 12, L"Display As Icon");
  dialog.Button(IDOK, L"OK", 153, 18, true);
  dialog.Button(IDCANCEL, L"Cancel", 153, 36);
  InsertState state{choice};
  // Comparing with IDOK also turns a dialog that could not be created (-1) into a cancel.
  return DialogBoxIndirectParamA(ThisLibrary(), dialog.Get(), owner, InsertProc, LPARAM(&state)) == IDOK;
}

uint32_t ChooseAspect(HWND owner, uint32_t current) {
  DialogTemplate dialog(L"Change Icon", 200, 60);
  dialog.Item(kButtonClass, kFirstOptionId, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 7, 10, 120, 12,
              L"Display As Icon");
  // The two radio buttons need consecutive ids, as CheckRadioButton is given them as a range.
  dialog.Item(kButtonClass, kFirstOptionId + 1, BS_AUTORADIOBUTTON, 7, 26, 120, 12, L"Display Content");
  dialog.Button(IDOK, L"OK", 133, 7, true);
  dialog.Button(IDCANCEL, L"Cancel", 133, 25);
  const INT_PTR answer = DialogBoxIndirectParamA(ThisLibrary(), dialog.Get(), owner, AspectProc, LPARAM(current));
  // Both a cancel (0) and a failure to create the dialog (-1) come back as 0.
  return answer > 0 ? uint32_t(answer) : 0;
}

std::vector<LinkStep> ChooseLinkSteps(HWND owner, const std::vector<std::string>& linkPaths) {
  std::vector<LinkStep> steps;
  DialogTemplate dialog(L"Links", 280, 130);
  dialog.Item(kStaticClass, -1, SS_LEFT, 7, 7, 200, 9, L"Links:");
  dialog.Item(kListBoxClass, kListId, WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 7, 18, 200, 104, L"");
  dialog.Button(kFirstOptionId, L"&Update Now", 213, 18);
  dialog.Button(kFirstOptionId + 1, L"&Manual", 213, 36);
  dialog.Button(kFirstOptionId + 2, L"&Automatic", 213, 54);
  dialog.Button(IDOK, L"Close", 213, 90, true);
  dialog.Button(IDCANCEL, L"Cancel", 213, 108);
  LinksState state{&linkPaths, &steps};
  // A dialog that could not be shown is reported as a cancel; an empty list would look like a
  // dialog closed without any action.
  if (DialogBoxIndirectParamA(ThisLibrary(), dialog.Get(), owner, LinksProc, LPARAM(&state)) == -1)
    steps.push_back({"cancel", 0});
  return steps;
}

void WriteCallLog(const char*) {}

}  // namespace qvole
