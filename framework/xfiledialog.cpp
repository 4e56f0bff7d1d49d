// The application's file dialog. See xfiledialog.h.
#include "xfiledialog.h"

#include <cstring>
#include <string>

#include "file_filters.h"
#include "intl/xintl.h"
#include "wfc.h"
#include "xdialog.h"

// Wraps the system file dialog and turns its result into a Standard File reply. Construction sets
// flags, title and initial name; DoModal adds the template, runs the dialog, asks the caller's
// check, and fills the reply if the file stands. While the dialog is open, its notifications keep
// the default extension in step with the file type and put up the banner, which DoModal destroys
// at the end. Names are converted between the internal and the Windows character set on the way in
// and out.
IMPLEMENT_DYNAMIC(XFileDialog, CFileDialog)

namespace {

// Turns a length-prefixed text into an ordinary string and converts it in place; null gives an
// empty string.
std::string Mapped(const unsigned char* text, int16_t direction) {
  if (text == nullptr) return std::string();
  std::string result(reinterpret_cast<const char*>(text + 1), text[0]);
  if (!result.empty()) XMapText(reinterpret_cast<unsigned char*>(&result[0]), static_cast<int32_t>(result.size()), direction, -1);
  return result;
}

// Writes a length-prefixed copy of at most limit characters, mapped to the
// internal character set.
void ToInternal(const std::string& text, size_t limit, unsigned char* out) {
  // Text beyond the limit is cut off. A length byte holds at most 255, so out needs limit + 1
  // bytes.
  size_t length = text.size() < limit ? text.size() : limit;
  std::memcpy(out + 1, text.data(), length);
  XMapText(out + 1, static_cast<int32_t>(length), kXMapWinToMac, -1);
  out[0] = static_cast<unsigned char>(length);
}

// TRUE for WM_INITDIALOG accepts the default focus; FALSE for the rest leaves them to the dialog's
// default handling.
INT_PTR CALLBACK BannerProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

XFileDialog::XFileDialog(BOOL bOpen, const unsigned char* title, const unsigned char* initialName, int filterIndex,
                         const char* filters, UINT titleAndTemplateID, XNSFReply* reply, XFileCheckProc checkProc,
                         int checkFlag, const unsigned char* banner)
    : CFileDialog(bOpen, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filters), XWndView(this),
      m_titleAndTemplateID(titleAndTemplateID), m_reply(reply), m_checkProc(checkProc), m_checkFlag(checkFlag),
      m_banner(banner != nullptr ? std::string(reinterpret_cast<const char*>(banner + 1), banner[0]).c_str() : "") {
  Setup(bOpen, title, initialName, filterIndex);
}

XFileDialog::XFileDialog(BOOL bOpen, const unsigned char* title, const unsigned char* initialName, int filterIndex,
                         UINT filterListID, UINT titleAndTemplateID, XNSFReply* reply, XFileCheckProc checkProc,
                         int checkFlag, const unsigned char* banner)
    : XFileDialog(bOpen, title, initialName, filterIndex,
                  static_cast<const char*>(GetResourcePtr(MAKEINTRESOURCEA(filterListID), "FILTER_LIST")),
                  titleAndTemplateID, reply, checkProc, checkFlag, banner) {}

void XFileDialog::Setup(BOOL bOpen, const unsigned char* title, const unsigned char* initialName, int filterIndex) {
  // Opening demands an existing file, saving just an existing folder.
  m_ofn.Flags |= bOpen ? OFN_FILEMUSTEXIST : OFN_PATHMUSTEXIST;
  m_ofn.Flags &= ~static_cast<DWORD>(OFN_ENABLESIZING);
  // Filter indexes count from 1, so 0 and negative values select the first filter.
  m_ofn.nFilterIndex = static_cast<DWORD>(filterIndex < 1 ? 1 : filterIndex);
  if (title != nullptr) m_title = Mapped(title, kXMapMacToWin).c_str();
  else m_title.LoadString(m_titleAndTemplateID);
  // The dialog keeps this pointer, so m_title must stay unchanged until DoModal returns. A null
  // title makes the system use its own.
  m_ofn.lpstrTitle = m_title.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_title);
  if (initialName != nullptr) SetFileNameStr(initialName);
}

void XFileDialog::SetFileNameStr(const unsigned char* name) {
  // A name that is too long is cut to fit the buffer, with its terminating zero.
  lstrcpynA(m_szFileName, Mapped(name, kXMapMacToWin).c_str(), sizeof m_szFileName);
}

// Counts the bytes of the zero-separated filter list. "Text", "*.txt" and the closing empty text
// take 5 + 6 + 1 = 12.
size_t XFileDialog::FilterSize() const {
  // Up to and with the empty text that ends the pairs.
  const char* filters = m_ofn.lpstrFilter;
  if (filters == nullptr) return 0;
  size_t size = 0;
  while (filters[size] != '\0') size += std::strlen(filters + size) + 1;
  return size + 1;
}

