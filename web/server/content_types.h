// The content type of a Web folder file or internal resource, by its
// extension (lower case, without the dot); "text/html" for every extension
// not in the table.
#pragma once
#include <string>

namespace tabulo::web {

const char* ContentTypeForExtension(const std::string& extension);

// Database files and files without an extension are sent only to the remote
// administrator.
bool NeedsAdminRights(const std::string& extension);

}  // namespace tabulo::web
