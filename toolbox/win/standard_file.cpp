// The Standard File dialogs over GetOpenFileName and GetSaveFileName (see
// xnsf.h). One dialog block lives while a dialog runs: the common dialog's
// structure, the caller's hook and file filter, the buffers and the last
// file search; it is attached to the owner as "SFProp". The filter rules
// (default extension, name completion) are in core/standard_file_filters.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <imm.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "afxwin.h"
#include "app_registry.h"
#include "intl/xintl.h"
#include "standard_file_filters.h"
#include "toolbox_state.h"
#include "xnsf.h"

namespace {

constexpr char kDialogProperty[] = "SFProp";
constexpr UINT kRejectedFileString = 24040;
// Bounds the search for the end of a caller's filter list, in case no double zero turns up.
constexpr size_t kFilterScanLimit = 0x10000;
// Posted to an old-style dialog after its file list may have been refilled.
constexpr UINT kFilterFileList = WM_APP + 0x5346;

// The OPENFILENAMEA inside points at the buffers next to it, so the block must not be copied or
// moved while the dialog runs. RunDialog creates it and deletes it after the dialog has closed.
struct DialogBlock {
  OPENFILENAMEA dialog;
  XNDlgHookProc callerHook;
  XNFileFilterProc callerFilter;
  WNDPROC listBoxProcedure;
  // Null until the hook has replaced the list box procedure, and so also the mark that this is
  // still to be done.
  WNDPROC listBoxPrevious;
  char fileName[MAX_PATH];
  char fileTitle[MAX_PATH];
  char title[256];
  // Room for four characters and the closing zero; SetDefaultExtension cuts anything longer.
  char defaultExtension[5];
  WIN32_FIND_DATAA search;
  bool searchFound;
  bool newShell;
  bool callerChildTemplate;
  std::vector<toolbox::FileFilter> filters;
};

// Set from the start of RunDialog to its end. While it is set, another request for a dialog is
// refused.
DialogBlock* gOpenBlock = nullptr;
HWND gStandardFileWindow = nullptr;
BOOL gIsStandardFile = FALSE;
BOOL gUseFrameAsParent = FALSE;

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

// Windows characters to a length-prefixed Macintosh name.
void ToMacName(const char* text, unsigned char* name) {
  size_t length = std::strlen(text);
  // The length has to fit the one byte in front, so the name buffer needs 256 bytes and longer
  // texts are cut.
  if (length > 255) length = 255;
  name[0] = static_cast<unsigned char>(length);
  std::memcpy(name + 1, text, length);
  XMapText(name + 1, static_cast<int32_t>(length), kXMapWinToMac, -1);
}

// A length-prefixed Macintosh text into a zero-terminated Windows buffer.
void ToWindowsText(const unsigned char* text, char* buffer, size_t size) {
  buffer[0] = '\0';
  if (text == nullptr || size == 0) return;
  size_t length = text[0];
  // Leaves room for the closing zero. The longest source has 255 characters, which just fits the
  // 256 bytes of the title.
  if (length > size - 1) length = size - 1;
  std::memcpy(buffer, text + 1, length);
  buffer[length] = '\0';
  XMapText(reinterpret_cast<unsigned char*>(buffer), static_cast<int32_t>(length), kXMapMacToWin, -1);
}

// The filter string of a type list, and its length up to the empty text.
const char* FilterListOf(XNSFTypeList typeList, size_t* length) {
  *length = 0;
  const char* list = nullptr;
  // A value up to 0xFFFF is taken as the number of a FILTER_LIST resource, following the
  // MAKEINTRESOURCE convention; anything above is a pointer to the list itself. For a pointer the
  // length includes both closing zeros: "a", zero, "*.x", zero, zero counts 7.
  if (reinterpret_cast<uintptr_t>(typeList) > 0xFFFF) {
    list = typeList;
    while (*length + 1 < kFilterScanLimit && (list[*length] != '\0' || list[*length + 1] != '\0')) ++*length;
    *length += 2;
  } else if (typeList != nullptr) {
    const uint8_t* data = toolbox::FindLibraryResource(MAKEINTRESOURCEA(reinterpret_cast<uintptr_t>(typeList)),
                                                       "FILTER_LIST", length);
    list = reinterpret_cast<const char*>(data);
  }
  if (list == nullptr) {
    // Without a list the callers still get a valid, empty one made of its two zeros, so neither
    // ReadFilterList nor the dialog is given a null pointer.
    static const char kEmpty[2] = {0, 0};
    *length = sizeof kEmpty;
    return kEmpty;
  }
  return list;
}

// The filter sees a parameter block in which only the name is filled in, in Macintosh form, and a
// nonzero answer means that the file is to be hidden or refused.
bool FileFilterRejects(XNFileFilterProc filter, const char* windowsName) {
  unsigned char name[256];
  ToMacName(windowsName, name);
  XNParamBlockRec parameters{};
  parameters.ioNamePtr = name;
  return filter(&parameters) != 0;
}

// The index counts from 1, as nFilterIndex does. The current extension goes into the choice and is
// then replaced by the result.
void SetDefaultExtension(DialogBlock* block, size_t index) {
  const std::string extension = toolbox::DefaultExtensionOf(
      block->filters, index, block->newShell ? toolbox::DialogShell::kNew : toolbox::DialogShell::kOld,
      block->defaultExtension);
  std::strncpy(block->defaultExtension, extension.c_str(), sizeof block->defaultExtension - 1);
  block->defaultExtension[sizeof block->defaultExtension - 1] = '\0';
  // A null pointer tells the dialog to append nothing. Otherwise it points into the block, so
  // later changes to the buffer need no new pointer.
  block->dialog.lpstrDefExt = block->defaultExtension[0] != '\0' ? block->defaultExtension : nullptr;
}

void CentreOnScreen(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The open block comes first. The window property, looked up on the window and then on its parent,
// is the fallback when no block is open.
DialogBlock* BlockOf(HWND window) {
  if (gOpenBlock != nullptr) return gOpenBlock;
  if (auto* block = static_cast<DialogBlock*>(GetPropA(window, kDialogProperty))) return block;
  return static_cast<DialogBlock*>(GetPropA(GetParent(window), kDialogProperty));
}

// Old-style file list: names the file filter rejects are not added.
LRESULT CALLBACK ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogBlock* block = BlockOf(GetParent(window));
  if (block == nullptr) return 0;
  if ((message == LB_ADDSTRING || message == LB_INSERTSTRING) && block->callerFilter != nullptr &&
      FileFilterRejects(block->callerFilter, reinterpret_cast<const char*>(lParam)))
    return LB_ERR;
  // Everything else goes to the procedure the list box had before, without which the control would
  // stop working.
  return CallWindowProcA(block->listBoxPrevious, window, message, wParam, lParam);
}

// Old-style dialogs whose list box fills itself (LB_DIR) without passing
// its names through LB_ADDSTRING: the names the filter rejects are taken
// out after each fill.
void FilterFileList(DialogBlock* block, HWND dialog) {
  if (block->callerFilter == nullptr) return;
  HWND list = GetDlgItem(dialog, lst1);
  if (list == nullptr) return;
  // Runs from the end because a deletion moves the later items down: after item 3 goes, the old
  // item 4 becomes 3 and has already been checked.
  for (LRESULT item = SendMessageA(list, LB_GETCOUNT, 0, 0) - 1; item >= 0; --item) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, item, 0);
    // A name that would not fit the buffer is left in the list unchecked.
    if (length < 0 || length >= MAX_PATH) continue;
    char name[MAX_PATH] = "";
    SendMessageA(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(name));
    if (FileFilterRejects(block->callerFilter, name)) SendMessageA(list, LB_DELETESTRING, item, 0);
  }
}