void XFileDialog::SetDefaultExt(int filterIndex) {
  std::string extension = XDefaultExtForFilter(m_ofn.lpstrFilter, FilterSize(), filterIndex);
  std::memcpy(m_defaultExt, extension.c_str(), extension.size() + 1);
  SetDefExt(m_defaultExt);
}

INT_PTR XFileDialog::DoModal() {
  // Cleared first, so a cancelled dialog or a rejected file leaves the reply marked as not good.
  if (m_reply != nullptr) m_reply->good = 0;
  UINT templateID = m_titleAndTemplateID;
  // PreSetTemplate can replace the id through its reference or refuse the template by returning
  // FALSE. The title was loaded earlier from the original id and does not follow such a change.
  if (PreSetTemplate(templateID) && templateID != 0) {
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.hInstance = AfxFindResourceHandle(MAKEINTRESOURCEA(templateID), RT_DIALOG);
    m_ofn.lpTemplateName = MAKEINTRESOURCEA(templateID);
  }
  m_ofn.lpstrDefExt = m_defaultExt;
  INT_PTR result = CFileDialog::DoModal();
  if (result == IDOK && m_checkProc != nullptr && m_checkFlag != 0) {
    unsigned char name[256];
    ToInternal(m_szFileTitle, 255, name);
    // The check receives a zeroed block in which just the name pointer is set; the name lives in
    // this scope and is gone after the call.
    XNParamBlockRec block{};
    block.ioNamePtr = name;
    if (m_checkProc(&block) != 0) {
      CString text;
      text.LoadString(kXFileRejectedMessage);
      ::MessageBoxA(nullptr, text, m_szFileTitle, MB_ICONEXCLAMATION | MB_TASKMODAL);
      // A veto counts as a cancel, so the reply below is not filled.
      result = IDCANCEL;
    }
  }
  if (result == IDOK && m_reply != nullptr) {
    m_reply->good = 1;
    m_reply->copy = 0;
    // nFileOffset is where the name starts in the full path. For "C:\Docs\a.txt" it is 8, which
    // gives the name "a.txt" and the folder "C:\Docs\".
    ToInternal(m_szFileName + m_ofn.nFileOffset, 250, m_reply->fileName);
    m_reply->zero = 0;     // byte 262
    m_reply->version = 1;  // bytes 270 and 271
    std::string folder(m_szFileName, m_ofn.nFileOffset);
    // The folder is stored with a trailing backslash, added here when the path part lacks one.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    lstrcpynA(m_reply->folder, folder.c_str(), sizeof m_reply->folder);
  }
  if (m_bannerWindow != nullptr) {
    ::DestroyWindow(m_bannerWindow);
    m_bannerWindow = nullptr;
  }
  return result;
}

BOOL XFileDialog::OnInitDialog() {
  OnInitWnd();
  CFileDialog::OnInitDialog();
  // Sets the extension for the initial filter, since no type change has been reported yet.
  SetDefaultExt(static_cast<int>(m_ofn.nFilterIndex));
  return TRUE;
}

void XFileDialog::OnInitDone() {
  CFileDialog::OnInitDone();
  if (!m_banner.IsEmpty()) ShowBanner();
}

void XFileDialog::ShowBanner() {
  HWND explorer = GetExplorerWindow();
  HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(kXFileBannerTemplate), RT_DIALOG);
  m_bannerWindow = ::CreateDialogParamA(module, MAKEINTRESOURCEA(kXFileBannerTemplate), explorer, &BannerProc, 0);
  if (m_bannerWindow == nullptr) return;  // no template: no banner
  ::SetDlgItemTextA(m_bannerWindow, 101, m_banner);
  RECT dialog, banner;
  ::GetWindowRect(explorer, &dialog);
  ::GetWindowRect(m_bannerWindow, &banner);
  int width = banner.right - banner.left, height = banner.bottom - banner.top;
  // Centred on the dialog with a gap of 5 pixels above it. For a dialog from 100 to 500 with its
  // top at 200, a banner of 200 by 40 goes to x = 300 - 100 = 200 and y = 200 - 5 - 40 = 155.
  // Negative positions become 0.
  int x = (dialog.left + dialog.right) / 2 - width / 2, y = dialog.top - 5 - height;
  ::SetWindowPos(m_bannerWindow, HWND_NOTOPMOST, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void XFileDialog::OnTypeChange() {
  int index = static_cast<int>(m_ofn.nFilterIndex);
  SetDefaultExt(index);
  // Called after the extension is updated, so an override can read the new one with GetDefaultExt.
  OnFileTypeChanged(index);
}

BOOL XFileDialog::OnFileNameOK() {
  // TRUE keeps the dialog open. A failed data exchange therefore sends the user back to the
  // dialog's fields.
  if (CFileDialog::OnFileNameOK()) return TRUE;
  return UpdateData(TRUE) ? FALSE : TRUE;
}

BOOL XFileDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DESTROY || message == WM_KILLFOCUS) XCancelComposition(m_hWnd);
  return CFileDialog::OnWndMsg(message, wParam, lParam, pResult);
}
