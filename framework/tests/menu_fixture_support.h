// Shared by the menu tests: a menu class named by a fixture's "xMHp"
// resource, and a listing of a menu tree (items with ids, texts and states;
// submenus with their id, class, title and owner count).
#pragma once
#include <string>

#include "xmenu.h"

class XFixtureMenu : public XMenu {
  DECLARE_DYNCREATE(XFixtureMenu)
};

std::string DumpMenuTree(const CWinMenu& menu);
std::string ReadTestFile(const char* name);