// Old-style dialogs: a typed name without extension gets the default one.
void CompleteTypedName(DialogBlock* block, HWND dialog) {
  // Cleared first so that the result of an earlier OK does not count for this one.
  block->searchFound = false;
  if (block->defaultExtension[0] == '\0') return;
  char typed[MAX_PATH] = "";
  GetDlgItemTextA(dialog, edt1, typed, sizeof typed);
  if (typed[0] == '\0') return;
  toolbox::TypedNameFound found = toolbox::TypedNameFound::kNothing;
  // Only the first match is needed, to tell a file, a folder and nothing apart, so the search is
  // closed at once.
  HANDLE search = FindFirstFileA(typed, &block->search);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    block->searchFound = true;
    found = (block->search.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? toolbox::TypedNameFound::kFolder
                                                                         : toolbox::TypedNameFound::kFile;
  }
  std::string completed;
  // The hook runs before the dialog's own handling of OK, so the dialog then reads the completed
  // name from the edit field.
  if (toolbox::CompleteTypedName(typed, block->defaultExtension, found, IsLeadByte, &completed))
    SetDlgItemTextA(dialog, edt1, completed.c_str());
}

// Returning 0 lets the dialog handle the message as usual; 1 keeps it from doing so. Old-style
// dialogs pass their own window here, Explorer-style ones a child window, so the two are treated
// separately throughout.
UINT_PTR CALLBACK HookProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    DialogBlock* block = gOpenBlock;
    if (block != nullptr && !block->newShell) {
      CentreOnScreen(window);
      SetDefaultExtension(block, block->dialog.nFilterIndex);
      char typed[MAX_PATH] = "";
      GetDlgItemTextA(window, edt1, typed, sizeof typed);
      // A name with wildcards is a pattern, not a file, so OK is pressed on it to make the dialog
      // list the matches. It is posted in order to run after the initialisation, and ahead of the
      // list filtering posted next.
      if (std::strpbrk(typed, "?*") != nullptr) PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      PostMessageA(window, kFilterFileList, 0, 0);
    }
    return block != nullptr && block->callerHook != nullptr ? block->callerHook(window, message, wParam, lParam) : 0;
  }
  DialogBlock* block = BlockOf(window);
  if (block == nullptr) return 0;
  // Done on the first message after WM_INITDIALOG that finds the list box, and only once: a second
  // replacement would store ListBoxProcedure as its own predecessor and make it call itself
  // without end.
  if (!block->newShell && block->listBoxPrevious == nullptr) {
    HWND list = GetDlgItem(window, lst1);
    if (list != nullptr) {
      block->listBoxPrevious =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListBoxProcedure)));
      block->listBoxProcedure = ListBoxProcedure;
    }
  }
  // The private message is answered before the caller's hook is asked, so that hook does not see
  // it.
  if (message == kFilterFileList) {
    FilterFileList(block, window);
    return 1;
  }
  // A nonzero answer from the caller's hook is final: neither the switch below nor the dialog acts
  // on the message.
  if (block->callerHook != nullptr && block->callerHook(window, message, wParam, lParam) != 0) return 1;
  switch (message) {
    case WM_DESTROY:
      if (gSystemCodeSet != 0) {
        HIMC context = ImmGetContext(window);
        if (context != nullptr) {
          // Drops an unfinished input method composition, so that it does not outlast the window
          // it was typed in.
          ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
          ImmReleaseContext(window, context);
        }
      }
      if (!block->newShell && block->listBoxPrevious != nullptr) {
        HWND list = GetDlgItem(window, lst1);
        // The dialog gets WM_DESTROY while its children still exist, so the list box can still be
        // found and given its own procedure back.
        if (list != nullptr) SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(block->listBoxPrevious));
      }
      break;
    case WM_ACTIVATE:
      if (!block->newShell && LOWORD(wParam) != WA_INACTIVE) InvalidateRect(GetDlgItem(window, cmb2), nullptr, TRUE);
      break;
    case WM_NOTIFY: {
      if (!block->newShell) break;
      const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
      // In an Explorer-style dialog the hook's window is a child of the real dialog, which is why
      // the CDM messages and the centring go to the parent.
      HWND dialog = GetParent(window);
      if (notice->hdr.code == CDN_INITDONE) {
        CentreOnScreen(dialog);
      } else if (notice->hdr.code == CDN_TYPECHANGE) {
        SetDefaultExtension(block, notice->lpOFN->nFilterIndex);
        // The running dialog is told of the new extension by message, in addition to the changed
        // OPENFILENAMEA.
        SendMessageA(dialog, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(block->defaultExtension));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, cmb1)));
        char spec[MAX_PATH] = "";
        if (SendMessageA(dialog, CDM_GETSPEC, sizeof spec, reinterpret_cast<LPARAM>(spec)) > 0)
          SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(spec));
      }
      break;
    }
    case WM_COMMAND:
      // Whatever may refill the old-style list: OK (a pattern or a folder),
      // another filter, drive or folder.
      if (!block->newShell && (LOWORD(wParam) == IDOK || LOWORD(wParam) == cmb1 || LOWORD(wParam) == cmb2 ||
                               LOWORD(wParam) == lst2))
        PostMessageA(window, kFilterFileList, 0, 0);
      if (LOWORD(wParam) == IDOK && !block->newShell) {
        CompleteTypedName(block, window);
        if (block->searchFound) block->dialog.Flags &= ~OFN_FILEMUSTEXIST;
      } else if (LOWORD(wParam) == cmb1 && HIWORD(wParam) == CBN_SELCHANGE && !block->newShell) {
        const LRESULT selection = SendDlgItemMessageA(window, cmb1, CB_GETCURSEL, 0, 0);
        // The combo box counts from 0 and filters from 1, so selection 0 is filter 1.
        if (selection != CB_ERR) SetDefaultExtension(block, static_cast<size_t>(selection) + 1);
      }
      break;
  }
  return 0;
}

