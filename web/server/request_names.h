// The names a request gives, checked before anything is looked up: a NUL or
// another control character in the path or in a name the dispatcher opens or
// looks up (a database, layout, format file, field, script) could make a C
// string end early (so that "sec.TQ5%00.htm" named sec.TQ5) or a name that
// is not the one shown, so such a request is refused (400). Other values
// are text (a field's may hold line ends and tabs, a body may be binary).
// Link files (Windows shortcuts and Internet shortcuts) are never files of
// their own: their bytes give their target's path.
#pragma once
#include <string>

namespace tabulo::web {

// Whether the request target (its path, or a name word's value in its
// query) or a form body names anything with a control character.
bool NamesHoldControls(const std::string& target, const std::string& form_body);

// Whether a path's last component names a link file (".lnk" or ".url" in
// any letter case, also with the trailing dots and blanks Windows drops).
bool NamesLinkFile(const std::string& path);

}  // namespace tabulo::web
