// Layout themes: how the texts, field labels, fields, portals, drawn objects
// and fills of a generated layout look, one `PartStyle` per part kind and
// sub-summary level. The generation asks a theme, part by part, for the
// format new objects take (`GetStyle`, `GetPartFill`); the style page shows a
// theme's smaller `ThemeSummary`. A theme starts from the built-in standard
// formats or from the document's current default formats and is then
// overwritten by what a themes file says.
//
// Entries: kinds 0 to 8 are their own entries; leading sub-summary levels 1
// to 9 are entries 9 to 17 and trailing levels 1 to 9 entries 18 to 26.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"
#include "new_objects.h"

namespace tabulo::assistant {

constexpr int16_t kUnresolvedFont = -99;  // 0xFF9D
constexpr int kThemeEntries = 27;
constexpr uint16_t kFaceBold = 0x0100;
// The flags word of a style the theme gives: left aligned, single spaced,
// and 0x40 for a size the Size menu does not list.
constexpr uint16_t kThemeTextFlags = 0x0009, kOddSizeFlag = 0x0040;

// What a theme needs of its document and of the running program.
class ThemeDocument {
 public:
  virtual ~ThemeDocument() = default;
  virtual void CurrentFormats(layout::DefaultFormats* formats) = 0;
  // The system font number of a name; `known` when the font manager has it.
  virtual int16_t FontNumber(const std::string& name, bool* known) = 0;
  virtual int16_t DefaultFontNumber() = 0;
  // The document's index of a system font, entering it when needed.
  virtual int16_t DocFontIndex(int16_t systemFont) = 0;
  // Sets the ascent and line height as setting the style into a port does.
  virtual void Measure(layout::TextCharStyle* style) = 0;
  virtual std::vector<int16_t> MenuSizes() = 0;
  virtual uint32_t PaletteColour(int entry) = 0;
};

struct CharStyle {
  CharStyle() { text.font = kUnresolvedFont; }
  // The font index, size, style bits, flags word and colour in the layout
  // of the character style of layout objects; ascent and line height are
  // worked out when the font is resolved.
  layout::TextCharStyle text{};
  int16_t systemFont = kUnresolvedFont;
  std::string fontNames;  // one name, or several separated by ","

  void ResolveFontName(ThemeDocument* document);
  void ResolveFont(ThemeDocument* document);
  void ResolveTextStyle(ThemeDocument* document);
};

// A fill (pattern, effect, colour) or a pen (pattern, size, colour), in the
// 6-byte form of layout objects.
using FillEffect = layout::GraphicFormat;
using PenStyle = layout::GraphicFormat;

struct TextStyle {
  CharStyle charStyle;
  FillEffect fill{};
  PenStyle pen{};
};

struct FieldStyle {
  CharStyle charStyle;
  PenStyle border{};
  uint8_t sides = 0;  // 1 top, 2 left, 4 bottom, 8 right, 0x40 baseline on
  uint8_t value = 0;
  PenStyle baseline{};
  uint32_t baselineSwitch = 0;
  FillEffect fill{};
};

struct PortalStyle {
  PenStyle pen{};
  FillEffect fill{};
  uint8_t spare[2] = {};
  uint32_t alternateColour = 0;
};

struct ObjectStyle {
  FillEffect fill{};
  PenStyle pen{};
};

struct PartStyle {
  TextStyle text, label;
  FieldStyle field;
  PortalStyle portal;
  ObjectStyle line, rectangle, roundRectangle, oval;
  FillEffect partFill{};
  int32_t breakNumber = 0;
};

enum ThemeStyleKind : int { kFieldStyle = 0, kTextPenFill = 1, kTextStyleKind = 2, kLabelStyle = 3, kLineStyle = 4 };

// The entry of a part kind and break number; -1 for kinds above 8.
int ThemeEntryIndex(int partKind, int breakNumber);

class LayoutTheme {
 public:
  explicit LayoutTheme(ThemeDocument* document = nullptr) : document_(document) {}

  void SelectEntry(int partKind, int breakNumber);
  PartStyle* GetEntry(int partKind, int breakNumber);
  PartStyle& Current() { return entries_[size_t(current_)]; }
  int current() const { return current_; }
  ThemeDocument* document() const { return document_; }

  void BuildFromStandardFormats(const FillEffect* partFill);
  void BuildFromCurrentFormats(const FillEffect* partFill);
  void BuildFromFormats(const layout::DefaultFormats& textFormat, const FillEffect& partFill,
                        const layout::DefaultFormats& fieldFormat, const layout::PortalStyle& third);

  void GetPartFill(FillEffect* fill, int partKind, int breakNumber);
  // Writes the style into the format new objects take; 1, or 0 for no
  // record or an unknown style kind.
  int GetStyle(layout::DefaultFormats* format, int styleKind, int partKind, int breakNumber,
               ThemeDocument* document);
  // Kind 5 fixes every entry; any other kind the entry of kind and break.
  void FixUp(int partKind, int breakNumber);

  std::string defaultMarker, name, version;

 private:
  void FixEntry(PartStyle* entry);

  std::array<PartStyle, kThemeEntries> entries_{};
  ThemeDocument* document_;
  int current_ = 0;
};

struct ThemeSummary {
  explicit ThemeSummary(ThemeDocument* document = nullptr) : document(document) {}
  void ResetNone();
  void SetStandard(ThemeDocument* forDocument = nullptr);

  std::string name;
  FillEffect bodyFill{};
  TextStyle bodyLabel;
  FieldStyle bodyField;
  FillEffect headerFill{};
  TextStyle headerText;
  FillEffect footerFill{};
  TextStyle footerText;
  ThemeDocument* document;
};

// The font-size menu's sizes, which a style's flags word does not mark.
bool IsMenuFontSize(int16_t size);

}  // namespace tabulo::assistant
