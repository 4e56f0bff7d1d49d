// The text format launcher of layout mode (layout_text_format.h). The
// dialog edits a shell text format; the character style goes in and comes
// back through it, then is measured in its new font so that the objects'
// ascent and line height follow their size. Its Paragraph button leads on
// to the paragraph dialog (and that one's Tabs button to the tab stops
// dialog) over the same objects, their results applied as codes 24 and 22
// within the text format's Undo step.
#include "layout_text_format.h"

#include <cstring>

#include "char_style_code.h"
#include "doc_fonts.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "format_dialog_launch.h"
#include "layout_generation.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "loaded_layouts.h"
#include "paragraph_code.h"
#include "paragraph_dialog.h"
#include "paragraph_rules.h"
#include "port_canvas.h"
#include "tabs_dialog.h"
#include "format_bar_wiring.h"
#include "text_format.h"
#include "text_format_commands.h"
#include "text_format_dialog.h"

namespace tabulo::app {
namespace {

namespace fm = layout::formats;
// Layout objects have no text edited in place to measure indents against.
constexpr double kWidestText = 32767;

// The character style the dialog starts from.
layout::DefaultFormats StartingFormats(shell::DocRecord* doc) {
  layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return formats;
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  const int16_t top = layout::TopSelectedTextObject(objects);
  uint8_t style[layout::kStyleBufferSize];
  if (top >= 0 && layout::LoadObjectTextStyle(layout->id, objects.records[top], style))
    std::memcpy(&formats.text, style, sizeof formats.text);
  return formats;
}

// The ascent and line height of the style's font, size and face, measured
// in the window's port as the field tool measures its labels.
void MeasureStyle(shell::DocRecord* doc, layout::TextCharStyle* style) {
  shell::PortSaver port(PortStack());
  FocusDocWindow(doc, kFocusContent);
  browse::PortCanvas canvas;
  assistant::CanvasTextMeasure measure(canvas, app::DocFontMap(doc));
  measure.Measure(style);
}

// The paragraph the dialogs start from: the top-most selected field's or
// text's, else the document's default one.
XParaStyle StartingParagraph(shell::DocRecord* doc, const layout::DefaultFormats& formats) {
  XParaStyle paragraph;
  layout::UnpackParagraphStyle(formats.paragraphStyle, &paragraph);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return paragraph;
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  const int16_t top = layout::TopSelectedTextObject(objects);
  if (top < 0) return paragraph;
  return layout::ObjectParagraph(layout->id, objects.records[top], formats.text.paragraphFlags);
}

void TakeParagraph(const shell::TextFormat& format, layout::DefaultFormats* formats) {
  XParaStyle paragraph;
  std::memcpy(&paragraph, format.paraStyle, sizeof paragraph);
  layout::PackParagraphStyle(paragraph, formats->paragraphStyle);
  formats->text.paragraphFlags = format.flags;
}

// The paragraph dialog, then the tab stops dialog when asked, over the
// selection's paragraph; the first OK begins an Undo step when `undo` is
// set, else both go into the one already begun. No Apply button: nothing
// is edited in place.
int32_t RunParagraphDialogs(shell::DocRecord* doc, layout::DefaultFormats formats, bool undo) {
  shell::TextFormat format = SampleTextFormat(formats.text);
  const XParaStyle paragraph = StartingParagraph(doc, formats);
  static_assert(sizeof paragraph <= sizeof format.paraStyle, "a paragraph style fits the format");
  std::memcpy(format.paraStyle, &paragraph, sizeof paragraph);
  const fieldtext::TextFormatCommandHost::ParagraphApply none;
  bool tabsRequested = false;
  const bool accepted = RunParagraphDialog(fieldtext::kDocInches, kWidestText, &format, none, &tabsRequested);
  LogEvent("layout paragraph %s flags 0x%04X", accepted ? (tabsRequested ? "tabs" : "ok") : "cancel",
           unsigned(format.flags));
  if (!accepted) return 0;
  TakeParagraph(format, &formats);
  int32_t applied = layout_mode::ApplyFormats(doc, layout::kParagraphCode, formats, undo);
  if (!tabsRequested) return applied;
  const bool tabsAccepted = RunTabsDialog(fieldtext::kDocInches, -1, &format, none);
  LogEvent("layout tab stops %s flags 0x%04X", tabsAccepted ? "ok" : "cancel", unsigned(format.flags));
  if (!tabsAccepted) return applied;
  TakeParagraph(format, &formats);
  return applied | layout_mode::ApplyFormats(doc, layout::kTabStopsCode, formats, false);
}

// The menus' commands over the current text format, each sending its
// code to the selection. The command's own bits are what a face code adds
// or removes, selection or not.
class LayoutTextMenuCommands : public ProgramTextFormatCommands {
 public:
  bool LayoutObjectsSelected(shell::DocRecord*) override { return true; }
  void ApplyFormatCommand(shell::DocRecord* doc, uint16_t code) override {
    layout::DefaultFormats formats = layout_mode::CurrentFormats(doc);
    layout::TextCharStyle& text = formats.text;
    TakeTextFormat(shell::CurrentTextFormat().format, &text);
    LogEvent("layout text menu code %d size %d face 0x%04X flags 0x%04X colour %06X", int(code), int(text.size),
             unsigned(text.face), unsigned(text.paragraphFlags), layout::ColourOf(text.colour));
    applied_ = layout_mode::ApplyFormats(doc, code, formats) != 0;
  }
  bool applied_ = false;
};

// While a text is typed the character items (sizes, styles, colours,
// fonts) style the selection inside it through the text engine; its
// paragraph items still reach the object as a whole.
class TypedTextCommands : public ProgramTextFormatCommands {
 public:
  bool LayoutTextEditing(shell::DocRecord*) override { return true; }
};

int32_t RunMenuCommand(shell::DocRecord* doc, uint16_t number);

bool IsCharacterItem(uint16_t number) {
  const uint8_t high = uint8_t(number >> 8);
  return (number >= 0xC017 && number <= 0xC01A) || (number >= 0xC020 && number <= 0xC02D) || number == 0xC458 ||
         number == 0xD40C || high == 0xA3 || high == 0xA6 || shell::FindStyleCommand(number) != nullptr;
}

}  // namespace

int32_t LayoutTextMenuCommand(shell::DocRecord* doc, uint16_t number) {
  constexpr uint16_t kInsertField = 0xC81E;
  if (number == kInsertField) return InsertFieldObjectCommand(doc);
  if (!MayRunFormatDialog(doc)) return 0;
  const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc);
  if (window != nullptr && window->textEditor != nullptr && IsCharacterItem(number)) {
    TypedTextCommands commands;
    const bool taken = fieldtext::TextFormatCommand(doc, number, commands);
    LogEvent("layout text %d menu 0x%X %s", window->editingText, unsigned(number), taken ? "styled" : "not taken");
    layout_mode::TypedTextChanged(doc);
    return taken ? 1 : 0;
  }
  // Its alignment and spacing items reach the typed text as a whole (its
  // style keeps them), which its editor then lays out again.
  if (window != nullptr && window->textEditor != nullptr) {
    int32_t applied = 0;
    {
      layout_mode::TypedTextSelected selection(doc, window->editingText);
      shell::TextFormatState& state = shell::CurrentTextFormat();
      shell::TextFormat shown = SampleTextFormat(StartingFormats(doc).text);
      std::memcpy(shown.paraStyle, state.format.paraStyle, sizeof shown.paraStyle);
      state.format = shown;
      if (const uint16_t code = shell::ApplyParagraphCommand(state, number)) {
        LayoutTextMenuCommands commands;
        commands.ApplyFormatCommand(doc, code);
        applied = commands.applied_ ? 1 : 0;
      } else {
        applied = RunMenuCommand(doc, number);
      }
    }
    LogEvent("layout text %d menu 0x%X %s", window->editingText, unsigned(number), applied ? "applied" : "not taken");
    if (applied) layout_mode::ReloadTypedParagraph(doc);
    return applied;
  }
  return RunMenuCommand(doc, number);
}

