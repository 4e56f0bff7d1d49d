// The layouts pop-up menu of a browse window: the file's layouts listed in
// the layouts menu, the current one checked; choosing another shows it in
// the window. The status area's layout pop-up opens it at its corner; F2
// opens it at the top-left corner of the window's content.
#pragma once
#include <string>
#include <vector>

#include "doc_preferences_sheet.h"
#include "doc_record.h"

namespace tabulo::browse {

// Pops the menu up at a point of the screen; true when another layout was
// chosen and shown.
bool ShowLayoutPopup(shell::DocRecord* doc, int screenH, int screenV);
// F2: the menu at the top-left corner of the content.
bool ShowLayoutPopupAtContent(shell::DocRecord* doc);
// The name a layout without a stored name is listed under.
std::string DefaultLayoutName();
// Layout names are stored in the file's character set; menus and the strip
// show them in the system's.
std::string LayoutNameForScreen(std::string text);
// The document's layouts in their order, as its settings offer them: each
// one's name as the screen shows it and its key.
std::vector<shell::DocPreferenceChoice> LayoutChoicesOf(const shell::DocRecord* doc);
// The layout the file's settings ask a new window to show, made to name an
// existing layout; false when the settings name none.
bool OpeningLayoutKey(const shell::DocRecord* doc, uint8_t* key);

}  // namespace tabulo::browse
