// The document font table over the program's font services.
#include "doc_fonts.h"

#include "event_log.h"
#include "font_table.h"
#include "shell_state.h"
#include "windows_fonts.h"

namespace tabulo::app {
namespace {

// Null until the shell's state exists and holds its font services; the callers then pass font
// numbers through unchanged.
WindowsFontServices* ProgramFonts() { return Shell() != nullptr ? Shell()->fonts.get() : nullptr; }

// Whether the document names its fonts through a stored list (loading its
// table when it has none yet).
bool ListsFonts(WindowsFontServices& fonts, shell::DocRecord* doc) {
  // Loading is tried only while the table has no entries and listRead is unset, so a document
  // known to have no list is not read again for every font asked. Entries carry the substitution
  // flag in the high bit, hence the 0x7FFF mask in the log.
  if (doc->fonts.highestIndex < 0 && !doc->fonts.listRead) {
    shell::LoadDocFontTable(fonts, doc->core.mainSlot, &doc->fonts);
    if (doc->fonts.highestIndex >= 0)
      for (size_t i = 0; i < doc->fonts.entries.size(); ++i)
        LogEvent("document font %d is system font %d%s", int(i), doc->fonts.entries[i] & 0x7FFF,
                 (doc->fonts.entries[i] & shell::kFontSubstituted) ? " substituted" : "");
  }
  return doc->fonts.highestIndex >= 0;
}

}  // namespace

// Returns `stored` itself when there are no font services, no document or no font list.
int16_t DocSystemFont(shell::DocRecord* doc, int16_t stored) {
  WindowsFontServices* fonts = ProgramFonts();
  if (fonts == nullptr || doc == nullptr || !ListsFonts(*fonts, doc)) return stored;
  return shell::GetDocFontNumber(*fonts, doc->core.mainSlot, &doc->fonts, stored);
}

int16_t DocStoredFont(shell::DocRecord* doc, int16_t systemFont) {
  WindowsFontServices* fonts = ProgramFonts();
  if (fonts == nullptr || doc == nullptr || !ListsFonts(*fonts, doc)) return systemFont;
  // The third argument is true only for a writable document and allows a new name to be entered.
  return shell::GetDocFontIndex(*fonts, doc->core.mainSlot, doc->openState.readOnly == 0, &doc->fonts, systemFont);
}

// The returned function keeps the bare record pointer, so it must not be called after the record
// is gone. A null document gives a map that changes nothing.
std::function<int16_t(int16_t)> DocFontMap(const shell::DocRecord* doc) {
  shell::DocRecord* cached = const_cast<shell::DocRecord*>(doc);
  return [cached](int16_t stored) { return DocSystemFont(cached, stored); };
}

}  // namespace tabulo::app
