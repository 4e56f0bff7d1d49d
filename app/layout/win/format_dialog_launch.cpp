/*
 * Carries the steps that layout mode's format dialogs share before, during and after their
 * windows. A command first asks MayRunFormatDialog, which also readies the sample control class,
 * then takes its starting values from FormatsForDialog and lets the dialog edit that copy.
 * ApplyDialogResult afterwards turns the outcome into format codes and applies them to the
 * document. The remaining helpers convert text styles and strings or wrap plain Windows calls on
 * dialog items.
 */
#include "format_dialog_launch.h"

#include <cstring>

#include "event_log.h"
#include "format_dialog_caption.h"
#include "format_sample.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "loaded_layouts.h"
#include "text_format_dialog.h"
#include "xmenu.h"

namespace tabulo::app {

namespace fm = layout::formats;

layout::DefaultFormats FormatsForDialog(shell::DocRecord* doc) {
  layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
  const std::vector<layout::LayoutObjectRecord> fields = SelectedFieldObjects(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  // With no field selected, or no layout, the current formats are used unchanged; a style that
  // cannot be loaded ends the same way.
  if (fields.empty() || layout == nullptr) return formats;
  uint8_t style[layout::kStyleBufferSize];
  if (!layout::LoadObjectTextStyle(layout->id, fields[0], style)) return formats;
  const auto* field = reinterpret_cast<const layout::FieldTextStyle*>(style);
  std::memcpy(formats.numberFormat, field->numberFormat, sizeof formats.numberFormat);
  std::memcpy(formats.dateFormat, field->dateFormat, sizeof formats.dateFormat);
  std::memcpy(formats.timeFormat, field->timeFormat, sizeof formats.timeFormat);
  formats.text = field->text;
  return formats;
}

shell::TextFormat SampleTextFormat(const layout::TextCharStyle& style) {
  shell::TextFormat format;
  format.font = style.font;
  format.size = style.size;
  format.style = style.face;
  format.flags = style.paragraphFlags;
  std::memcpy(&format.colour, style.colour, sizeof format.colour);
  format.ascent = style.ascent;
  format.lineHeight = style.lineHeight;
  return format;
}

bool RunValuesTextFormat(shell::DocRecord* doc, layout::TextCharStyle* style, const FormattedSample& formatted) {
  shell::TextFormat format = SampleTextFormat(*style);
  // When the text format dialog is not accepted, the caller's style is left untouched.
  if (!RunTextFormatDialog(doc, &format, nullptr, false, formatted)) return false;
  TakeTextFormat(format, style);
  return true;
}

// Ascent and line height are not copied back, though SampleTextFormat passes them in, so the style
// keeps its old values for both.
void TakeTextFormat(const shell::TextFormat& format, layout::TextCharStyle* style) {
  style->font = format.font;
  style->size = format.size;
  style->face = format.style;
  style->paragraphFlags = format.flags;
  std::memcpy(style->colour, &format.colour, sizeof style->colour);
}

int32_t ApplyDialogResult(shell::DocRecord* doc, fm::FormatDialog dialog, bool accepted, bool textChanged,
                          const layout::DefaultFormats& formats) {
  int32_t applied = 0;
  // One dialog can lead to several format codes. The results are joined with OR, so the answer is
  // nonzero as soon as one of them applied something.
  for (const fm::FormatApplication& application :
       fm::CodesAfterDialog(dialog, accepted ? fm::kDialogOk : fm::kDialogCancel, textChanged)) {
    LogEvent("layout apply format %d undo %d", application.code, application.undo ? 1 : 0);
    applied |= layout_mode::ApplyFormats(doc, application.code, formats, application.undo);
  }
  return applied;
}

bool MayRunFormatDialog(shell::DocRecord* doc) {
  // The null test has to come first, as the mode is read through the pointer.
  if (doc == nullptr || doc->mode != shell::kLayoutMode || !MayEditWindowLayout(doc, true)) return false;
  // The colour and format samples are drawn controls of their own class.
  EnsureSampleControlClass();
  return true;
}

void LogDialogResult(const char* name, int result) {
  if (result < 0)
    LogEvent("%s not made", name);
  else
    LogEvent("%s result %d", name, result);
}

// The caller owns the menu and destroys it; null means it could not be created.
XMenu* EnabledMenu(int16_t id) {
  XMenu* menu = XMenu::Create(id);
  if (menu == nullptr) return nullptr;
  for (int position = 0; position < int(menu->GetMenuItemCount()); ++position) menu->EnableItemByPosition(position, 1);
  return menu;
}

std::string HexBytes(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t n = 0; n < size; ++n) {
    // The high half of the byte comes first, so 0x2F gives "2F".
    text += kDigits[bytes[n] >> 4];
    text += kDigits[bytes[n] & 15];
  }
  return text;
}

std::string PascalText(const unsigned char* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string DialogItemText(HWND dialog, int item) {
  // Longer texts are cut to 255 characters, leaving room for the ending zero.
  char text[256] = {};
  ::GetDlgItemTextA(dialog, item, text, sizeof text);
  return text;
}

void LimitEditText(HWND dialog, int item, size_t characters) {
  ::SendDlgItemMessageA(dialog, item, EM_LIMITTEXT, characters, 0);
}

void FocusEditText(HWND dialog, int item) {
  HWND edit = ::GetDlgItem(dialog, item);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Turns the zero-based choice into a menu item number counted from 1, which leaves 0 free to mean
// that nothing is chosen.
int ShownPopupItem(HWND dialog, int item) {
  const LRESULT at = ::SendDlgItemMessageA(dialog, item, CB_GETCURSEL, 0, 0);
  return at == CB_ERR ? 0 : int(at) + 1;
}

void EnableDialogItem(HWND dialog, int item, bool on) { ::EnableWindow(::GetDlgItem(dialog, item), on ? TRUE : FALSE); }

}  // namespace tabulo::app
