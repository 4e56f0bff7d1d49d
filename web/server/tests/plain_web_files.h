// The Web folder's files for the router's tests and the test host, which run
// without the plug-in (natively too): plain files only, no shortcuts, through
// the same path checks as uploads. The plug-in opens its files with
// `OpenWebFile` instead.
#pragma once
#include <memory>
#include <string>

#include "web_folder.h"

namespace tabulo::web {

// A plain file (not a folder) of the Web folder; null when it is missing or refused.
std::unique_ptr<WebFile> OpenPlainWebFile(const WebFolderLocation& location, const std::string& request_path);

}  // namespace tabulo::web
