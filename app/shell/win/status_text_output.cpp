// Status texts sent to the status bar.
#include "status_text_output.h"

namespace tabulo::shell {
namespace {
bool gSuspended = false;  // one switch for the program, as the status bar is one
}

void SuspendStatusText(bool suspended) { gSuspended = suspended; }
bool StatusTextSuspended() { return gSuspended; }

bool ShowStatusText(HWND bar, const std::string* text, StatusTextSituation situation) {
  situation.barShown = bar != nullptr && ::IsWindowVisible(bar);
  situation.suspended = gSuspended;
  std::string shown;
  switch (StatusTextFor(text, situation, &shown)) {
    case StatusTextAction::kShow:
      ::SendMessageA(bar, kStatusSetTextMessage, kStatusSetTextPart, reinterpret_cast<LPARAM>(shown.c_str()));
      break;
    case StatusTextAction::kClear:
      ::SendMessageA(bar, kStatusSetTextMessage, kStatusSetTextPart, 0);
      break;
    case StatusTextAction::kNothing: break;
  }
  return true;
}

}  // namespace tabulo::shell
