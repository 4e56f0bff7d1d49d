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
#include "toolbox_text_ports.h"
#include "xml_library.h"
#include "xqd.h"
#include "xscrap.h"

namespace {

QTERecord* gRecord = nullptr;
void* gPort = nullptr;

void PrintState(const char* what) {
  const QTELongRect& caret = gRecord->caretRect;
  std::printf("%s length %d selection %d %d caret %d %d %d\n", what, QTEGetTextLen(gRecord), QTEGetSelStart(gRecord),
              QTEGetSelEnd(gRecord), caret.left, caret.top, caret.bottom);
  std::fflush(stdout);
}

void HandleCharacter(WPARAM code) {
  XQD::SetPort(gPort);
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
  XQD::SetPort(gPort);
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
        XQD::SetPort(gPort);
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
        XQD::SetPort(gPort);
        QTEClick(QTEPoint{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))},
                 (wParam & MK_SHIFT) ? 1 : 0, gRecord);
        PrintState("clicked");
      }
      return 0;
    case WM_DRAWCLIPBOARD:
      XScrap::DrawClipMsg(wParam, lParam);
      return 0;
    case WM_CHANGECBCHAIN:
      XScrap::ChangeChainMsg(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_RENDERFORMAT:
      XScrap::RenderMsg(static_cast<UINT>(wParam), 0);
      return 0;
    case WM_RENDERALLFORMATS:
      XScrap::RenderAllMsg(0);
      return 0;
    case WM_DESTROYCLIPBOARD:
      XScrap::DestroyClipMsg();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string stopFile;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--stop-file") == 0) stopFile = argv[i + 1];
  }
  if (!XMLLibraryProcessAttach(GetModuleHandleA(nullptr))) return 2;
  XQD::InitGraf();

  WNDCLASSA windowClass{};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "TabuloStyledTextDemo";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Tabulo styled text", WS_OVERLAPPED | WS_CAPTION, 60, 60,
                                460, 160, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 3;
  XScrap::Init(window, nullptr);

  gPort = XQD::NewGrafPort();
  XQD::SetHWND(gPort, window);
  XQD::SetDC(gPort, nullptr);
  XQD::SetPortKind(gPort, kWindowPortKind);
  XQD::OpenPort(gPort);
  XQD::SetPort(gPort);

  text_toolbox::BindToolboxTextPorts();
  QTEInit(25000);
  QTERect area{20, 20, 120, 430};
  QTETextStyle style{};
  style.font = 1;
  style.size = 24;
  gRecord = QTENew(&area, &area, &style);
  QTEActivate(gRecord);

  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetForegroundWindow(window);
  SetFocus(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("ready client %ld %ld view %d %d %d %d\n", origin.x, origin.y, area.top, area.left, area.bottom,
              area.right);
  std::fflush(stdout);

  DWORD started = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!stopFile.empty() && GetFileAttributesA(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    if (GetTickCount() - started > 60000) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }

  XQD::SetPort(gPort);
  QTEDispose(gRecord);
  gRecord = nullptr;
  QTEShutdown();
  text_toolbox::UnbindToolboxTextPorts();
  XScrap::StopWinScrap();
  XQD::ClosePort(gPort);
  XQD::DeleteGrafPort(gPort);
  DestroyWindow(window);
  XQD::ShutDownGraf();
  XMLLibraryProcessDetach();
  return 0;
}
