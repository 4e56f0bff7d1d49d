// The native dialog manager: dialogs built from templates of the resource
// library, opened hidden, shown, polled by their caller for the item the user
// hit, and closed last-in first-out. The newest dialog is the front dialog,
// the only one that takes input; the ones below it, the main window and the
// auxiliary window are disabled while it is up.
//
// Items are the dialog's controls, numbered by control id; their types come
// from the first character of their template texts (item_types.h). Titles
// and texts carry the parameter-text markers "^0" to "^3" (param_texts.h).
#pragma once
#include <windows.h>
#include <cstdint>
#include "list_record.h"

constexpr int16_t kNoItemHit = 17229;

// Open flags.
enum : uint16_t {
  kDialogBusy = 0x0001,
  kDialogKeepTop = 0x0008,
  kDialogRefreshTexts = 0x0020,
  kDialogFirstChildDefault = 0x0200,
  kDialogCountsModal = 0x0400,
  kDialogOnlyWhenActive = 0x0800,
};

// What the manager needs of the rest of the program. The main window is
// disabled while native dialogs are up; the standard file dialog, while it
// runs, owns new dialogs and makes closing hide before destroying; script
// and import states only answer IsModalStateActive.
struct NativeDialogHost {
  HWND mainWindow = nullptr;
  HWND standardFileDialog = nullptr;  // set by the toolbox's file dialog while it is up
  bool scriptRunning = false;
  bool importFilterCall = false;
  bool mfcModalRun = false;
  HWND tabOrderWindow = nullptr;
  void (*standardFileUsesMainFrame)(bool uses) = nullptr;
  void (*pushPortStack)() = nullptr;
  void (*popPortStack)() = nullptr;
  // Gives back the paints put off while a script ran: with a dialog up they
  // may run, so the windows behind it are drawn.
  void (*givePutOffPaints)() = nullptr;
};
NativeDialogHost& NativeDialogHostSeams();

bool InitNativeDialogs();
void DisposeNativeDialogs();

HWND OpenNativeDialog(int16_t templateId, uint16_t flags);
HWND OpenNativeDialogShown(int16_t templateId, uint16_t flags);
void ShowNativeDialog(HWND dialog);
bool PollNativeDialog(HWND dialog, int16_t* item);
void ModalNativeDialog(HWND dialog, int16_t* item);
void CloseNativeDialog(HWND* dialog);
void CloseNativeDialogWindow(HWND dialog);
void SetNativeDialogDefaultItem(int16_t defaultItem, int16_t cancelItem);
HWND GetFrontNativeDialog();
void SetDialogHideOnClose(HWND window);
HWND GetDialogHideOnClose();
void SetNativeDialogAppActive(bool active);
int16_t GetNativeDialogCancelItem(HWND dialog);

void EnterModalDepth();
void LeaveModalDepth();
int32_t GetModalDepth();
void SetModalDepth(int32_t depth);
int32_t GetModalCounter();
void RaiseModalCounter();
void LowerModalCounter();
bool IsNativeModalActive();
bool IsAnyModalActive();
bool IsModalStateActive();
bool NativeDialogHitTest(POINT point, LRESULT* answer);

// Parameter texts of dialogs.
void SetNativeDialogParamTexts(const unsigned char* text0, const unsigned char* text1,
                               const unsigned char* text2, const unsigned char* text3);
void RefreshNativeDialogTexts(HWND dialog);
void SubstituteParamTexts(HWND dialog, unsigned char* pascalText);

// Items.
int16_t GetNativeDialogItem(HWND dialog, int16_t item, HWND* window, RECT* rect);
void GetNativeDialogItemRect(HWND dialog, int16_t item, RECT* rect);
void GetNativeDialogItemText(int16_t item, unsigned char* pascalText);
void SetNativeDialogItemText(int16_t item, const unsigned char* pascalText);
void SetNativeDialogItemWindowText(HWND itemWindow, const unsigned char* pascalText);
void SelectNativeDialogItemText(HWND dialog, int16_t item, int32_t first, int32_t last);
bool IsNativeDialogButtonEnabled(int16_t item);
void HideNativeDialogItem(HWND dialog, int16_t item);
void AddDialogListItem(int16_t item, LMList list);
struct DialogFontRecord {
  int16_t font;   // font number (the manager's own face table)
  int16_t style;  // 0x0100 bold, 0x0200 italic, 0x0400 underline
  int16_t size;   // points
};
void SetDialogTextStyle(int16_t item, const DialogFontRecord& font, int16_t justification);
void SetDialogIcon(int16_t item, int16_t iconKind);

// Progress bars.
void AddDialogProgressBar(HWND dialog, int16_t item, int32_t first, int32_t second);
void SetDialogProgressRange(HWND dialog, int16_t item, int32_t value, int32_t first, int32_t second);
void AdvanceDialogProgress(HWND dialog, int16_t item, int32_t step);

// The list window procedure handed to the list class's registration.
LRESULT CALLBACK NativeListWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
constexpr const char* kNativeListClassName = "QV3DlogList";
