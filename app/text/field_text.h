// The bridge between fields and the styled text engine. Text of fields
// (browse and find mode) and text objects (layout mode) is edited and drawn
// by engine records; this bridge starts and stops the engine, owns its two
// shared records (the editing record for the active text, with every
// callback; the drawing record for text that is only drawn), loads a field's
// text with its format into a record and takes it back out, converts style
// runs between the stored form (document font indexes, point sizes) and the
// engine's form (system font numbers, sizes on the screen under zoom),
// applies the current text format, reads the format of a selection, and
// passes keys and clicks with their undo steps.
//
// How browse mode uses it:
//   1. `StartTextEngine(host)` once; `EditingRecord()` is the record to edit.
//   2. To make a field active: `LoadFieldValueText(EditingRecord(), doc,
//      value, format, rect, flags)` with the field's stored text, then report
//      the record through `FieldTextHost::Active` (editing kind 1, text kind
//      1) and call `ResetUndoState` (undo_state.h) for the window.
//   3. Keys: `KeyFieldText(key, modifiers)`; clicks: `ClickFieldText`.
//   4. To commit: `StoreFieldText(EditingRecord(), doc, &format)` gives the
//      text with its styles in the stored form.
//   5. Drawing a field that is not active: `LoadFieldValueText(
//      DrawingRecord(), ...)` and the engine's QTEDraw.
//   6. Edit menu: clipboard_commands.h, UndoCommand in undo_state.h; Format
//      menus: text_format_commands.h; drops of text: text_drop.h.
#pragma once
#include <cstdint>
#include <vector>

#include "field_text_host.h"
#include "qte.h"
#include "text_format.h"

namespace tabulo::fieldtext {

// A field's text as stored: bytes in the stored character set, a style scrap
// (machine order) whose fonts are document font indexes and sizes points,
// and a paragraph scrap. Empty scraps: the field's own format throughout.
struct FieldText {
  std::vector<uint8_t> text;
  std::vector<uint8_t> styleScrap;
  std::vector<uint8_t> paraScrap;
  // What StoreFieldText found to differ from the format (ConvertFieldStyles'
  // answer): the value's style descriptor.
  uint16_t styleInfo = 0;
};

constexpr int32_t kFieldTextLimit = 25000;  // what the engine is started with
constexpr int16_t kFieldLineWidthPoints = 8000;
constexpr int16_t kWideLineWidth = 32760;

// Starts the engine and makes the two records off screen; false when the
// engine could not start. The host lives until StopTextEngine.
bool StartTextEngine(FieldTextHost* host);
void StopTextEngine();
QTERecord* EditingRecord();
QTERecord* DrawingRecord();
FieldTextHost* Host();
// The last error the engine reported through either record.
int16_t LastTextEngineError();

// The width of a field's lines on the screen: 8000 points scaled, or 32760
// when that is below 8000 points.
int16_t FieldLineWidth(const shell::ScreenScale& scale);

// Loads the text into the record with the format and lays it out. `flags`
// are the engine's expand options. The style runs of `value` must already
// be in the engine's form (see ZoomTextStyles and ConvertStyleFonts), as
// LoadFieldValueText does.
void LayoutFieldText(QTERecord* record, shell::DocRecord* doc, const FieldText& value,
                     const shell::TextFormat& format, const shell::XNRect& rect, uint16_t flags);
// The same from the stored form.
void LoadFieldValueText(QTERecord* record, shell::DocRecord* doc, FieldText value, const shell::TextFormat& format,
                        const shell::XNRect& rect, uint16_t flags);
// The record's text with its styles in the stored form. A field whose text
// is in one style gives that style to the format instead (no style scrap).
FieldText StoreFieldText(QTERecord* record, shell::DocRecord* doc, shell::TextFormat* format);

// Scales every run's size (and the paragraph scrap's lengths) to or from the
// screen; nothing at zoom 100 without the resolution step. False for a
// damaged scrap.
bool ZoomTextStyles(shell::DocRecord* doc, std::vector<uint8_t>* styleScrap, std::vector<uint8_t>* paraScrap,
                    bool toScreen);
// Fonts of the runs to system font numbers (toSystem) or document indexes;
// with clearFace the extended styles (low face byte) are cleared.
bool ConvertStyleFonts(shell::DocRecord* doc, std::vector<uint8_t>* styleScrap, bool toSystem, bool clearFace);
// Which attributes of the runs differ from the format: low byte 0x1 font,
// 0x2 face, 0x4 size, 0x8 colour (runs in the engine's form); high byte
// 0x7F / 0x80 for paragraph differences from `fieldPara` (0xFF without one).
// Storing a single run sets the format from it instead (low byte 0).
uint16_t ConvertFieldStyles(shell::DocRecord* doc, const std::vector<uint8_t>& styleScrap,
                            const std::vector<uint8_t>& paraScrap, shell::TextFormat* format,
                            const XParaStyle* fieldPara, bool toStorage);

// Applies a code of the current text format (12 font ... 25 whole format)
// to the record's selection.
void SetFieldTextFormat(shell::DocRecord* doc, QTERecord* record, uint16_t code);
// Reads the selection's format into the state (font, style, size, colour,
// justification, spacing and their mixed bits).
void ReadSelectionFormat(shell::DocRecord* doc, QTERecord* record, shell::TextFormatState* state);
// The height of a line of the format: its line height for single spacing,
// twice it for double, else as the paragraph's spacing makes it; at least 1.
int16_t GetLineSpacing(const shell::TextFormat& format, const XParaStyle& paragraph);
// The port's text style for the format: measures its ascent and line height.
void SetPortTextStyle(shell::DocRecord* doc, shell::TextFormat* format);

// Keys of the active text: `key` holds the key code in its high byte and
// the character in its low byte; modifiers are the engine's.
void KeyFieldText(uint16_t key, uint16_t modifiers);
void ClickFieldText(QTEPoint point, uint16_t modifiers);
// Continues a typing run as one undo step or starts a new one.
void SetTypingUndoKind(uint8_t kind);
// Ends the typing run: the next key starts a new undo step (after a click,
// an Undo, or new text loaded).
void BreakTypingRun();
// While a selection is dragged beyond the view: the vertical scroll of one
// step (positive scrolls the text down to show what is above): 2 pixels, 10
// from 16 pixels away, doubled with Alt; 0 inside the view.
int16_t SelectionScrollStep(int16_t mouseV, int16_t viewTop, int16_t viewBottom, bool alt);
// Whether a field's text may grow down to proposedBottom: its extent below
// the content's top is at most the room the window can still scroll, and
// never more than 32000 pixels; room -1 leaves it unlimited.
bool FieldMayGrowTo(int32_t proposedBottom, int32_t contentTop, int32_t room);
// Deletes the selection of the record with drawing suspended.
void DeleteFieldSelection(QTERecord* record);

// Whether a text colour (red in the lowest byte) is light: r/16 + r/4 + g/2
// + b/8 of its 16-bit channels reaches 0x7700.
bool IsLightTextColour(uint32_t rgb);
// Gives the record the colour and kind behind its text from the host's
// highlight, so that light text on white is shown on dark grey instead, and
// its frame: 2 for the active field, 1 for layout text, 0 with noHilite.
// Drawing while editing is drawNow for the call.
void SetFieldTextColors(QTERecord* record, const shell::TextFormat* format, bool noHilite, bool drawNow);

}  // namespace tabulo::fieldtext
