// The list manager's list: one relocatable handle holding the header below
// followed by one signed 16-bit offset per row into the cell data.
//
// Cell data is a second handle with the cells of all rows back to back. A cell
// is: length byte L; attribute byte; a 4-byte mark (machine byte order) when
// attribute bit 0x08 is set; the text. L counts the attribute byte, the mark
// and the text. Because offsets are 16-bit, all cells of one list stay within
// 32,767 bytes: an add or a longer text that would pass that fails and leaves
// the list as it was.
//
// Window-side fields (owner, port, scroll bars) are opaque pointers here; the
// list window of the Windows build fills them. The port field holds the
// list's drawing surface (list_surface.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/xcore.h"

struct LMRect {
  int16_t top, left, bottom, right;
};

struct LMListRecord;
using LMList = LMListRecord**;

using LMRowDrawer = void (*)(LMList list, int32_t row, const LMRect* content, bool highlighted);
using LMScrollNotifier = void (*)(int32_t rowDelta);
using LMIndentCallback = int16_t (*)(LMList list, int32_t row);
using LMStyleCallback = void (*)(LMList list, int32_t row);

// List flags.
enum : uint32_t {
  kLMHandles = 0x2,
  kLMCheckBoxes = 0x4,
  kLMDimmable = 0x8,
  kLMLockedHandles = 0x10,
  kLMDragExchanges = 0x40,
  kLMKeyCells = 0x80,
  kLMStoredRows = 0x100,
  kLMCatalogSource = 0x200,
  kLMMultiColumn = 0x400,
  kLMIconList = 0x800,
  kLMKeepMarks = 0x1000,
  kLMLeadingColumnsOnly = 0x2000,
  kLMSeparators = 0x4000,
  kLMDivider = 0x10000,
  kLMPopUpValueList = 0x40000,
};

// Attribute codes and their bits in the attribute byte.
enum : int16_t {
  kLMCodeCheckState = 2,
  kLMCodeDimmed = 3,
  kLMCodeLocked = 4,
  kLMCodeCheckDisabled = 5,
  kLMCodeMark = 12,
  kLMCodeStyled = 15,
  kLMCodeUnselectable = 17,
};
enum : uint8_t {
  kLMAttrCheckMask = 0x03,
  kLMAttrUnselectable = 0x04,
  kLMAttrMark = 0x08,
  kLMAttrCheckDisabled = 0x10,
  kLMAttrLocked = 0x20,
  kLMAttrDimmed = 0x40,
  kLMAttrStyled = 0x80,
};

// What the last mouse or keyboard handling did (LMLastAction).
enum : uint8_t {
  kLMActionNone = 0,
  kLMActionScrollBar = 1,
  kLMActionCheck = 2,
  kLMActionMove = 3,
  kLMActionClick = 4,
};

constexpr int32_t kLMMaxCellBytes = 32767;

struct LMListRecord {
  uint32_t lastActionTime;
  uint32_t flags;
  uint32_t selectionBehaviour;   // 0x1 click selects, 0x2 handle column spans row, 0x4 check column spans row
  uint32_t checkClickBehaviour;  // 0x1 a check click also selects, 0x4 the user may change checks
  uint32_t handleClickBehaviour; // 0x1 a handle click also selects
  uint8_t drawingEnabled;
  uint8_t sorted;
  uint8_t changedByUser;
  uint8_t scrollBarFlags;        // 0x2 horizontal bar, 0x4 vertical bar shown
  LMRect contentRect;
  void* ownerWindow;
  void* port;
  int32_t focusRow;
  int16_t itemId;
  int16_t font, size, face;
  int16_t defaultItem;
  int16_t deleteItem;
  int16_t searchColumn;
  int16_t rowHeight;
  int16_t visibleRows;
  int32_t selection;
  int32_t rowCount;
  int16_t checkBitmap;
  int16_t checkStates;
  LMRowDrawer rowDrawer;
  LMScrollNotifier scrollNotifier;
  LMIndentCallback indentCallback;
  LMStyleCallback styleCallback;
  void* verticalScrollBar;
  void* horizontalScrollBar;
  XHandle columnFormat;
  XHandle iconTable;
  XHandle source;
  uint32_t reserved;
  XHandle cellData;
  int16_t offsets[1];
};

constexpr XSize kLMHeaderSize = static_cast<XSize>(offsetof(LMListRecord, offsets));

extern uint8_t LMLastAction;
