// A window with one active text field edited through the field text bridge,
// the clipboard commands and the undo state, for driving from outside with
// xdotool and xclip. The field starts with "Tabulo field", "field" in bold,
// in a field format of font index 0, 12 points. Typed characters go to
// KeyFieldText, clicks to ClickFieldText; Ctrl+A selects all, Ctrl+C copies,
// Ctrl+X cuts, Ctrl+V pastes and Ctrl+Z undoes. After every step it prints
// "state <what> length <n> selection <a> <b> undo <kind> undone <0|1> text
// <hex>", and the hex of the scraps a copy put ("scrap <type> <hex>"). It
// ends when the file named by --stop-file appears, or after two minutes;
// as the clipboard's owner it keeps answering until then.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "clipboard_commands.h"
#include "field_text.h"
#include "intl/xintl.h"
#include "qte_record.h"
#include "scraps.h"
#include "toolbox_text_ports.h"
#include "undo_state.h"
#include "xml_library.h"
#include "xqd.h"
#include "xscrap.h"

namespace {

using namespace tabulo;

// Made by main after the window, and made current again before each key, click and repaint.
void* gPort = nullptr;
shell::DocRecord gDoc;
// The host hands out this object's address with each Active() call, so it has to outlive the text
// engine.
shell::TextFormat gFieldFormat;

// Answers the text engine for a program with one document and one field. The document and the
// format are fixed globals; the editing record is asked of the engine afresh each time.
class WindowsHost : public fieldtext::FieldTextHost {
 public:
  HWND window = nullptr;
  fieldtext::ActiveText Active() override {
    fieldtext::ActiveText active;
    active.doc = &gDoc;
    active.record = fieldtext::EditingRecord();
    active.editingKind = 1;
    active.textKind = 1;
    active.fieldFormat = &gFieldFormat;
    return active;
  }
  shell::ScreenScale Scale(shell::DocRecord*) override { return shell::ScreenScale(); }
  // Document font index n is the toolbox's font n + 1.
  int16_t SystemFont(shell::DocRecord*, int16_t index) override { return static_cast<int16_t>(index + 1); }
  // The inverse of SystemFont: index 0 becomes font 1 there, and font 1 becomes index 0 here.
  // Change both together, or fonts shift by one on each round trip.
  int16_t DocFontIndex(shell::DocRecord*, int16_t font) override { return static_cast<int16_t>(font - 1); }
  void ShowErrorAlert(int16_t code) override { std::printf("alert %d\n", code); }
  XScrapPort* Scrap() override { return &scrap; }
  std::string WindowTitle(shell::DocRecord*) override { return "Tabulo field text"; }
  text_toolbox::ToolboxScrap scrap;
};
WindowsHost gHost;

// Two lower-case digits for each byte, so "Tab" gives 546162. Empty input gives "-", which keeps a
// word in that place of the printed line for a reader that splits on spaces.
std::string Hex(const uint8_t* bytes, size_t n) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
  }
  return out.empty() ? "-" : out;
}

// Reads the editing record without testing it, so it may be called only once main has loaded the
// field.
void PrintState(const char* what) {
  QTERecord* record = fieldtext::EditingRecord();
  XHandle text = QTEGetText(record);
  int32_t length = QTEGetTextLen(record);
  std::printf("state %s length %d selection %d %d undo %d undone %d text %s\n", what, length, QTEGetSelStart(record),
              QTEGetSelEnd(record), gDoc.undoKind, fieldtext::LastEditUndone(&gDoc) ? 1 : 0,
              Hex(reinterpret_cast<const uint8_t*>(*text), static_cast<size_t>(length)).c_str());
  // Output to a pipe or file is buffered in blocks; without the flush a driving script would wait
  // for a line already printed.
  std::fflush(stdout);
}

// Reads the scraps back from the host's scrap and not from the field, so it shows what the copy
// really put there. A missing type prints "none", an empty one "-".
void PrintScraps() {
  for (const char* type : {"styl", "QVST"}) {
    std::vector<uint8_t> bytes;
    // Five zeroed bytes, so the four letters copied in stay terminated.
    char four[5] = {};
    std::memcpy(four, type, 4);
    bool found = gHost.scrap.Get(fieldtext::ScrapType(four), &bytes);
    std::printf("scrap %s %s\n", type, found ? Hex(bytes.data(), bytes.size()).c_str() : "none");
  }
  std::fflush(stdout);
}

