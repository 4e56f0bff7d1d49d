// Which format dialog each Format menu command of layout mode opens and the
// format codes its launcher applies afterwards: a cancelled dialog applies
// nothing; the number, date and time dialogs apply their own code with
// undo, and the character style (25, without undo) only when their text
// format button changed it.
#pragma once
#include <cstdint>
#include <vector>

namespace tabulo::layout::formats {

enum class FormatDialog {
  kNone, kTextFormat, kNumberFormat, kDateFormat, kTimeFormat, kFieldFormat, kFieldBorders, kGraphicFormat,
  kPortalSetup
};

FormatDialog DialogOfCommand(uint16_t command);

struct FormatApplication {
  int code;
  bool undo;
  bool operator==(const FormatApplication& other) const { return code == other.code && undo == other.undo; }
};

constexpr int kDialogOk = 1, kDialogCancel = 2;
// `result` of the modal run; `textFormatChanged` the data dialogs' flag.
std::vector<FormatApplication> CodesAfterDialog(FormatDialog dialog, int result, bool textFormatChanged);

}  // namespace tabulo::layout::formats
