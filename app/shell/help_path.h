// Where the program's help file is looked for: beside the program.
#pragma once
#include <string>

namespace tabulo::shell {

// The help file's path of a module's full name: the folder (the name cut
// after its last "\" or ":") followed by "QVPro50.hlp"; a folder longer
// than 247 characters gets "?" instead, so no help file is ever found
// rather than a cut path naming another file.
std::string HelpFilePath(const std::string& moduleName);

}  // namespace tabulo::shell
