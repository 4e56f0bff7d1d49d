// The theme's document over the shell's font table and the window's measure.
#include "document_theme.h"

#include "font_table.h"

namespace tabulo::assistant {

void DocumentThemeSource::CurrentFormats(layout::DefaultFormats* formats) {
  if (parts_.currentFormats != nullptr)
    *formats = *parts_.currentFormats;
  else
    layout::FillBuiltInDefaultFormats(formats);
}

int16_t DocumentThemeSource::FontNumber(const std::string& name, bool* known) {
  *known = false;
  if (parts_.fonts == nullptr) return 0;
  // A substitute gives a number but does not count as the font itself.
  return shell::MapFontName(*parts_.fonts, name, known);
}

int16_t DocumentThemeSource::DefaultFontNumber() { return parts_.fonts != nullptr ? parts_.fonts->DefaultFont() : 0; }

int16_t DocumentThemeSource::DocFontIndex(int16_t systemFont) {
  if (parts_.fonts == nullptr || parts_.fontTable == nullptr) return 0;
  return shell::GetDocFontIndex(*parts_.fonts, parts_.rootSlot, parts_.writable, parts_.fontTable, systemFont);
}

void DocumentThemeSource::Measure(layout::TextCharStyle* style) {
  if (parts_.measure != nullptr) parts_.measure->Measure(style);
}

}  // namespace tabulo::assistant
