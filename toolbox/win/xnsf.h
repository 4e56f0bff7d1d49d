// XNSF: the Macintosh Standard File calls over the Windows common file
// dialogs. The Macintosh arguments are put to Windows use: the type count is
// the initial filter (from 1; 0 means 1), the type list is the filter list
// (a filter string when the value is above 0xFFFF, else the number of a
// "FILTER_LIST" resource), the file filter is asked about file names, and
// the dialog hook sees the dialog's messages first.
//
// With the new shell the dialogs are Explorer-style with the library's child
// templates (24007 to 24010, chosen by the caller's dialog id); otherwise
// they are old-style dialogs, with the caller's template when a dialog id is
// given. At most one dialog runs at a time: a second call returns at once
// with good = 0.
//
// The result is a reply record: the chosen name in Macintosh characters and
// its folder in Windows characters. The foundation library's file dialog
// fills the same record.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "qd_types.h"

#pragma pack(push, 1)
struct XNSFReply {
  uint8_t good;                 // 1 when a file was chosen
  uint8_t copy;                 // 0
  uint32_t fileType;            // not written
  unsigned char fileName[256];  // length-prefixed, without folder, Macintosh characters
  uint8_t zero;                 // 0
  uint8_t unused[7];            // not written
  int16_t version;              // 1
  char folder[260];             // with its trailing backslash, Windows characters
};
#pragma pack(pop)
static_assert(sizeof(XNSFReply) == 532 && offsetof(XNSFReply, fileName) == 6 && offsetof(XNSFReply, zero) == 262 &&
                  offsetof(XNSFReply, version) == 270 && offsetof(XNSFReply, folder) == 272,
              "the reply record keeps its stored layout");

// The parameter block a file filter or a file dialog's check callback
// receives: only the name pointer is set, to a length-prefixed file name in
// Macintosh characters. The fields before it are never read; the pointer
// follows them at its natural alignment.
struct XNParamBlockRec {
  uint8_t reserved[6];
  unsigned char* ioNamePtr;
};

// Non-zero rejects the file.
using XNFileFilterProc = uint8_t (*)(XNParamBlockRec* parameters);
// Called like a dialog procedure; non-zero when it handled the message.
using XNDlgHookProc = UINT_PTR(CALLBACK*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The filter list: a filter string, or a "FILTER_LIST" resource number.
using XNSFTypeList = const char*;

class XNSF {
 public:
  // Flags of SFGetFile and SFPGetFile.
  static constexpr uint16_t kSaveDialog = 1;
  static constexpr uint16_t kAskFileFilter = 2;

  static void SFGetFile(XNPoint where, const unsigned char* prompt, XNFileFilterProc fileFilter, int16_t typeCount,
                        XNSFTypeList typeList, XNDlgHookProc dialogHook, XNSFReply* reply, uint16_t flags);
  static void SFPGetFile(XNPoint where, const unsigned char* prompt, XNFileFilterProc fileFilter, int16_t typeCount,
                         XNSFTypeList typeList, XNDlgHookProc dialogHook, XNSFReply* reply, int16_t dialogId,
                         void* modalFilter, uint16_t flags);
  static void SFPutFile(XNPoint where, const unsigned char* prompt, const unsigned char* suggestedName,
                        int16_t typeCount, XNSFTypeList typeList, XNDlgHookProc dialogHook, XNSFReply* reply);
  static void SFPPutFile(XNPoint where, const unsigned char* prompt, XNFileFilterProc fileFilter,
                         const unsigned char* suggestedName, int16_t typeCount, XNSFTypeList typeList,
                         XNDlgHookProc dialogHook, XNSFReply* reply, int16_t dialogId, void* modalFilter);

  // For WM_INITDIALOG remembers the window, for WM_DESTROY forgets it; for
  // WM_ACTIVATEAPP with a true flag puts the main window on top (without
  // moving, sizing or activating it).
  static void SFSetDialogHWND(HWND window, UINT message, BOOL flag);
  static HWND GetHStandardFile();
  static void SetHStandardFile(HWND window);
  static BOOL GetIsStandardFile();
  static void SetIsStandardFile(BOOL flag);
  static BOOL GetUseFrameAsParent();
  static void SetUseFrameAsParent(BOOL flag);
};
