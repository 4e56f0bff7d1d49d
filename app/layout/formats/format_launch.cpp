/*
 * Maps a menu command to a dialog, and a finished dialog to the ordered list of format codes to
 * apply. The dialog value links the two steps, and kNone passes through the second as an empty
 * list.
 */
#include "format_launch.h"

namespace tabulo::layout::formats {

FormatDialog DialogOfCommand(uint16_t command) {
  switch (command) {
    case 0xC7DE: return FormatDialog::kFieldBorders;
    case 0xC7E0: return FormatDialog::kDateFormat;
    case 0xC7E1: return FormatDialog::kFieldFormat;
    case 0xC7E2: return FormatDialog::kNumberFormat;
    case 0xC7E3: return FormatDialog::kGraphicFormat;
    case 0xC7E4: return FormatDialog::kPortalSetup;
    case 0xC7E7: return FormatDialog::kTimeFormat;
    case 0xC804: return FormatDialog::kTextFormat;
    default: return FormatDialog::kNone;
  }
}

std::vector<FormatApplication> CodesAfterDialog(FormatDialog dialog, int result, bool textFormatChanged) {
  // Only the cancel result stops here; every other result counts as acceptance.
  if (result == kDialogCancel) return {};
  std::vector<FormatApplication> codes;
  // Shared by the number, date and time dialogs. Their own code comes first and the character
  // style second: an accepted date dialog with changed text format gives 28 with undo, then 25
  // without. The other dialogs ignore textFormatChanged.
  auto data = [&](int code) {
    codes.push_back({code, true});
    if (textFormatChanged) codes.push_back({25, false});
  };
  switch (dialog) {
    case FormatDialog::kTextFormat: codes.push_back({25, true}); break;
    case FormatDialog::kNumberFormat: data(27); break;
    case FormatDialog::kDateFormat: data(28); break;
    case FormatDialog::kTimeFormat: data(29); break;
    case FormatDialog::kFieldFormat: codes.push_back({10, true}); break;
    case FormatDialog::kFieldBorders: codes.push_back({11, true}); break;
    case FormatDialog::kGraphicFormat: codes.push_back({34, true}); break;
    case FormatDialog::kPortalSetup: codes.push_back({35, true}); break;
    case FormatDialog::kNone: break;
  }
  return codes;
}

}  // namespace tabulo::layout::formats
