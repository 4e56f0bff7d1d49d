// The theme model: its 27 part entries built from one set of formats, the
// formats it gives the generation, font resolution and the size limits a
// theme file's values are held to, and the summaries the style page shows.
#include "layout_theme.h"

#include <algorithm>

#include "layout_generation.h"
#include "layout_parts.h"

namespace tabulo::assistant {
namespace {

// Stands in for the Size menu when there is no document, and decides in every case which sizes
// IsMenuFontSize accepts, whatever the document's own menu holds.
constexpr int16_t kMenuSizes[] = {6, 8, 9, 10, 12, 14, 18, 24, 36, 48, 72};
constexpr int kLevels = 9;

// Only spaces are cut, so tabs stay. Text made of spaces alone comes back empty, which lets
// ResolveFontName skip blank pieces between commas.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The odd-size flag follows from the fixed size table: 12 gets the plain theme flags, 11 gets
// kOddSizeFlag as well.
uint16_t FlagsFor(int16_t size) { return uint16_t(kThemeTextFlags | (IsMenuFontSize(size) ? 0 : kOddSizeFlag)); }

// A character style as the format record takes it: flags word and the
// value before it set anew.
void PutCharStyle(const CharStyle& style, layout::TextCharStyle* out) {
  *out = style.text;
  out->faceExtra[0] = out->faceExtra[1] = 0;
  out->paragraphFlags = FlagsFor(style.text.size);
}

std::vector<int16_t> SizesOf(ThemeDocument* document) {
  return document != nullptr ? document->MenuSizes() : std::vector<int16_t>(std::begin(kMenuSizes), std::end(kMenuSizes));
}

FillEffect Format(uint8_t pattern, uint8_t width, uint32_t colour) {
  FillEffect format{pattern, width, {}};
  layout::SetColour(format.colour, colour);
  return format;
}

// A field style of the formats' text, border pen and sides, baseline pen and fill.
FieldStyle FieldStyleOf(const layout::DefaultFormats& formats) {
  FieldStyle style;
  style.charStyle.text = formats.text;
  style.border = formats.pen;
  style.sides = formats.borderFlags;
  style.baseline = formats.baseline;
  style.fill = formats.fill;
  return style;
}

}  // namespace

bool IsMenuFontSize(int16_t size) { return std::find(std::begin(kMenuSizes), std::end(kMenuSizes), size) != std::end(kMenuSizes); }

// Entries 0 to 8 are the part kinds themselves, 9 to 17 the leading subsummaries of levels 1 to 9,
// and 18 to 26 the trailing ones. A trailing subsummary of level 3 gives 17 + 3 = 20; with level 0
// or 10 it gives its plain kind number. BuildFromFormats numbers the entries by the same layout,
// so the two must change together.
int ThemeEntryIndex(int partKind, int breakNumber) {
  if (partKind < 0 || partKind > 8) return -1;
  // Levels above 9 have no entry of their own: the kind's general entry serves.
  if (breakNumber > 0 && breakNumber <= kLevels) {
    if (partKind == layout::kLeadingSubsummary) return 8 + breakNumber;
    if (partKind == layout::kTrailingSubsummary) return 17 + breakNumber;
  }
  return partKind;
}

// ---------------------------------------------------------------------------
// Character styles.

void CharStyle::ResolveFontName(ThemeDocument* document) {
  // The names are a comma-separated list in order of preference: the first one the document knows
  // wins at once. Without a document the style is left untouched.
  if (document == nullptr) return;
  int16_t fallback = 0;
  bool anyName = false;
  size_t start = 0;
  // The bound includes the size itself, so an empty list still makes one pass, finds a blank name
  // and ends. The last piece sets start to size + 1, which stops the loop.
  while (start <= fontNames.size()) {
    size_t end = fontNames.find(',', start);
    if (end == std::string::npos) end = fontNames.size();
    const std::string name = Trimmed(fontNames.substr(start, end - start));
    start = end + 1;
    if (name.empty()) continue;
    anyName = true;
    bool known = false;
    const int16_t number = document->FontNumber(name, &known);
    if (known) {
      systemFont = number;
      return;
    }
    // The first nonzero number returned for an unknown name is kept in case no later name is
    // known; 0 counts as having no fallback, and then the document's default font is used.
    if (fallback == 0) fallback = number;
  }
  // A style without font names keeps the font its formats gave it.
  if (!anyName) return;
  systemFont = fallback != 0 ? fallback : document->DefaultFontNumber();
}

// Turns the system font number into the document's own font index, then measures. The index has to
// be set first because the measure is taken from the style as it then stands. A negative
// systemFont keeps the index already in the style.
void CharStyle::ResolveFont(ThemeDocument* document) {
  if (document == nullptr) return;
  if (systemFont >= 0) text.font = document->DocFontIndex(systemFont);
  document->Measure(&text);
}

void CharStyle::ResolveTextStyle(ThemeDocument* document) {
  ResolveFontName(document);
  ResolveFont(document);
}

// ---------------------------------------------------------------------------
// The theme.

void LayoutTheme::SelectEntry(int partKind, int breakNumber) {
  const int index = ThemeEntryIndex(partKind, breakNumber);
  // A kind without an entry leaves the current entry as it is.
  if (index >= 0) current_ = index;
}

// Unlike SelectEntry this leaves the current entry alone. The pointer leads into the theme's own
// table, so changes through it are changes to the theme, and a later build overwrites them.
PartStyle* LayoutTheme::GetEntry(int partKind, int breakNumber) {
  const int index = ThemeEntryIndex(partKind, breakNumber);
  return index < 0 ? nullptr : &entries_[size_t(index)];
}

// Labels and texts get a bold face and a size picked through the Size menu, while fields, lines
// and shapes keep the built-in formats unaltered. A null partFill means the default part fill.
void LayoutTheme::BuildFromStandardFormats(const FillEffect* partFill) {
  if (document_ == nullptr) return;
  layout::DefaultFormats builtIn;
  layout::FillBuiltInDefaultFormats(&builtIn);
  layout::DefaultFormats textFormat = builtIn;
  textFormat.text.face |= kFaceBold;
  textFormat.text.size = NearestMenuSize(builtIn.text.size, SizesOf(document_));
  textFormat.pen = Format(1, 0, 0);
  layout::PortalStyle third;
  layout::InitPortalStyle(&third, builtIn);
  BuildFromFormats(textFormat, partFill ? *partFill : layout::DefaultPartFill(), builtIn, third);
}

void LayoutTheme::BuildFromCurrentFormats(const FillEffect* partFill) {
  if (document_ == nullptr) return;
  layout::DefaultFormats current;
  document_->CurrentFormats(&current);
  layout::DefaultFormats textFormat = current;
  textFormat.pen = current.pen;  // the text style's pen is the field style's
  layout::PortalStyle third;
  layout::InitPortalStyle(&third, current);
  BuildFromFormats(textFormat, partFill ? *partFill : layout::DefaultPartFill(), current, third);
}

// Fills one entry and copies it over the whole table, so right after a build the parts differ only
// in their break number. Texts and labels take their fill from the field format, not from the text
// format.
void LayoutTheme::BuildFromFormats(const layout::DefaultFormats& textFormat, const FillEffect& partFill,
                                   const layout::DefaultFormats& fieldFormat, const layout::PortalStyle& third) {
  PartStyle first;
  first.text.charStyle.text = textFormat.text;
  first.text.pen = textFormat.pen;
  first.text.fill = fieldFormat.fill;
  first.label = first.text;
  first.field = FieldStyleOf(fieldFormat);
  first.field.baselineSwitch = fieldFormat.borderFlags & 6u;
  first.portal.pen = third.pen;
  first.portal.fill = third.fill;
  first.portal.spare[0] = third.row.pattern;
  first.portal.spare[1] = third.row.width;
  first.portal.alternateColour = layout::ColourOf(third.row.colour);
  for (ObjectStyle* object : {&first.line, &first.rectangle, &first.roundRectangle, &first.oval}) {
    object->pen = fieldFormat.pen;
    object->fill = fieldFormat.fill;
  }
  first.partFill = partFill;
  first.breakNumber = 0;
  for (int index = 0; index < kThemeEntries; ++index) {
    entries_[size_t(index)] = first;
    // Reverses ThemeEntryIndex: index 8 gives 0, 9 gives 1, 17 gives 9, 18 gives 1 again and 26
    // gives 9.
    entries_[size_t(index)].breakNumber = index <= 8 ? 0 : index <= 17 ? index - 8 : index - 17;
  }
}

// Moves the current entry as a side effect. A part kind outside 0 to 8 yields the fill of
// whichever entry was selected before.
void LayoutTheme::GetPartFill(FillEffect* fill, int partKind, int breakNumber) {
  SelectEntry(partKind, breakNumber);
  *fill = Current().partFill;
}

// Returns 1 when a style was written and 0 for a null format or an unhandled style kind. The entry
// is selected before the kind is looked at, so the selection may move even when 0 comes back.
int LayoutTheme::GetStyle(layout::DefaultFormats* format, int styleKind, int partKind, int breakNumber,
                          ThemeDocument* document) {
  if (format == nullptr) return 0;
  SelectEntry(partKind, breakNumber);
  PartStyle& entry = Current();
  switch (styleKind) {
    case kFieldStyle:
      // Resolves in the entry itself, so the font index and metrics stay in the theme. With a null
      // document the stored values are handed on as they are.
      entry.field.charStyle.ResolveFont(document);
      PutCharStyle(entry.field.charStyle, &format->text);
      format->pen = entry.field.border;
      format->fill = entry.field.fill;
      format->borderFlags = entry.field.sides;
      // Cleared because the caller's format may still carry these values from an earlier use.
      format->borderSpare = 0;
      format->valueList[0] = 0;
      format->baseline = entry.field.baseline;
      return 1;
    // Leaves the format's text as it was, so no font needs resolving here.
    case kTextPenFill:
      format->pen = entry.text.pen;
      format->fill = entry.text.fill;
      return 1;
    case kTextStyleKind:
    case kLabelStyle: {
      TextStyle& style = styleKind == kTextStyleKind ? entry.text : entry.label;
      style.charStyle.ResolveFont(document);
      PutCharStyle(style.charStyle, &format->text);
      format->pen = style.pen;
      format->fill = style.fill;
      return 1;
    }
    case kLineStyle:
      format->pen = entry.line.pen;
      format->fill = entry.line.fill;
      return 1;
    default:
      return 0;
  }
}

void LayoutTheme::FixUp(int partKind, int breakNumber) {
  // A trailing subsummary fixes the whole table, whatever the break number, and leaves the
  // selection alone; other kinds fix just the entry they select.
  if (partKind == layout::kTrailingSubsummary) {
    for (PartStyle& entry : entries_) FixEntry(&entry);
    return;
  }
  SelectEntry(partKind, breakNumber);
  FixEntry(&Current());
}

// Sizes from 1 to 500 are kept. Others, such as 0 or 501, become 12 for texts and fields and 9 for
// labels. Only the system font number is settled here; the document's index and the metrics follow
// in GetStyle.
void LayoutTheme::FixEntry(PartStyle* entry) {
  const struct {
    CharStyle* style;
    int16_t size;
  } styles[] = {{&entry->text.charStyle, 12}, {&entry->label.charStyle, 9}, {&entry->field.charStyle, 12}};
  for (const auto& fix : styles) {
    fix.style->ResolveFontName(document_);
    if (fix.style->text.size > 500 || fix.style->text.size <= 0) fix.style->text.size = fix.size;
  }
}

// ---------------------------------------------------------------------------
// Summaries.

void ThemeSummary::ResetNone() {
  // Works without a document too: the built-in formats, colour 0 and the fixed size table then
  // take its place.
  layout::DefaultFormats formats;
  if (document != nullptr)
    document->CurrentFormats(&formats);
  else
    layout::FillBuiltInDefaultFormats(&formats);
  const uint32_t paletteColour = document != nullptr ? document->PaletteColour(1) : 0;
  name = "None";
  bodyFill = headerFill = footerFill = Format(1, 0, paletteColour);
  bodyLabel = TextStyle();
  bodyLabel.charStyle.text = formats.text;
  bodyLabel.charStyle.text.face |= kFaceBold;
  bodyLabel.charStyle.text.size = NearestMenuSize(formats.text.size, SizesOf(document));
  bodyLabel.fill = Format(1, 0, paletteColour);
  bodyLabel.pen = Format(1, 0, paletteColour);
  headerText = bodyLabel;
  // Undoes the two changes made for the body label. The bold bit is cleared even when the current
  // formats are bold themselves.
  headerText.charStyle.text.face &= uint16_t(~kFaceBold);
  headerText.charStyle.text.size = formats.text.size;
  footerText = headerText;
  bodyField = FieldStyleOf(formats);
  bodyField.baselineSwitch = formats.borderFlags & 6u;
}

void ThemeSummary::SetStandard(ThemeDocument* forDocument) {
  // The argument takes precedence over the summary's own document. With neither, the summary keeps
  // its earlier contents, name included.
  ThemeDocument* doc = forDocument != nullptr ? forDocument : document;
  if (doc == nullptr) return;
  layout::DefaultFormats builtIn;
  layout::FillBuiltInDefaultFormats(&builtIn);
  const uint32_t paletteColour = doc->PaletteColour(1);
  name = "STANDARD";
  bodyFill = headerFill = footerFill = Format(1, 0, paletteColour);
  // Keeps the built-in pen's pattern and colour but sets its width to 0, so texts and labels share
  // a pen without width.
  const PenStyle pen = Format(builtIn.pen.pattern, 0, layout::ColourOf(builtIn.pen.colour));
  bodyLabel = TextStyle();
  bodyLabel.charStyle.text = builtIn.text;
  bodyLabel.charStyle.text.face |= kFaceBold;
  bodyLabel.charStyle.text.size = NearestMenuSize(builtIn.text.size, SizesOf(doc));
  bodyLabel.fill = builtIn.fill;
  bodyLabel.pen = pen;
  headerText = TextStyle();
  headerText.charStyle.text = builtIn.text;
  headerText.fill = builtIn.fill;
  headerText.pen = pen;
  footerText = headerText;
  bodyField = FieldStyleOf(builtIn);
}

}  // namespace tabulo::assistant
