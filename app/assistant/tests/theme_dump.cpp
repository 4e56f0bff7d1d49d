// Prints every theme of the themes files of a folder, as the themes list
// reads them for the test document: per theme its name, version and marker,
// its summary's name, and every member of each of its 27 entries, one
// "theme T entry E member value" line each (colours in hexadecimal). The
// reading test compares these lines with Python's reading of the same files.
//
// usage: theme_dump <folder ending in "/"> <pattern>
#include <cstdio>

#include "tests/theme_test_document.h"
#include "themes_file.h"

namespace {

using namespace tabulo::assistant;

int theme_ = 0, entry_ = 0;

void Line(const char* member, long value) { std::printf("theme %d entry %d %s %ld\n", theme_, entry_, member, value); }
void Colour(const char* member, const uint8_t colour[4]) {
  std::printf("theme %d entry %d %s 0x%06X\n", theme_, entry_, member, tabulo::layout::ColourOf(colour));
}
void Format(const std::string& prefix, const tabulo::layout::GraphicFormat& format, const char* widthName) {
  Line((prefix + ".pattern").c_str(), format.pattern);
  Line((prefix + "." + widthName).c_str(), widthName[0] == 's' ? long(int8_t(format.width)) : long(format.width));
  Colour((prefix + ".colour").c_str(), format.colour);
}
void Char(const std::string& prefix, const CharStyle& style) {
  Line((prefix + ".size").c_str(), style.text.size);
  Line((prefix + ".face").c_str(), style.text.face);
  Colour((prefix + ".colour").c_str(), style.text.colour);
  std::printf("theme %d entry %d %s.fonts %s\n", theme_, entry_, prefix.c_str(), style.fontNames.c_str());
}
void Text(const std::string& prefix, const TextStyle& style) {
  Char(prefix, style.charStyle);
  Format(prefix + ".fill", style.fill, "effect");
  Format(prefix + ".pen", style.pen, "size");
}
void Object(const std::string& prefix, const ObjectStyle& style) {
  Format(prefix + ".fill", style.fill, "effect");
  Format(prefix + ".pen", style.pen, "size");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  testing::TestThemeDocument document;
  ThemesFileList list(&document, argv[1], argv[2]);
  std::vector<std::string> names;
  if (!list.CollectNames(&names)) return 1;
  for (theme_ = 0; theme_ < int(names.size()); ++theme_) {
    LayoutTheme theme(&document);
    if (list.ReadTheme(theme_, &theme) != 1) return 1;
    std::printf("theme %d summary %s\n", theme_, names[size_t(theme_)].c_str());
    std::printf("theme %d name %s\n", theme_, theme.name.c_str());
    std::printf("theme %d version %s\n", theme_, theme.version.c_str());
    std::printf("theme %d marker %s\n", theme_, theme.defaultMarker.c_str());
    for (entry_ = 0; entry_ < kThemeEntries; ++entry_) {
      const int kind = entry_ <= 8 ? entry_ : entry_ <= 17 ? 3 : 5;
      const int level = entry_ <= 8 ? 0 : entry_ <= 17 ? entry_ - 8 : entry_ - 17;
      const PartStyle& part = *theme.GetEntry(kind, level);
      Format("part.fill", part.partFill, "effect");
      Line("break", part.breakNumber);
      Text("text", part.text);
      Text("label", part.label);
      Char("field", part.field.charStyle);
      Format("field.border", part.field.border, "size");
      Line("field.sides", part.field.sides);
      Format("field.baseline", part.field.baseline, "size");
      Line("field.switch", long(part.field.baselineSwitch));
      Format("field.fill", part.field.fill, "effect");
      Format("portal.pen", part.portal.pen, "size");
      Format("portal.fill", part.portal.fill, "effect");
      std::printf("theme %d entry %d portal.alternate 0x%06X\n", theme_, entry_, part.portal.alternateColour);
      Object("line", part.line);
      Object("rect", part.rectangle);
      Object("roundrect", part.roundRectangle);
      Object("oval", part.oval);
    }
  }
  return 0;
}
