// The web plug-in's configuration dialog ("PREFDLG"): logs, port, security
// kind, remote administration, automatic web publishing with the homepage,
// the language module and the client address filter, stored in the registry
// when it closes with OK. Also the Web Security Disabled dialog. The list
// helpers are the dialog's, open to the tests.
#pragma once
#include <windows.h>

#include <string>

namespace tabulo::web {

// Position of the first language module of a letter, 0 when none.
int LanguageIndexOf(char letter);
// The letter of the module at a position: out of range the first module's
// letter, or 'Z' when there is none.
char LanguageAt(int index);

// The search of the Web folder beside the plug-in's folder (its parent's
// "Web", shortcuts along the path followed) for a pattern such as "*.htm".
class WebPageSearch {
 public:
  explicit WebPageSearch(const std::string& pattern);
  ~WebPageSearch();
  WebPageSearch(const WebPageSearch&) = delete;
  WebPageSearch& operator=(const WebPageSearch&) = delete;
  // The next name and whether it is a file (not a folder); false at the end.
  bool Next(std::string* name, bool* isFile);

 private:
  HANDLE search_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA found_{};
  bool pending_ = false;
};

// The program's Web folder as the configuration dialog lists it: "Web" in
// the parent of the plug-in's folder.
std::string PluginWebFolder();

}  // namespace tabulo::web
