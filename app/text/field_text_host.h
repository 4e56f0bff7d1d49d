// What the field text bridge, the undo state and the clipboard commands ask
// of the rest of the program: the active field (which text record is being
// edited, in which window, of which kind), the document's font table and
// zoom, alerts, the key timer, the text ruler and the clipboard. The program
// implements it over its windows and the toolbox; browse and layout mode
// report their active field through `Active`; tests implement it in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "doc_record.h"
#include "port_scaling.h"
#include "text_format.h"

class QTERecord;
class XScrapPort;

namespace tabulo::fieldtext {

// The active field as its owner keeps it.
struct ActiveText {
  shell::DocRecord* doc = nullptr;  // the window whose text is active
  QTERecord* record = nullptr;      // the editing record when text is active
  // Editing kind: 0 none, 1 text, 2 an object (container) in a field, 3 and
  // 4 other text (dialog-like text that selects all before a copy).
  uint8_t editingKind = 0;
  // Text kind: 1 a field in browse or find mode, 2 a text object of layout
  // mode.
  uint8_t textKind = 0;
  // State bits: 0x01 read-only, 0x10 takes no returns, 0x20 takes no text
  // formats.
  uint8_t stateBits = 0;
  // The field's own format (its font, size, style, colour), compared with
  // copied styles; none for text that has no field.
  const shell::TextFormat* fieldFormat = nullptr;
};

enum ActiveStateBit : uint8_t { kActiveReadOnly = 0x01, kActiveNoReturns = 0x10, kActiveNoFormats = 0x20 };

class FieldTextHost {
 public:
  virtual ~FieldTextHost() = default;
  virtual ActiveText Active() = 0;
  // The window's screen scale (zoom, resolution step).
  virtual shell::ScreenScale Scale(shell::DocRecord* doc) = 0;
  // Document font index <-> system font number; DocFontIndex enters a
  // missing font in the document's table.
  virtual int16_t SystemFont(shell::DocRecord* doc, int16_t index) = 0;
  virtual int16_t DocFontIndex(shell::DocRecord* doc, int16_t systemFont) = 0;
  virtual void ShowErrorAlert(int16_t code) = 0;
  virtual void Beep() {}
  virtual void FlushKeyEvents() {}
  // The main window's 500 ms timer 1, stopped around each key.
  virtual void SetKeyTimer(bool running) {}
  virtual void FlagTextRuler() {}
  // The document's spelling setting turns checking as one types off.
  virtual bool CheckAsYouTypeOff(shell::DocRecord* doc) { return true; }
  // The font's ascent and ascent + descent + leading in the current port.
  virtual void MeasureFont(int16_t systemFont, int16_t size, uint16_t face, int16_t* ascent, int16_t* lineHeight) {
    *ascent = static_cast<int16_t>(size * 4 / 5);
    *lineHeight = static_cast<int16_t>(size + size / 6);
  }
  // The mouse in the active window's coordinates and whether Alt is held,
  // while the user selects text by dragging; false when unknown.
  virtual bool MouseState(int16_t* h, int16_t* v, bool* alt) { return false; }
  // Each round of such a drag, with that mouse: the window may scroll
  // toward it while it is beyond the window's content.
  virtual void SelectionDragged(shell::DocRecord* doc, int16_t h, int16_t v) {}
  // The highlight colour (red in the lowest byte) and kind (the engine's
  // pattern codes: 1 white, 2 black, others a pattern of the list) behind
  // text being edited.
  virtual void HighlightColour(uint32_t* rgb, int16_t* kind) {
    *rgb = 0xFFFFFF;
    *kind = 1;
  }
  // The clipboard (the toolbox's scrap).
  virtual XScrapPort* Scrap() = 0;
  // The title of the window, named by the object descriptor of a copy.
  virtual std::string WindowTitle(shell::DocRecord* doc) { return {}; }
  // Non-text undo (containers, layout objects) belongs to browse and layout
  // mode: released and reset with the text buffers.
  virtual void ReleaseUndoItems(shell::DocRecord* doc) {}
  // How far a growing field's text may reach below the top of the window's
  // content: what the window can still scroll (in a portal row, the
  // portal's remaining range); -1 when nothing limits it.
  virtual int32_t FieldGrowthRoom(shell::DocRecord* doc, int32_t* contentTop) { return -1; }
  // A text object of layout mode growing below the layout's bottom to
  // proposedBottom: whether the layout was enlarged for it (asked first).
  virtual bool EnlargeLayoutForText(shell::DocRecord* doc, int32_t proposedBottom) { return false; }
  // The engine's request to the field's controls (pop-up lists, check boxes).
  virtual void FieldControl(shell::DocRecord* doc, int32_t code, int32_t maximum, int32_t value, int32_t point,
                            int32_t state) {}
  // Scrolls the window so that the box (of the text's line) is in view.
  virtual void ScrollIntoView(shell::DocRecord* doc, const shell::XNRect& box) {}
};

}  // namespace tabulo::fieldtext
