// The main window's hold on the clipboard and the types it holds.
#include "clipboard_wiring.h"

#include "clipboard_commands.h"
#include "toolbox_text_ports.h"
#include "xscrap.h"

namespace tabulo::app {
namespace {

struct ClipboardState {
  bool started = false;
  bool known = false;
  int16_t readAtCount = 0;
  uint32_t bits = 0;
};
ClipboardState gClipboard;

}  // namespace

bool StartClipboard(HWND owner) {
  gClipboard = ClipboardState();
  gClipboard.started = XScrap::Init(owner, nullptr) == 1;
  return gClipboard.started;
}

void StopClipboard() {
  if (!gClipboard.started) return;
  XScrap::StopWinScrap();
  gClipboard = ClipboardState();
}

bool ClipboardMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!gClipboard.started) return false;
  switch (message) {
    case WM_DRAWCLIPBOARD: XScrap::DrawClipMsg(wParam, lParam); return true;
    case WM_CHANGECBCHAIN:
      XScrap::ChangeChainMsg(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
      return true;
    case WM_RENDERFORMAT: XScrap::RenderMsg(UINT(wParam), 0); return true;
    case WM_RENDERALLFORMATS: XScrap::RenderAllMsg(0); return true;
    case WM_DESTROYCLIPBOARD: XScrap::DestroyClipMsg(); return true;
    default: return false;
  }
}

uint32_t ClipboardAvailability() {
  const XNScrapInfo* info = gClipboard.started ? XScrap::InfoScrap() : nullptr;
  if (info == nullptr) return 0;
  if (!gClipboard.known || info->scrapCount != gClipboard.readAtCount) {
    text_toolbox::ToolboxScrap scrap;
    gClipboard.bits = fieldtext::UpdateScrapFlags(&scrap);
    gClipboard.readAtCount = info->scrapCount;
    // Nothing read from a clipboard that holds something may be a read the
    // clipboard refused while another program held it: asked again next time
    // rather than kept, or Paste would stay greyed until the next copy.
    gClipboard.known = gClipboard.bits != 0 || CountClipboardFormats() == 0;
  }
  return gClipboard.bits;
}

}  // namespace tabulo::app
