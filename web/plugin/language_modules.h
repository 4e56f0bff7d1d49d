// Language modules: resource-only libraries (".WLX") in the "LANGUAGE
// MODULES" folder beside the plug-in that replace its built-in pages and its
// localised option lists for one language. Each describes itself with string
// groups from 1000 on (display name, language letter, platform letter); the
// plug-in itself is the module of the built-in language 'Z'. One module is
// selected (loaded) at a time; data resources are looked up in it or in the
// plug-in itself. Everything runs on the host's thread.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "string_lists.h"

namespace tabulo::web {

// The module whose resources are the plug-in's own (the plug-in, or the test
// program that carries its resources).
void SetPluginModule(HMODULE module);
HMODULE PluginModule();

// Builds the module list once (the plug-in first, then the folder's
// modules); a second call does nothing while the list exists.
void LoadLanguageModules();
// Adds the module of a file when it describes a language of the platform
// letter; false when it cannot be read or adds nothing.
bool AddLanguageModule(const std::string& path, char platformLetter);
// Unloads every loaded module and forgets the list.
void FreeLanguageModules();
// The list, or null before LoadLanguageModules.
const LanguageModuleList* LanguageModules();

// Selects the module of a letter ('?': the configured one); with 'Z'
// configured every selection is 'Z'. 0 on success, else the system error of
// loading the module (the selection is then not tried again until reset).
uint32_t SelectLanguage(char letter, char configured);
// The next selection loads again (the configured language changed).
void ResetLanguageSelection();
// The letter of the current selection, '?' when none.
char SelectedLanguageLetter();

// A data resource (RT_RCDATA) by name or number: the bytes behind its 4-byte
// length, bounded by the resource's size; null when missing. The language
// lookup finds nothing while no module is selected.
const uint8_t* FindLanguageResource(LPCSTR name, size_t* length);
const uint8_t* GetPluginResource(LPCSTR name, size_t* length);
// A built-in page or embedded web file by its resource name: the configured
// language's module first, then the plug-in itself; null when neither has it.
const uint8_t* FindEmbeddedFile(const std::string& name, char configured, size_t* length);

// Entry n of a localised option list (23006 find operators, 23007 sort
// orders, 23008 actions) of the configured language; the plug-in's own list
// when no module of that language is there. False and empty text when the
// module cannot be loaded or the entry is missing.
bool GetLanguageListString(std::string& out, int list, int n, char configured);
// Entry n of a numbered list of the selected module, else of the plug-in.
bool GetLanguageResString(std::string& out, int list, int n, char configured);

}  // namespace tabulo::web
