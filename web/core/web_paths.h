// How a name from a URL or a request parameter becomes a path inside the Web
// folder, before any shortcut along it is followed. The path is built from the
// program's folder, the Web folder name, the folder of the request (the base)
// and the name; every ".." that would climb is dropped, over and over, so that
// no name or base can reach above the Web folder. A second check,
// `IsServableWebName`, refuses names that Windows would read as something else
// than a plain file inside the folder (streams, drives, devices, names whose
// trailing dots or blanks Windows strips). Platform-free: the plug-in adds the
// program's folder and the shortcut resolution.
#pragma once
#include <string>

namespace tabulo::web {

// The longest path the plug-in builds; a longer one is refused, never cut
// (cutting could change the extension that later checks look at).
constexpr size_t kMaxWebPathLength = 255;

enum class WebPathPlace { kBelowWebFolder, kBesideProgram };

// Removes every ".." followed by '/' or '\' together with that separator, and
// a ".." that stands as the last component, repeating on its own result until
// none is left.
std::string DropClimbingDots(const std::string& text);

// The full path of `name`: the program's folder (ending in '\'), then for
// kBelowWebFolder the Web folder name and the base's folders, then the name.
// An empty result when the path would be longer than kMaxWebPathLength.
std::string MakeWebPathText(const std::string& program_folder, const std::string& web_folder_name,
                            const std::string& name, WebPathPlace place, const std::string& base);

// Whether `name` may be served as a file name: not empty, no NUL or control
// byte, no ':', no component ending in '.' or a blank, no device name (CON,
// PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension).
bool IsServableWebName(const std::string& name);

}  // namespace tabulo::web
