// File specifications from and to Windows paths: the folder part up to and
// including the last "\" is the location, the rest the file name. Names are
// kept as given here (the character-set mapping is the caller's).
#pragma once
#include <string>

#include "os/qvfs.h"

namespace tabulo::documents {

// False when the name or folder is too long for a QVFS record; an empty
// path gives an empty record.
bool FileSpecFromPath(const std::string& path, QVFS* spec);
// The folder followed by the name; empty for an empty name.
std::string GetFileSpecPath(const QVFS& spec);
std::string FileSpecName(const QVFS& spec);
std::string FileSpecFolder(const QVFS& spec);

}  // namespace tabulo::documents
