// The native dialog manager's records and state, shared by the manager, its
// items and its progress bars. Private to the manager's folder.
#pragma once
#include <windows.h>
#include <cstdint>
#include "core/xcore.h"
#include "list_record.h"
#include "native_dialogs.h"
#include "param_texts.h"
#include "progress_bounds.h"

// An item record: one per item that carries a list, a text style, a
// progress bar or an alert icon; the dialog's records form a list, newest first.
enum : uint8_t { kItemRecordList = 1, kItemRecordTextStyle = 2, kItemRecordProgress = 4, kItemRecordIcon = 9 };
struct ItemRecord {
  XHandle next;
  int16_t item;
  uint16_t flags;  // 0x0001 enabled
  uint8_t kind;
  union {
    struct {
      LMList list;
      LMRect handleColumn;
      LMRect checkColumn;
    } list;
    struct {
      DialogFontRecord font;
      int16_t justification;
    } textStyle;
    struct {
      ProgressBounds bounds;
      HWND control;
    } progress;
    struct {
      int16_t iconKind;
    } icon;
  };
};

struct NativeDialogRecord {
  HWND previousFront;
  void* savedPort;
  HWND previousFocus;
  XHandle itemList;
  int16_t cancelItem;
  uint16_t flags;
  DialogParamTexts paramTexts;
};

struct DialogManagerState {
  HWND frontDialog = nullptr;
  int32_t modalDepth = 0;
  int32_t modalCounter = 0;
  bool applicationActive = true;
  bool raisePendingActive = false;
  bool raisePendingInactive = false;
  bool returnPressed = false;
  bool escapePressed = false;
  int16_t itemHit = 0;
  bool updatePending = false;
  HWND auxiliaryWindow = nullptr;
  ATOM itemTypeAtom = 0;
  ATOM visibleAtom = 0;
  ATOM itemEnableAtom = 0;
  HFONT dialogFont = nullptr;
  HFONT plainDialogFont = nullptr;
  int checkBoxMargin = 22;
  XHandle stack = nullptr;  // pairs (record, window)
  int16_t stackCount = 0;
  bool initialised = false;
};
DialogManagerState& DialogState();

struct DialogStackPair {
  XHandle record;
  HWND dialog;
};

NativeDialogRecord* FindDialogRecord(HWND dialog);
ItemRecord* FindItemRecord(HWND dialog, int16_t item, uint8_t kind);
// Adds a record of the kind to the dialog's list (newest first); null when
// memory is short.
ItemRecord* AttachItemRecord(HWND dialog, int16_t item, uint8_t kind);
void DisposeItemRecords(HWND dialog);

int16_t ItemTypeOf(HWND itemWindow);
void SetItemType(HWND itemWindow, int16_t type);
bool IsDialogVisible(HWND dialog);
bool IsItemParked(HWND itemWindow);
// Parks an item 8,000 pixels to the right, disabled (marked "ItemEnable").
void HideItemWindow(HWND dialog, HWND itemWindow);

// Items at open: types from texts, recreated buttons and statics, cancel item.
void PrepareDialogItems(HWND dialog, NativeDialogRecord* record);
bool RegisterNativeDialogClasses();
void UnregisterNativeDialogClasses();
void DrawDialogDecorations(HWND dialog, HDC dc);
void MakeDefaultButton(HWND dialog, int16_t item);
// Texts in the Windows set, markers replaced with the dialog's texts.
void SubstituteWindowsText(HWND dialog, char* text, int capacity);
void DrawProgressItem(HWND dialog, ItemRecord* record, HDC dc);