// Used for Explorer-style dialogs only, which take a template for the child window instead of the
// whole dialog. Ids not listed, 0 among them, get 24007.
int16_t TemplateFor(int16_t dialogId) {
  switch (dialogId) {
    case 24002:
    case 24003:
      return 24008;
    case 24006:
      return 24009;
    case 24011:
      return 24010;
    default:
      return 24007;
  }
}

HINSTANCE ModuleHoldingDialog(int16_t id) {
  const toolbox::LibraryState& state = toolbox::State();
  for (HINSTANCE module : {state.resourceInstance, state.libraryModule, state.processModule})
    if (module != nullptr && FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5) /* RT_DIALOG */))
      return module;
  // When no module has the template a handle is returned all the same. The common dialog then
  // fails to open, and the reply stays not good.
  return state.resourceInstance != nullptr ? state.resourceInstance : GetModuleHandleA(nullptr);
}

enum class DialogKind { kOpen, kSave };

// The common path of the four entry points. It fills the block, runs the dialog modally with
// HookProcedure attached, and turns the chosen path into the reply. A dialogId of 0 means no
// template of the caller's own.
void RunDialog(DialogKind kind, const unsigned char* prompt, XNFileFilterProc fileFilter, int16_t typeCount,
               XNSFTypeList typeList, XNDlgHookProc dialogHook, XNSFReply* reply, int16_t dialogId,
               const unsigned char* suggestedName, bool askFilter) {
  // Set before anything can return, so a refused, failed or cancelled dialog leaves a reply that
  // says no file was chosen.
  reply->good = 0;
  if (gOpenBlock != nullptr) return;
  gIsStandardFile = TRUE;
  HWND owner = gUseFrameAsParent ? MainWindow() : GetActiveWindow();
  // The braces zero the block, and the code counts on it: fields of the structure not set below
  // have to be zero, and listBoxPrevious null.
  auto* block = new (std::nothrow) DialogBlock{};
  if (block == nullptr) {
    gIsStandardFile = FALSE;
    return;
  }
  gOpenBlock = block;
  block->newShell = gHasNewShell != 0;
  block->callerHook = dialogHook;
  block->callerFilter = fileFilter;
  size_t filterLength = 0;
  const char* filterList = FilterListOf(typeList, &filterLength);
  block->filters = toolbox::ReadFilterList(filterList, filterLength);

  OPENFILENAMEA& dialog = block->dialog;
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = owner;
  dialog.hInstance = toolbox::State().resourceInstance;
  dialog.lpfnHook = HookProcedure;
  dialog.lpstrFilter = filterList;
  // typeCount serves as the filter selected at the start, counted from 1: 3 selects the third
  // pair, and 0 or less the first.
  dialog.nFilterIndex = typeCount > 0 ? static_cast<DWORD>(typeCount) : 1;
  // The suggestion is used for saving only; an open dialog starts with an empty name.
  if (kind == DialogKind::kSave) ToWindowsText(suggestedName, block->fileName, sizeof block->fileName);
  dialog.lpstrFile = block->fileName;
  dialog.nMaxFile = sizeof block->fileName;
  dialog.lpstrFileTitle = block->fileTitle;
  dialog.nMaxFileTitle = sizeof block->fileTitle;
  dialog.Flags = kind == DialogKind::kSave
                     ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST
                     : OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
  ToWindowsText(prompt, block->title, sizeof block->title);
  if (block->newShell) {
    // Old-style dialogs do this in WM_INITDIALOG instead. Here the filters must already have been
    // read, as the extension is chosen from them.
    SetDefaultExtension(block, dialog.nFilterIndex);
    // A prompt from the caller takes precedence; without one the title is the string numbered like
    // the dialog.
    if (block->title[0] == '\0' && dialogId != 0) {
      const std::string text = toolbox::LoadResourceString(static_cast<UINT>(dialogId));
      std::strncpy(block->title, text.c_str(), sizeof block->title - 1);
    }
    // This assignment replaces the flags set above, so it has to come before the template and
    // Explorer flags are added.
    if (dialogId == 24003) dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_CREATEPROMPT;
    dialog.Flags |= OFN_ENABLETEMPLATE | OFN_EXPLORER;
    const int16_t templateId = TemplateFor(dialogId);
    dialog.hInstance = ModuleHoldingDialog(templateId);
    dialog.lpTemplateName = MAKEINTRESOURCEA(templateId);
  } else if (dialogId != 0) {
    if (dialogId == 24003) dialog.Flags = (dialog.Flags & ~OFN_FILEMUSTEXIST) | OFN_CREATEPROMPT;
    dialog.Flags |= OFN_ENABLETEMPLATE;
    dialog.hInstance = ModuleHoldingDialog(dialogId);
    dialog.lpTemplateName = MAKEINTRESOURCEA(dialogId);
    block->callerChildTemplate = true;
  }
  // A null title makes the dialog show its standard one.
  dialog.lpstrTitle = block->title[0] != '\0' ? block->title : nullptr;

  if (owner != nullptr) SetPropA(owner, kDialogProperty, block);
  const BOOL chosen = kind == DialogKind::kSave ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  // Removed before the block is deleted, so the owner keeps no pointer to freed memory.
  if (owner != nullptr) RemovePropA(owner, kDialogProperty);

  if (chosen) {
    unsigned char name[256];
    // Falls back on the part of the path from nFileOffset on when the dialog supplied no title.
    ToMacName(block->fileTitle[0] != '\0' ? block->fileTitle : block->fileName + dialog.nFileOffset, name);
    // Checks the final choice, since a name can be typed that the list did not offer. A rejected
    // one only brings up the warning, and good stays 0.
    if (askFilter && fileFilter != nullptr && FileFilterRejects(fileFilter, block->fileTitle)) {
      char caption[MAX_PATH];
      std::strncpy(caption, block->fileTitle, sizeof caption);
      const std::string text = toolbox::LoadResourceString(kRejectedFileString);
      MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONWARNING);
    } else {
      reply->good = 1;
      reply->copy = 0;
      // The length byte is copied along with the characters, so "a.txt" takes 6 bytes.
      std::memcpy(reply->fileName, name, static_cast<size_t>(name[0]) + 1);
      reply->zero = 0;
      reply->version = 1;
      std::string folder = block->fileName;
      const size_t separator = folder.find_last_of("\\/:");
      // The separator is kept: "C:\docs\a.txt" gives "C:\docs\" and "C:a.txt" gives "C:". A name
      // without one gives an empty folder.
      folder.resize(separator == std::string::npos ? 0 : separator + 1);
      std::strncpy(reply->folder, folder.c_str(), sizeof reply->folder - 1);
      reply->folder[sizeof reply->folder - 1] = '\0';
    }
  }
  gIsStandardFile = FALSE;
  // Cleared before the block is deleted, because BlockOf hands this pointer out without further
  // checks.
  gOpenBlock = nullptr;
  delete block;
}

}  // namespace

