// The field object's box, editability, content (value, edit box, control or
// cells of repetitions) and border.
#include "layout_field_object.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "css_text_style.h"
#include "field_formatters.h"

namespace tabulo::web::layout {
namespace {

// Builds a field object of a layout as a positioned DIV with its text style, content and border.
// The constructor resolves the field's name and reference from keys in the record, and the later
// steps rely on both. Build sets the styles and then calls WriteContent, which chooses between the
// content formatter and the control formatter and calls it once for a single value or once per
// repetition, joining the cells with WriteCellStrip. IsEditable and ShowsValue decide whether a
// value appears in a text area, as plain content or not at all. ContentSize takes the border's
// space off the record's bounds, and the position, edit boxes and cells are measured from it.
constexpr uint16_t kEntryNotAllowed = 0x0004;
// One record byte holds both settings, so a value of 0x10 alone means separators between
// repetitions but no border.
constexpr uint8_t kSidesMask = 0x0F;
constexpr uint8_t kBetweenRepetitions = 0x10;

std::string TextOf(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

}  // namespace

// Without a file, or when the host does not know the key, the display name stays empty and the
// field reference keeps its default state.
LayoutFieldObject::LayoutFieldObject(const LayoutObjectSite& site, FieldItemMode mode)
    : LayoutObject(site), mode_(mode) {
  MakeQualifiedFieldName(site.record.data() + kRelationshipKeyAt, site.record.data() + kShapeAttributesAt,
                         qualifiedKey_);
  // Display names are length-prefixed texts of up to 255 bytes.
  unsigned char name[256] = {0};
  if (site.file && site.web.GetFieldDisplayName(site.file, qualifiedKey_, name)) {
    displayName_.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    // A failed lookup resets the reference, so nothing the call may have partly filled in is used;
    // the display name is kept.
    if (!site.web.FieldRefFromKey(site.file, qualifiedKey_, &field_)) field_ = FieldRef();
  }
}

CharBuffer LayoutFieldObject::DisplayName() const {
  return CharBuffer(int(displayName_.size()), displayName_.data(), 64);
}

bool LayoutFieldObject::HasBorder(const GraphicAttributes&) const {
  return (GetRecord()[kBorderSidesAt] & kSidesMask) != 0;
}

bool LayoutFieldObject::DrawsSeparators() const { return (GetRecord()[kBorderSidesAt] & kBetweenRepetitions) != 0; }

// The sign of the stored number gives the direction and not the count: -4 means four repetitions,
// and WriteContent reads the sign itself to lay them side by side.
int LayoutFieldObject::RepetitionsShown() const {
  const int shown = std::abs(int(RecordWord(GetRecord(), kRepetitionsShownAt)));
  return shown < 1 ? 1 : shown;
}

// Adds to the insets passed in, except for a pop-up menu, which replaces them with a fixed 3
// pixels at the right and bottom for its frame.
void LayoutFieldObject::AddInsets(Insets& insets) const {
  if (DisplayStyle() == kPopUpMenu) {
    insets = Insets{0, 0, 3, 3};
    return;
  }
  const GraphicAttributes a = GetGraphicAttributes();
  const int16_t w = GetBorderWidth();
  const bool line = HasBorder(a);
  // An effect counts only on a filled object; with no fill pattern it takes up no space.
  const bool effect = a.fillPattern != kPatternNone && a.effect != kEffectNone;
  auto add = [](int16_t& inset, int n) { inset = int16_t(inset + n); };
  if (effect) {
    // A drop shadow needs room only at the right and bottom. Other effects take the border width
    // on each side if there is a line, or else twice the width at the right and bottom, so a width
    // of 2 adds 4 to each.
    if (a.effect == kEffectDropShadow) {
      add(insets.right, w);
      add(insets.bottom, w);
    } else if (line) {
      add(insets.left, w);
      add(insets.top, w);
      add(insets.right, w);
      add(insets.bottom, w);
    } else {
      add(insets.right, 2 * w);
      add(insets.bottom, 2 * w);
    }
  }
  // Each side's line shrinks the content but never moves it, because CSS draws borders outside the
  // width and height. With all four sides and a width of 1, a 100 by 20 object without effect gets
  // 98 by 18 content and fills its old size again with the border.
  if (line) {
    const uint8_t sides = GetRecord()[kBorderSidesAt];
    if (sides & 1) add(insets.bottom, w);
    if (sides & 4) add(insets.bottom, w);
    if (sides & 2) add(insets.right, w);
    if (sides & 8) add(insets.right, w);
  }
}

// A container keeps its alignment in the picture flags, the other types in the character style.
void LayoutFieldObject::ApplyTextAlignment() {
  if (field_.dataType == kTypeContainer) ApplyPictureAlignment(uint16_t(RecordWord(GetRecord(), kPictureFormatAt)));
  else (void)SetTextAlignment(RecordCharStyle(GetRecord()).alignment);  // always 0
}

void LayoutFieldObject::ApplyLineBorder() { SetBorderSides(GetRecord()[kBorderSidesAt]); }

void LayoutFieldObject::ApplyBorderAndEffect() {
  if (DisplayStyle() == kPopUpMenu) ApplyPopupMenuFrame();
  else ApplyFrameAndEffect();
}

void LayoutFieldObject::ApplyPopupMenuFrame() {
  // With several repetitions each cell carries its own frame, which WriteContent adds, so the
  // object as a whole gets none.
  if (RepetitionsShown() != 1) return;
  Adornment frame = MakeAdornment();
  frame.MakeRightBottomFrame(RecordBounds(GetRecord()));
  SetLayer(1, frame.ToText());
  SetPixelProperty("border-width", 1);
  SetProperty("border-color", HexColour(GetGraphicAttributes().lineColour));
  SetProperty("border-style", "solid");
}

// Any single reason is enough: the field's own flag, a missing view or edit permission, the
// object's entry setting, or a calculated or summary field.
bool LayoutFieldObject::IsReadOnly(RenderContext& context) const {
  if (field_.flags & kFieldNotModifiable) return true;
  // A field the client may not see gets no box either: an empty one would
  // send its emptiness back and overwrite the hidden value.
  if (!context.services.CanViewField(context.request.databaseName, DisplayName())) return true;
  if (uint16_t(RecordWord(GetRecord(), kEntryFlagsAt)) & kEntryNotAllowed) return true;
  if (field_.storageKind == kStorageStoredCalculation || field_.storageKind == kStorageSummary ||
      field_.storageKind == kStorageUnstoredCalculation)
    return true;
  return !context.services.CanEditField(context.request.databaseName, DisplayName());
}

// Containers are excluded since a text area cannot hold a picture or movie.
bool LayoutFieldObject::IsEditable(RenderContext& context) const {
  return (mode_ == FieldItemMode::kEdit || mode_ == FieldItemMode::kNew) && field_.dataType != kTypeContainer &&
         !IsReadOnly(context);
}

// On edit pages this is the exact opposite of IsEditable, so a field shows either its value or a
// box. On new-record and find pages it is false, so a read-only field stays blank there.
bool LayoutFieldObject::ShowsValue(RenderContext& context) const {
  if (mode_ == FieldItemMode::kFormat) return true;
  if (mode_ == FieldItemMode::kEdit) return field_.dataType == kTypeContainer || IsReadOnly(context);
  return false;
}

void LayoutFieldObject::GetValueListItems(std::vector<std::string>& items) {
  const uint8_t* key = GetRecord().data() + kValueListKeyAt;
  // The key is length-prefixed, so a first byte of 0 means that no value list is attached, and the
  // items stay as they were.
  if (RecordWord(GetRecord(), kObjectIndexAt) == -1 || key[0] == 0 || !site_.file) return;
  // The value list's key may run to the record's end, never past it.
  unsigned char name[256] = {0};
  const int length = key[0] < kLayoutFieldRecordBytes - kValueListKeyAt - 1 ? key[0]
                                                                            : kLayoutFieldRecordBytes - kValueListKeyAt - 1;
  // Stores the limited length instead of the claimed one, so the prefix matches the bytes copied.
  name[0] = uint8_t(length);
  std::memcpy(name + 1, key + 1, size_t(length));
  HostCursor* cursor = nullptr;
  if (!site_.web.OpenValueListItems(site_.file, name, &cursor)) return;
  unsigned char item[256];
  // Adding an item can throw when memory runs out; the host's cursor is then closed before the
  // exception goes on, so each path closes it once.
  try {
    while (site_.web.NextValueListItem(cursor, item)) items.emplace_back(reinterpret_cast<const char*>(item + 1), item[0]);
  } catch (...) {
    site_.web.CloseValueListItems(&cursor);
    throw;
  }
  site_.web.CloseValueListItems(&cursor);
}

std::string LayoutFieldObject::ControlStyleAttribute() {
  std::ostringstream out;
  CSSTextStyle(GetRecord(), site_.host, site_.file).WriteStyleAttribute(out);
  return out.str();
}

// Bounds, site offsets and insets combined: left 10, right 110 and a right inset of 2 give a width
// of 98 at 10 plus the site's left offset. Sizes below 1 become 1, so large insets cannot produce
// an empty or negative box.
Box LayoutFieldObject::ContentSize() const {
  const Bounds b = RecordBounds(GetRecord());
  Insets in;
  AddInsets(in);
  const int width = (b.right - b.left) - (in.left + in.right);
  const int height = (b.bottom - b.top) - (in.top + in.bottom);
  return Box{int16_t(b.left + site_.leftOffset + in.left), int16_t(b.top + site_.topOffset + in.top),
             int16_t(width < 1 ? 1 : width), int16_t(height < 1 ? 1 : height)};
}

void LayoutFieldObject::ApplyFieldPosition() {
  const Box box = ContentSize();
  SetProperty("position", "absolute");
  SetProperty("visibility", "visible");
  SetPixelProperty("top", box.top);
  SetPixelProperty("left", box.left);
  SetPixelProperty("width", box.width);
  SetPixelProperty("height", box.height);
}

void LayoutFieldObject::Build(const BuildArgs& args) {
  SetTag("DIV", false);
  ApplyButton(args.buttons);
  ApplyTextAlignment();
  ApplyTextStyle();
  SetBackground();
  if (site_.renderContent) WriteContent(args);
  else WriteFieldTag(args.output);
  ApplyBorderAndEffect();
}

// Value and name are written as they come, so both must already be HTML-encoded; WriteContent sees
// to this with the plain formatter and the encoded name.
std::string LayoutFieldObject::WriteEditBox(const std::string& value, int height, int width, const CharBuffer& name) {
  std::ostringstream out;
  out << "<textarea name=\"" << TextOf(name) << "\" style=\"";
  CSSTextStyle(GetRecord(), site_.host, site_.file).WriteCharDeclarations(out);
  const GraphicAttributes a = GetGraphicAttributes();
  // These declarations follow the character style in the same attribute, and in CSS the later of
  // two equal properties wins.
  out << "border: none;background-color:" << (a.fillPattern == kPatternNone ? "transparent" : HexColour(a.fillColour))
      << ";overflow: auto;top:0px;left:0px;height:" << height << "px;width:" << width << "px;overflow: auto;\">";
  // On a new-record page the box starts empty, even if the formatter delivered a value.
  if (mode_ == FieldItemMode::kEdit) out << value;
  out << "</textarea>\n";
  return out.str();
}

void LayoutFieldObject::WriteContent(const BuildArgs& args) {
  RenderContext& context = args.context;
  std::string html;
  CharBuffer content(4096, 1024);
  int n = 0;
  // A field the result does not hold shows nothing: no other field's value.
  if (context.result.FindField(DisplayName(), n) != 0) n = -1;
  const int shown = RecordWord(GetRecord(), kRepetitionsShownAt);
  const int repetitions = RepetitionsShown();
  const int style = DisplayStyle();
  ApplyFieldPosition();
  const Box box = ContentSize();
  const bool editable = IsEditable(context);
  CharBuffer encodedName(0, 64);
  AppendHtmlText(encodedName, DisplayName(), false);
  RenderPosition p;
  p.record = args.record;
  p.findItem = n;
  const bool sideBySide = shown < 0;
  // Whole-number division drops the remainder: a stored -3 with a box 100 wide gives cells of 33,
  // one pixel short of the box.
  const int cellWidth = sideBySide ? box.width / repetitions : box.width;
  const int cellHeight = sideBySide ? box.height : box.height / repetitions;
  // Edit boxes and scrolling text take the value way in every mode, pop-up lists and menus only on
  // format pages. The remaining styles and modes go to the form control writer below.
  const bool valueWay = style == kEditBox || style == kScrollingText ||
                        (mode_ == FieldItemMode::kFormat && (style == kPopUpList || style == kPopUpMenu));
  std::ostringstream strip;
  if (valueWay) {
    // An editable field needs the raw value for its text area, so the editable flag also selects
    // the plain formatter.
    FieldContentFormatter formatter(DisplayName(), editable, *this);
    if (repetitions == 1) {
      SetProperty("overflow", style == kScrollingText ? "auto" : "hidden");
      p.portalRow = args.portalRow;
      formatter.Render(args.text, content, context, p);
      if (editable) {
        CharBuffer name(0, 64);
        name += encodedName;
        // Rows of a portal share a field name, so the row number is appended, counted from 1: the
        // first row ends in .1. On a new-record page the suffix is .0.
        if (InPortal()) {
          name += ".";
          name.AppendNumber(mode_ == FieldItemMode::kNew ? 0 : args.portalRow + 1);
        }
        html = WriteEditBox(TextOf(content), box.height, box.width, name);
      } else if (ShowsValue(context)) {
        html = TextOf(content);
      }
    } else {
      SetProperty("overflow", "hidden");
      std::string decoration;
      // The frame is the same for each cell, so it is built once and appended after each value.
      // The inner box is 3 pixels smaller each way, as AddInsets reserves for a single menu.
      if (style == kPopUpMenu) {
        Adornment frame = MakeAdornment();
        frame.MakeRightBottomFrame(Bounds{0, 0, int16_t(cellWidth), int16_t(cellHeight)});
        std::ostringstream framed;
        WriteFramedBox(Box{0, 0, int16_t(cellWidth - 3), int16_t(cellHeight - 3)}, GetGraphicAttributes().lineColour,
                       GetGraphicAttributes().fillPattern, framed);
        decoration = frame.ToText() + framed.str();
      }
      std::vector<std::string> cells;
      for (int i = 0; i < repetitions; ++i) {
        p.portalRow = i;
        formatter.Render(args.text, content, context, p);
        if (editable) {
          cells.push_back(WriteEditBox(TextOf(content), cellHeight, cellWidth, encodedName));
        } else {
          if (style == kPopUpMenu) content.AppendBytes(decoration.data(), int(decoration.size()));
          // A hidden value still adds an empty cell, so the strip receives one cell per repetition
          // and later values keep their places.
          cells.push_back(ShowsValue(context) ? TextOf(content) : std::string());
        }
        // The formatter appends, so without clearing, the second cell would repeat the first one's
        // value.
        content.Clear();
      }
      WriteCellStrip(cells, box, sideBySide, strip, *this, repetitions);
      html = strip.str();
    }
  } else {
    FieldControlFormatter formatter(FieldItemKind::kOutput, mode_, *this);
    p.portalRow = args.portalRow;
    // Within a portal the row passed in selects the value, so one control is written and the
    // repetitions are not stepped through.
    if (InPortal() || repetitions == 1) {
      formatter.Render(args.text, content, context, p);
    } else {
      SetProperty("overflow", "hidden");
      std::vector<std::string> cells;
      for (int i = 0; i < repetitions; ++i) {
        p.portalRow = i;
        formatter.Render(args.text, content, context, p);
        cells.push_back(TextOf(content));
        content.Clear();
      }
      WriteCellStrip(cells, box, sideBySide, strip, *this, repetitions);
      html = strip.str();
    }
    // After the repetition loop the buffer is empty, so this adds only the single control written
    // above.
    if (!content.IsEmpty()) html += TextOf(content);
  }
  // With nothing to show, the DIV keeps its position and style and no content is set.
  if (!html.empty()) SetContent(&html);
}

}  // namespace tabulo::web::layout
