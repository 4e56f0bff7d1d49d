// Names of files met while converting files of the two earlier releases:
// whether an old file was kept shared (its name ends in "_", or in "_" and a
// three-character extension), the extension changes of referenced files and
// of the converted file, and the names a Win32s volume accepts.
#pragma once
#include <string>

namespace tabulo::documents::convert {

// True when `name` ends in "_" or in "_" followed by "." and three (or, for
// the release before last's ".qv", two) characters.
bool IsSharedFileName(const std::string& name);

// A name of at least four characters ending in ".qv" ends in ".tq5"; one
// ending in ".tq3" has its last character replaced by "5". Letter case of
// the extension is ignored; a replaced letter keeps the case of the letter
// it replaces. Other names are returned as they are.
std::string ChangeNameExtension(const std::string& name);
// A path longer than four characters ending in ".qv" ends in ".tq3".
std::string ChangeOldPathExtension(const std::string& path);
// Data longer than four bytes ending in ".tq3" gets "5" as its last byte;
// true when it changed.
bool ChangeVersion3ItemExtension(std::string* data);

// The converted file's default name: the old name with ".qv" or ".tq3"
// changed to ".tq5"; empty when that leaves the name as it is (the caller
// makes a unique name then).
std::string ConvertedFileName(const std::string& oldName);

// Whether a Win32s volume takes the name: no character below "!" and none of
// , / : ; < = > [ ] \ | and double quote. Other systems take every name.
bool IsValidShortFileName(const std::string& name, bool win32s);

}  // namespace tabulo::documents::convert
