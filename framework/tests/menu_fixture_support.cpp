// The listing of a menu tree and the fixture menu class.
#include "menu_fixture_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "xapp.h"

// Registers two menu classes for creation at run time and turns a menu tree into plain text that a
// test can compare with a stored listing. DumpMenuTree starts DumpItems at depth 0 with one output
// stream, and DumpItems calls itself for each submenu, indenting two spaces per level.
IMPLEMENT_DYNCREATE(XFixtureMenu, XMenu)
IMPLEMENT_DYNCREATE(XDemoOwnerDrawMenu, XMenu)

namespace {

// Each info object stands ahead of the init object built from it, because objects in one source
// file are initialised in the order written.
XRTClassInfo gFixtureMenuClass{RUNTIME_CLASS(XFixtureMenu), nullptr};
XRTClassInit gFixtureMenuClassInit(gFixtureMenuClass);
XRTClassInfo gDemoMenuClass{RUNTIME_CLASS(XDemoOwnerDrawMenu), nullptr};
XRTClassInit gDemoMenuClassInit(gDemoMenuClass);

void DumpItems(const CWinMenu& menu, int depth, std::ostringstream& out) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  int count = static_cast<int>(menu.GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    CString text;
    menu.GetItemCString(pos, text, 0, 0);
    std::string shown(text);
    // A real tab becomes a backslash and a "t", which holds no tab, so the search ends.
    for (size_t tab; (tab = shown.find('\t')) != std::string::npos;) shown.replace(tab, 1, "\\t");
    char line[160];
    if (CWinSubMenu* sub = menu.GetSubMenu(pos)) {
      CString title;
      sub->GetTitle(title);
      // -1 marks a submenu that is not an XMenu, for which the cast would be invalid.
      int32_t owners = sub->IsKindOf(RUNTIME_CLASS(XMenu)) ? static_cast<XMenu*>(sub)->GetOwnerCount() : -1;
      std::snprintf(line, sizeof line, "%s[%d] \"%s\" -> menu 0x%04X %s \"%s\" owners %d\n", indent.c_str(), pos,
                    shown.c_str(), static_cast<unsigned>(static_cast<uint16_t>(sub->GetID())),
                    sub->GetRuntimeClass()->m_lpszClassName, static_cast<const char*>(title), owners);
      out << line;
      DumpItems(*sub, depth + 1, out);
      continue;
    }
    // Submenus are dealt with first because Win32 packs a submenu's item count into the state's
    // high byte: 8 items would give 0x800, which is MF_SEPARATOR.
    UINT state = menu.GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      out << indent << "[" << pos << "] ----\n";
      continue;
    }
    std::snprintf(line, sizeof line, "%s[%d] 0x%04X \"%s\"%s%s\n", indent.c_str(), pos, menu.GetMenuItemID(pos),
                  shown.c_str(), (state & MF_GRAYED) ? " grey" : "", (state & MF_CHECKED) ? " checked" : "");
    out << line;
  }
}

}  // namespace

std::string DumpMenuTree(const CWinMenu& menu) {
  std::ostringstream out;
  DumpItems(menu, 0, out);
  return out.str();
}

std::string ReadTestFile(const char* name) {
  // Binary mode keeps line endings as stored; a file that does not open yields an empty string.
  std::ifstream file(std::string(TABULO_SOURCE_DIR) + "/framework/tests/testdata/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