namespace {

// The command over the selection's character style (the defaults' without one).
int32_t RunMenuCommand(shell::DocRecord* doc, uint16_t number) {
  // Steps and toggles start from what the selection shows.
  const layout::DefaultFormats start = StartingFormats(doc);
  shell::TextFormat& current = shell::CurrentTextFormat().format;
  shell::TextFormat shown = SampleTextFormat(start.text);
  std::memcpy(shown.paraStyle, current.paraStyle, sizeof shown.paraStyle);
  current = shown;
  LayoutTextMenuCommands commands;
  const bool taken = fieldtext::TextFormatCommand(doc, number, commands);
  return taken && commands.applied_ ? 1 : 0;
}

}  // namespace

int32_t LayoutTextFormatCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  layout::DefaultFormats formats = StartingFormats(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  // A number, date or time field's paragraph belongs to its data format.
  const bool paragraph = layout == nullptr || !layout::SelectionHasDataField(layout_mode::ObjectsOf(layout));
  shell::TextFormat format = SampleTextFormat(formats.text);
  bool paragraphRequested = false;
  const bool accepted = RunTextFormatDialog(doc, &format, &paragraphRequested, paragraph);
  LogEvent("layout text format %s", accepted ? (paragraphRequested ? "paragraph" : "ok") : "cancel");
  if (!accepted) return 0;
  layout::TextCharStyle& text = formats.text;
  TakeTextFormat(format, &text);
  MeasureStyle(doc, &text);
  LogEvent("layout text format style size %d face 0x%04X flags 0x%04X ascent %d line %d", int(text.size),
           unsigned(text.face), unsigned(text.paragraphFlags), int(text.ascent), int(text.lineHeight));
  const int32_t applied = ApplyDialogResult(doc, fm::FormatDialog::kTextFormat, true, false, formats);
  // Cancelling the paragraph dialog keeps the character style applied.
  if (!paragraphRequested) return applied;
  return applied | RunParagraphDialogs(doc, formats, false);
}

int32_t LayoutParagraphCommand(shell::DocRecord* doc) {
  if (!MayRunFormatDialog(doc)) return 0;
  return RunParagraphDialogs(doc, StartingFormats(doc), true);
}

int32_t LayoutTabStopsCommand(shell::DocRecord* doc, int first) {
  if (!MayRunFormatDialog(doc)) return 0;
  layout::DefaultFormats formats = StartingFormats(doc);
  shell::TextFormat format = SampleTextFormat(formats.text);
  const XParaStyle paragraph = StartingParagraph(doc, formats);
  std::memcpy(format.paraStyle, &paragraph, sizeof paragraph);
  const fieldtext::TextFormatCommandHost::ParagraphApply none;
  const bool accepted = RunTabsDialog(fieldtext::kDocInches, first, &format, none);
  LogEvent("layout tab stops %s flags 0x%04X", accepted ? "ok" : "cancel", unsigned(format.flags));
  if (!accepted) return 0;
  TakeParagraph(format, &formats);
  return layout_mode::ApplyFormats(doc, layout::kTabStopsCode, formats, true);
}

}  // namespace tabulo::app
