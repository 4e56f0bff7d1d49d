// A window that edits one styled text through the engine and the toolbox,
// for looking at from outside: typed characters go to QTEKey (batched),
// mouse-downs to QTEClick, Ctrl+A selects everything, Ctrl+C copies, Ctrl+X
// cuts and Ctrl+V pastes; paints run QTEUpdate. It prints "ready" with where
// its client area lies on the screen and the text's view, then after every
// key the text's length and the caret's rectangle ("state"; each key-down
// also as "key"), and "copied" after a copy. It ends when the file named by
// --stop-file appears, or after a minute. The window owns the clipboard, so
// it must keep answering until then. It is a captioned top-level window:
// the display's input focus reaches those reliably.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "intl/xintl.h"
#include "qte.h"
#include "qte_record.h"
#include "text_demo_window.h"
#include "xqd.h"

namespace {

QTERecord* gRecord = nullptr;
text_toolbox::TextDemoWindow gDemo;

void PrintState(const char* what) {
  const QTELongRect& caret = gRecord->caretRect;
  std::printf("%s length %d selection %d %d caret %d %d %d\n", what, QTEGetTextLen(gRecord), QTEGetSelStart(gRecord),
              QTEGetSelEnd(gRecord), caret.left, caret.top, caret.bottom);
  std::fflush(stdout);
}

void HandleCharacter(WPARAM code) {
  gDemo.SelectPort();
  switch (code) {
    case 1:  // Ctrl+A
      QTESetSelect(0, QTEGetTextLen(gRecord), gRecord);
      PrintState("selected");
      return;
    case 3:  // Ctrl+C
      std::printf("copied %d\n", QTECopy(gRecord));
      std::fflush(stdout);
      return;
    case 24:  // Ctrl+X
      QTECut(gRecord);
      PrintState("cut");
      return;
    case 22:  // Ctrl+V
      QTEStylPaste(nullptr, 1, gRecord);
      PrintState("pasted");
      return;
    default:
      break;
  }
  if (code < 8 || code > 255) return;
  unsigned char c = static_cast<unsigned char>(code);
  XMapText(&c, 1, kXMapWinToMac, -1);
  QTEKey(static_cast<int16_t>(c), 0, 1, gRecord);
  PrintState("state");
}

void HandleKeyDown(WPARAM key) {
  int16_t code = 0;
  switch (key) {
    case VK_LEFT: code = 28; break;
    case VK_RIGHT: code = 29; break;
    case VK_UP: code = 30; break;
    case VK_DOWN: code = 31; break;
    case VK_DELETE: code = 127; break;
    default: return;
  }
  uint16_t modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= 0x0200;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= 0x0100;
  if (GetKeyState(VK_MENU) < 0) modifiers |= 0x0800;
  gDemo.SelectPort();
  QTEKey(code, modifiers, 0, gRecord);
  PrintState("state");
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (gRecord) {
        gDemo.SelectPort();
        QTEUpdate(gRecord);
        std::printf("painted\n");
        std::fflush(stdout);
      }
      return 0;
    }
    case WM_CHAR:
      if (gRecord) HandleCharacter(wParam);
      return 0;
    case WM_KEYDOWN:
      std::printf("key %u control %d\n", static_cast<unsigned>(wParam), GetKeyState(VK_CONTROL) < 0 ? 1 : 0);
      std::fflush(stdout);
      if (gRecord) HandleKeyDown(wParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (gRecord) {
        SetFocus(window);
        gDemo.SelectPort();
        QTEClick(QTEPoint{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))},
                 (wParam & MK_SHIFT) ? 1 : 0, gRecord);
        PrintState("clicked");
      }
      return 0;
    default:
      if (text_toolbox::TextDemoWindow::ForwardClipboardMessage(message, wParam, lParam)) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!gDemo.Open(argc, argv, "TabuloStyledTextDemo", "Tabulo styled text", WindowProcedure)) return 2;
  QTEInit(25000);
  QTERect area{20, 20, 120, 430};
  QTETextStyle style{};
  style.font = 1;
  style.size = 24;
  gRecord = QTENew(&area, &area, &style);
  QTEActivate(gRecord);

  POINT origin = gDemo.Show();
  std::printf("ready client %ld %ld view %d %d %d %d\n", origin.x, origin.y, area.top, area.left, area.bottom,
              area.right);
  std::fflush(stdout);
  gDemo.Run(60000);

  QTEDispose(gRecord);
  gRecord = nullptr;
  QTEShutdown();
  gDemo.Close();
  return 0;
}