// The point is not used, as the hook centres the dialog. The flags can turn this into a save
// dialog and ask for the filter to check the chosen file.
void XNSF::SFGetFile(XNPoint, const unsigned char* prompt, XNFileFilterProc fileFilter, int16_t typeCount,
                     XNSFTypeList typeList, XNDlgHookProc dialogHook, XNSFReply* reply, uint16_t flags) {
  RunDialog((flags & kSaveDialog) ? DialogKind::kSave : DialogKind::kOpen, prompt, fileFilter, typeCount, typeList,
            dialogHook, reply, 0, nullptr, (flags & kAskFileFilter) != 0);
}

void XNSF::SFPGetFile(XNPoint, const unsigned char* prompt, XNFileFilterProc fileFilter, int16_t typeCount,
                      XNSFTypeList typeList, XNDlgHookProc dialogHook, XNSFReply* reply, int16_t dialogId, void*,
                      uint16_t flags) {
  RunDialog((flags & kSaveDialog) ? DialogKind::kSave : DialogKind::kOpen, prompt, fileFilter, typeCount, typeList,
            dialogHook, reply, dialogId, nullptr, (flags & kAskFileFilter) != 0);
}

// Passes no file filter, so neither the list nor the chosen name is checked.
void XNSF::SFPutFile(XNPoint, const unsigned char* prompt, const unsigned char* suggestedName, int16_t typeCount,
                     XNSFTypeList typeList, XNDlgHookProc dialogHook, XNSFReply* reply) {
  RunDialog(DialogKind::kSave, prompt, nullptr, typeCount, typeList, dialogHook, reply, 0, suggestedName, false);
}

