// Rows, cells and attributes of a list: adding and deleting rows, reading and
// replacing cell texts, attribute codes, marks, check states, the selection
// and the column formats of multi-column lists. Platform-free; the window
// side (drawing, scroll bars) reaches these through list_surface.h.
//
// Every public operation takes the list handle first and does nothing (false,
// -1 or 0) for a null list. While an operation runs the list is the current
// list; the handle's lock state is put back as the caller had it on return.
#pragma once
#include <cstdint>
#include "list_record.h"

// A list record with no window: header filled with the starting values (flags
// as given, behaviour words 1, 5 and 3, drawing enabled, selection -1, check
// bitmap 1540 with 2 states), empty cell data. Null when memory is short.
LMList LMAllocateList(uint32_t flags, uint32_t ticks);
// Frees the cell data, column format and the record; clears the caller's handle.
void LMFreeList(LMList* list);

// The list the running operation works on (null between operations).
LMList LMCurrentList();

bool LMAddRows(LMList list, int32_t position, int32_t count);
void LMDeleteRows(LMList list, int32_t position, int32_t count);
bool LMGetCell(LMList list, int32_t row, unsigned char* pascalBuffer);
// False (and nothing changed) when ignored or when the longer text would pass
// the cell-data limit.
bool LMSetCell(LMList list, int32_t row, const unsigned char* pascalText);
int32_t LMGetCellFlag(LMList list, int32_t row, int16_t code);
bool LMSetCellFlag(LMList list, int32_t row, int16_t code, int32_t value);
bool LMGetSelection(LMList list, int32_t* row);
void LMSetColumnFormat(LMList list, const unsigned char* pascalFormat);
void LMSetCheckStates(LMList list, int16_t checkBitmap, int16_t states);

// Whether a row may show as selected: false for an unselectable row, or a
// dimmed row in a dimmable list (stored lists only).
bool LMIsRowHighlightable(LMList list, int32_t row);
// The user's cycling of a check state: state + 1, 0 after the last state.
// False when the row's check box is disabled.
bool LMCycleCheckState(LMList list, int32_t row);
// Exchanges the whole cells (attribute byte, mark and text) of two rows.
bool LMExchangeCells(LMList list, int32_t rowA, int32_t rowB);
// The raw bytes of a row's cell (length byte first) and its total size.
const unsigned char* LMCellBytes(LMList list, int32_t row);
// The whole cell data size.
int32_t LMCellDataSize(LMList list);

// Column formats and multi-column cell texts (Pascal strings).
void LMAppendTextColumn(const unsigned char* format, bool rightAligned, int16_t x, int16_t width,
                        unsigned char* result);
void LMAppendIconColumn(const unsigned char* format, int16_t bitmap, uint8_t state, int16_t x,
                        unsigned char* result);
void LMAppendCellText(unsigned char* cellText, const unsigned char* piece);
void LMAppendCellIcon(unsigned char* cellText, int16_t bitmap, uint8_t state);

struct LMColumn {
  bool icon;
  bool rightAligned;
  int16_t x;
  int16_t width;   // text columns
  int16_t bitmap;  // icon columns
  uint8_t state;
};
// The columns of a format; answers their count (at most maxColumns).
int LMParseColumnFormat(const unsigned char* format, LMColumn* columns, int maxColumns);
// The text piece of a 1-based column of a multi-column cell text (empty for
// an icon column or a column past the cell's pieces).
void LMGetColumnPiece(const unsigned char* format, const unsigned char* cellText, int column,
                      unsigned char* piece);
// What one column of a multi-column row draws: a text column its piece of
// the cell (empty past the cell's pieces), an icon column the cell's icon
// piece there or else the column's own bitmap and state.
struct LMDrawnColumn {
  LMColumn column;
  unsigned char text[256];
};
// The columns of the format with what each draws of the cell text; answers
// their count (at most maxColumns).
int LMRowColumns(const unsigned char* format, const unsigned char* cellText, LMDrawnColumn* drawn, int maxColumns);
// The row's text as type-ahead and row access see it: the cell, or its
// search column's piece in a multi-column list with a search column.
bool LMGetStoredRowText(LMList list, int32_t row, unsigned char* text);

// Faces a style callback gives a styled row (bits of the record's face).
enum : int16_t { kLMFaceBold = 0x1, kLMFaceItalic = 0x2 };
// Ready-made style callbacks: a styled row's text drawn bold or italic.
void LMStyleBold(LMList list, int32_t row);
void LMStyleItalic(LMList list, int32_t row);

// A list with a source (the `source` field) reads its rows through the
// source library, which installs these hooks when it attaches a source.
struct LMSourceHooks {
  bool (*rowText)(LMList list, int32_t row, unsigned char* text);
  void (*dispose)(LMList list);
  bool (*rowPieces)(LMList list, int32_t row, unsigned char* text);
};
void LMSetSourceHooks(const LMSourceHooks* hooks);
// The row's text as drawing and type-ahead show it: the source's text when
// the list has a source, else LMGetStoredRowText.
bool LMGetShownRowText(LMList list, int32_t row, unsigned char* text);
// The row's whole text as a multi-column row draws it (all its pieces): the
// source's pieces when the list has a source, else the stored cell.
bool LMGetShownRowPieces(LMList list, int32_t row, unsigned char* text);
