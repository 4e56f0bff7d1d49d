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
#include "text_demo_window.h"
#include "toolbox_text_ports.h"
#include "undo_state.h"

namespace {

using namespace tabulo;

text_toolbox::TextDemoWindow gDemo;
shell::DocRecord gDoc;
shell::TextFormat gFieldFormat;

class WindowsHost : public fieldtext::FieldTextHost {
 public:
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
  int16_t DocFontIndex(shell::DocRecord*, int16_t font) override { return static_cast<int16_t>(font - 1); }
  void ShowErrorAlert(int16_t code) override { std::printf("alert %d\n", code); }
  XScrapPort* Scrap() override { return &scrap; }
  std::string WindowTitle(shell::DocRecord*) override { return "Tabulo field text"; }
  text_toolbox::ToolboxScrap scrap;
};
WindowsHost gHost;

std::string Hex(const uint8_t* bytes, size_t n) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
  }
  return out.empty() ? "-" : out;
}

void PrintState(const char* what) {
  QTERecord* record = fieldtext::EditingRecord();
  XHandle text = QTEGetText(record);
  int32_t length = QTEGetTextLen(record);
  std::printf("state %s length %d selection %d %d undo %d undone %d text %s\n", what, length, QTEGetSelStart(record),
              QTEGetSelEnd(record), gDoc.undoKind, fieldtext::LastEditUndone(&gDoc) ? 1 : 0,
              Hex(reinterpret_cast<const uint8_t*>(*text), static_cast<size_t>(length)).c_str());
  std::fflush(stdout);
}

void PrintScraps() {
  for (const char* type : {"styl", "QVST"}) {
    std::vector<uint8_t> bytes;
    char four[5] = {};
    std::memcpy(four, type, 4);
    bool found = gHost.scrap.Get(fieldtext::ScrapType(four), &bytes);
    std::printf("scrap %s %s\n", type, found ? Hex(bytes.data(), bytes.size()).c_str() : "none");
  }
  std::fflush(stdout);
}

void HandleCharacter(WPARAM code) {
  gDemo.SelectPort();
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
  if (code < 8 || code > 255) return;
  unsigned char c = static_cast<unsigned char>(code);
  XMapText(&c, 1, kXMapWinToMac, -1);
  fieldtext::KeyFieldText(c, 0);
  PrintState("typed");
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      if (fieldtext::EditingRecord()) {
        gDemo.SelectPort();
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
      gDemo.SelectPort();
      fieldtext::ClickFieldText(QTEPoint{static_cast<int16_t>(HIWORD(lParam)), static_cast<int16_t>(LOWORD(lParam))},
                                (wParam & MK_SHIFT) ? 0x0200 : 0);
      PrintState("clicked");
      return 0;
    default:
      if (text_toolbox::TextDemoWindow::ForwardClipboardMessage(message, wParam, lParam)) return 0;
      return DefWindowProcA(window, message, wParam, lParam);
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
  runs[1].start = 7;
  runs[1].style.face = kFaceBold;
  value.styleScrap = WriteStyleScrap(runs);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gDemo.Open(argc, argv, "TabuloFieldTextDemo", "Tabulo field text", WindowProcedure)) return 2;
  if (!fieldtext::StartTextEngine(&gHost)) return 4;
  fieldtext::InitUndo();
  gFieldFormat.font = 0;
  gFieldFormat.size = 12;
  fieldtext::LoadFieldValueText(fieldtext::EditingRecord(), &gDoc, StartingText(), gFieldFormat,
                                shell::XNRect{20, 20, 120, 430}, 0);
  QTEActivate(fieldtext::EditingRecord());

  POINT origin = gDemo.Show();
  std::printf("ready client %ld %ld\n", origin.x, origin.y);
  PrintState("loaded");
  gDemo.Run(120000);

  fieldtext::FreeUndo();
  fieldtext::StopTextEngine();
  gDemo.Close();
  return 0;
}
