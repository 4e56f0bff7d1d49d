// What layout mode's format dialog launchers share: the formats a dialog
// starts from (the current formats, the topmost selected field's number,
// date and time formats and character style over them), the text format
// dialog run on the values' character style from a data format dialog, and
// the codes applied once the dialog has ended.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "doc_record.h"
#include "format_launch.h"
#include "new_objects.h"
#include "text_format.h"
#include "text_format_dialog.h"

class XMenu;

namespace tabulo::app {

layout::DefaultFormats FormatsForDialog(shell::DocRecord* doc);

// The text format dialog (no Paragraph button) on `style`, its sample the
// values as `formatted` gives them; true on OK.
bool RunValuesTextFormat(shell::DocRecord* doc, layout::TextCharStyle* style, const FormattedSample& formatted);

// The codes of `dialog` applied with `formats` as the current formats; 1
// when something was applied.
int32_t ApplyDialogResult(shell::DocRecord* doc, layout::formats::FormatDialog dialog, bool accepted,
                          bool textChanged, const layout::DefaultFormats& formats);

// Whether a format dialog may run on the window: layout mode and a layout
// that may be edited.
bool MayRunFormatDialog(shell::DocRecord* doc);
// Traces a dialog's end ("<name> result <n>", -1 when it could not be made).
void LogDialogResult(const char* name, int result);

// A data format dialog's command: `Dialog` (constructed on the window and
// the formats, with Built, DoModal, Formats and TextChanged) run on the
// formats for the dialog, then its codes applied.
template <class Dialog>
int32_t RunDataFormatCommand(shell::DocRecord* doc, layout::formats::FormatDialog kind, const char* name) {
  if (!MayRunFormatDialog(doc)) return 0;
  Dialog dialog(doc, FormatsForDialog(doc));
  if (!dialog.Built()) {
    LogDialogResult(name, -1);
    return 0;
  }
  const int result = int(dialog.DoModal());
  LogDialogResult(name, result);
  return ApplyDialogResult(doc, kind, result == IDOK, dialog.TextChanged(), dialog.Formats());
}

// The character style of the values as the samples draw it.
shell::TextFormat SampleTextFormat(const layout::TextCharStyle& style);
// The font, size, style word, paragraph flags and colour of a text format
// over a character style (its measures stay).
void TakeTextFormat(const shell::TextFormat& format, layout::TextCharStyle* style);

// Menu `id` of the resource library with every item enabled (the
// program's command enabling does not reach a dialog's pop-ups).
XMenu* EnabledMenu(int16_t id);

// Small helpers of the dialogs' controls.
std::string HexBytes(const uint8_t* bytes, size_t size);
std::string PascalText(const unsigned char* text);
std::string DialogItemText(HWND dialog, int item);
void LimitEditText(HWND dialog, int item, size_t characters);
void FocusEditText(HWND dialog, int item);
void EnableDialogItem(HWND dialog, int item, bool on);
// The item (from 1) a pop-up's list shows now, 0 for none: read from the
// list itself, which a key has already moved when the dialog hears of it.
int ShownPopupItem(HWND dialog, int item);

}  // namespace tabulo::app
