// Texts the router takes from the plug-in's string lists, with the text each
// list holds as the fallback while no lists are installed (tests, a module
// without its resources).
#pragma once
#include <string>

namespace tabulo::web {

constexpr int kRouterTextList = 23005;
constexpr int kNoUrlEntry = 7;        // "NO URL"
constexpr int kAdminRealmEntry = 8;   // "Tabulo Admin"
constexpr int kAdminUserNameList = 23002;
constexpr int kAdminUserNameEntry = 24;  // "Chief"

std::string PluginListText(int list, int index, const char* fallback);

}  // namespace tabulo::web