// With Ctrl held, WM_CHAR carries the letter's place in the alphabet: A is 1, C is 3, V is 22, X
// is 24 and Z is 26. Other codes fall through to typing.
void HandleCharacter(WPARAM code) {
  XQD::SetPort(gPort);
  switch (code) {
    case 1: fieldtext::SelectAll(&gDoc); return PrintState("selected");
    case 3:
      fieldtext::CopyCommand(&gDoc);
      PrintScraps();
      return PrintState("copied");
    case 24:
      fieldtext::CutCommand(&gDoc);
      return PrintState("cut");
    case 22:
      fieldtext::PasteCommand(&gDoc, false);
      return PrintState("pasted");
    case 26:
      fieldtext::UndoCommand(&gDoc);
      return PrintState("undone");
    default: break;
  }
  // Backspace (8) and Return (13) pass this test and reach the field as keys. A code above 255
  // would lose its upper bits in the cast to one byte.
  if (code < 8 || code > 255) return;
  unsigned char c = static_cast<unsigned char>(code);
  // Mapped in place from the Windows to the Mac character set, before the field gets the key.
  XMapText(&c, 1, kXMapWinToMac, -1);
  fieldtext::KeyFieldText(c, 0);
  PrintState("typed");
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      // BeginPaint and EndPaint draw nothing themselves here, but they validate the window;
      // without them Windows would go on sending WM_PAINT. The text is then drawn through the
      // port.
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      // A paint can come when no field is being edited, and then there is nothing to draw.
      if (fieldtext::EditingRecord()) {
        XQD::SetPort(gPort);
        QTEUpdate(fieldtext::EditingRecord());
        std::printf("painted\n");
        std::fflush(stdout);
      }
      return 0;
    }
    case WM_CHAR:
      HandleCharacter(wParam);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      XQD::SetPort(gPort);
      // The point takes the vertical coordinate first, while lParam holds x in its low word: a
      // click at x 30, y 25 becomes {25, 30}.
      fieldtext::ClickFieldText(QTEPoint{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))},
                                (wParam & MK_SHIFT) ? 0x0200 : 0);
      PrintState("clicked");
      return 0;
    case WM_DRAWCLIPBOARD: XScrap::DrawClipMsg(wParam, lParam); return 0;
    case WM_CHANGECBCHAIN:
      XScrap::ChangeChainMsg(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    // Windows asks for a format only when some program wants data that the clipboard's owner
    // promised but did not yet supply. The message loop must keep running for such a request to be
    // answered.
    case WM_RENDERFORMAT: XScrap::RenderMsg(static_cast<UINT>(wParam), 0); return 0;
    case WM_RENDERALLFORMATS: XScrap::RenderAllMsg(0); return 0;
    case WM_DESTROYCLIPBOARD: XScrap::DestroyClipMsg(); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// "Tabulo " plain, "field" bold, in the field's font and size.
fieldtext::FieldText StartingText() {
  fieldtext::FieldText value;
  const char* text = "Tabulo field";
  value.text.assign(text, text + std::strlen(text));
  std::vector<XStyleScrapElement> runs(2);
  runs[0].style.font = runs[1].style.font = 0;
  runs[0].style.size = runs[1].style.size = 12;
  // "Tabulo " fills offsets 0 to 6, so the bold run starts at 7 and covers "field".
  runs[1].start = 7;
  runs[1].style.face = kFaceBold;
  value.styleScrap = WriteStyleScrap(runs);
  return value;
}

}  // namespace

// Returns 2 when the XML library does not attach, 3 when there is no window, 4 when the text
// engine does not start, and 0 after a normal run.
int main(int argc, char** argv) {
  std::string stopFile;
  // Stops one short of the last argument, so argv[i + 1] is a given value. If the option is
  // repeated, the last one counts.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--stop-file") == 0) stopFile = argv[i + 1];
  if (!XMLLibraryProcessAttach(GetModuleHandleA(nullptr))) return 2;
  XQD::InitGraf();

  WNDCLASSA windowClass{};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = "TabuloFieldTextDemo";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, windowClass.lpszClassName, "Tabulo field text", WS_OVERLAPPED | WS_CAPTION, 60, 60,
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
  gHost.window = window;
  if (!fieldtext::StartTextEngine(&gHost)) return 4;
  fieldtext::InitUndo();
  gFieldFormat.font = 0;
  gFieldFormat.size = 12;
  fieldtext::LoadFieldValueText(fieldtext::EditingRecord(), &gDoc, StartingText(), gFieldFormat,
                                shell::XNRect{20, 20, 120, 430}, 0);
  QTEActivate(fieldtext::EditingRecord());

  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetForegroundWindow(window);
  SetFocus(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // Gives the client area's corner in screen coordinates, so a driver can add field positions to
  // it: client point 30, 25 lies at the corner plus 30 and 25.
  std::printf("ready client %ld %ld\n", origin.x, origin.y);
  PrintState("loaded");

  DWORD started = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!stopFile.empty() && GetFileAttributesA(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    // The unsigned difference stays right even when the tick count wraps round to 0 during the
    // run.
    if (GetTickCount() - started > 120000) break;
    // Sleeps until a message comes, but at most 100 ms, so the stop file is looked for regularly
    // without a busy loop.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }

  // Taken down in roughly the reverse of the start: undo and engine go while the port is still
  // open and current, the toolbox ports after the engine that was started on them, and the window
  // after its port.
  XQD::SetPort(gPort);
  fieldtext::FreeUndo();
  fieldtext::StopTextEngine();
  text_toolbox::UnbindToolboxTextPorts();
  XScrap::StopWinScrap();
  XQD::ClosePort(gPort);
  XQD::DeleteGrafPort(gPort);
  DestroyWindow(window);
  XQD::ShutDownGraf();
  XMLLibraryProcessDetach();
  return 0;
}
