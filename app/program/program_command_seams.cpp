// The program's own seams of the dispatcher (see the header).
#include "program_command_seams.h"

#include "alert_wiring.h"
#include "doc_frame_wnd.h"
#include "document_windows.h"
#include "event_log.h"
#include "layout_mode.h"
#include "preferences_wiring.h"
#include "ruler_drawing.h"
#include "shell_state.h"
#include "splash_about.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

using shell::Seam;

constexpr uint32_t kObjectFramesFlag = 0x01000000, kSizePaletteFlag = 0x00000020, kTSquaresFlag = 0x00000008;
constexpr uint32_t kAlignToGridFlag = 0x00000002;
// Layout mode's view options: field frames, text boundaries, buttons,
// sliding objects, non-printing objects, sample data, ruler lines, page
// margins, the graphic and text rulers.
constexpr uint32_t kLayoutViewOptions = 0x00000200 | 0x00000400 | 0x00000800 | 0x00001000 | 0x00002000 |
                                        0x00000040 | 0x00000004 | 0x00000100 | 0x00000010 | 0x00800000;

// A view flag of the document's own: the window draws its content again so
// that it shows the change; the size palette's flag shows or hides the
// palette (only in layout mode; the flag is kept for the next time); the
// T-squares shown come to the middle of what the window shows; the text
// ruler shows on the graphic rulers over a typed text.
bool ToggleDocFlag(shell::DocRecord* doc, uint32_t bits) {
  if (doc == nullptr || (bits != kObjectFramesFlag && bits != kSizePaletteFlag && bits != kTSquaresFlag &&
                         bits != kAlignToGridFlag && (bits & ~kLayoutViewOptions) != 0) || bits == 0)
    return false;
  doc->docFlags ^= bits;
  LogEvent("doc-flags %08x", unsigned(doc->docFlags));
  if (bits == kSizePaletteFlag) {
    ShowLayoutSizePalette(doc, doc->mode == shell::kLayoutMode && (doc->docFlags & bits) != 0);
    return true;
  }
  if (bits == kTSquaresFlag && (doc->docFlags & bits) != 0) CentreTSquares(doc);
  if (doc->window != nullptr) ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  return true;
}

// The program's own seams: the active field, alerts, the application's
// preferences and formats, the About box, keys sent to a field, the
// document's view flags.
int32_t ExitField(shell::DocRecord*, const shell::SeamCall& call) {
  return ExitActiveField(call.a != 0, call.b != 0) ? 1 : 0;
}
int32_t ErrorAlert(shell::DocRecord*, const shell::SeamCall& call) {
  ShowErrorAlert(int16_t(call.a));
  return 0;
}
int32_t SystemFormats(shell::DocRecord* given, const shell::SeamCall& call) {
  return SetUseSystemFormats(CommandTarget(given), int32_t(call.a)) ? 1 : 0;
}
int32_t AppPreferences(shell::DocRecord* given, const shell::SeamCall&) {
  RunAppPreferencesCommand(CommandTarget(given));
  return 0;
}
int32_t About(shell::DocRecord*, const shell::SeamCall&) {
  RunAboutBox(Shell()->resourceLibrary);
  return 0;
}
int32_t CharToField(shell::DocRecord* given, const shell::SeamCall& call) {
  KeyToWindow(CommandTarget(given), uint32_t(call.a), 0, false);
  return 0;
}
int32_t DocFlag(shell::DocRecord* given, const shell::SeamCall& call) {
  return ToggleDocFlag(CommandTarget(given), uint32_t(call.a)) ? 0 : 1;
}

}  // namespace

bool RegisterProgramCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::ExitActiveField, ExitField},         {Seam::ShowErrorAlert, ErrorAlert},
      {Seam::SetUseSystemFormats, SystemFormats}, {Seam::AppPreferencesSheet, AppPreferences},
      {Seam::AboutCommand, About},                {Seam::SendCharToField, CharToField},
      {Seam::ToggleDocFlag, DocFlag},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

}  // namespace tabulo::app
