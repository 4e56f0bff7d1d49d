// Shared by the menu tests: a menu class named by a fixture's "xMHp"
// resource, and a listing of a menu tree (items with ids, texts and states;
// submenus with their id, class, title and owner count).
#pragma once
#include <string>

#include "xmenu.h"

class XFixtureMenu : public XMenu {
  DECLARE_DYNCREATE(XFixtureMenu)
};

// The class of the demonstration frame's Records menu: owner-drawn as soon
// as it is made.
class XDemoOwnerDrawMenu : public XMenu {
  DECLARE_DYNCREATE(XDemoOwnerDrawMenu)
 public:
  BOOL OnCreate() override { return XMenu::OnCreate() && MakeItemsOwnerDraw(); }
};

std::string DumpMenuTree(const CWinMenu& menu);
std::string ReadTestFile(const char* name);