// The filter given here only thins out an old-style file list; the chosen name is not put to it.
void XNSF::SFPPutFile(XNPoint, const unsigned char* prompt, XNFileFilterProc fileFilter,
                      const unsigned char* suggestedName, int16_t typeCount, XNSFTypeList typeList,
                      XNDlgHookProc dialogHook, XNSFReply* reply, int16_t dialogId, void*) {
  RunDialog(DialogKind::kSave, prompt, fileFilter, typeCount, typeList, dialogHook, reply, dialogId, suggestedName,
            false);
}

// Keeps track of the window while it exists. When the application is activated, the main window is
// raised without being activated, so the focus stays where it is.
void XNSF::SFSetDialogHWND(HWND window, UINT message, BOOL flag) {
  if (message == WM_INITDIALOG) {
    gStandardFileWindow = window;
  } else if (message == WM_DESTROY) {
    gStandardFileWindow = nullptr;
  } else if (message == WM_ACTIVATEAPP && flag) {
    HWND main = MainWindow();
    if (main != nullptr) SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

HWND XNSF::GetHStandardFile() { return gStandardFileWindow; }
void XNSF::SetHStandardFile(HWND window) { gStandardFileWindow = window; }
BOOL XNSF::GetIsStandardFile() { return gIsStandardFile; }
void XNSF::SetIsStandardFile(BOOL flag) { gIsStandardFile = flag; }
BOOL XNSF::GetUseFrameAsParent() { return gUseFrameAsParent; }
// Takes effect at the next dialog: the main window becomes its owner in place of the active
// window.
void XNSF::SetUseFrameAsParent(BOOL flag) { gUseFrameAsParent = flag; }
