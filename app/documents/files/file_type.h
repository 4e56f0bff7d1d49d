// The type of a file chosen to open or import: a four-character code found
// from the file's extension and, when the extension decides nothing, from its
// first bytes. "QVPR" is a database file of this program; a file that cannot
// be read counts as one when the caller asks so (the open then reports the
// real error). And a name's database extension added or taken away.
#pragma once
#include <cstdint>
#include <string>

#include "file_bytes.h"

namespace tabulo::documents {

// `databaseExtension` is the program's own extension without the dot ("TQ5").
// `file` is null when the file cannot be opened for reading.
std::string DetectFileType(const std::string& fileName, const std::string& databaseExtension, FileBytes* file,
                           bool unreadableIsDatabase);

// Removes the database extension `extension` (without its dot, compared in
// upper case) from `name`, or adds it to a name without an extension of 1 to
// 3 characters; false when the name has another short extension: the other
// form of a name that the searches for a database file of that name try.
bool ToggleDatabaseExtension(std::string* name, const std::string& extension);

}  // namespace tabulo::documents
