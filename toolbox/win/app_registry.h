// Reading the application's registry settings whose key names are strings
// of the main program's resource module. Until the application's own
// registry layer joins the library, the key is taken below HKEY_CURRENT_USER
// as the string's text says; a missing string, key or value gives the default.
#pragma once
#include <windows.h>

#include <string>

namespace toolbox {

std::string ReadAppRegistryString(UINT keyStringId, const char* valueName, const char* defaultValue);
// The text of a string resource of the resource chain; empty when missing.
std::string LoadResourceString(UINT id);

}  // namespace toolbox
