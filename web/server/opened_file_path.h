// Where an open file really is. A name inside the Web folder may be a
// symbolic link (or, on Windows, a junction or a link of the file system)
// to anywhere; what is served must be judged by the file actually opened,
// never by the name that was asked for.
#pragma once
#include <cstdio>
#include <string>

namespace tabulo::web {

// The full path of an open file, every link along it followed; empty when
// it cannot be learned. `handle` is a Windows HANDLE on Windows; elsewhere
// it is unused and `descriptor` names the file.
std::string FinalPathOfOpenFile(void* handle, int descriptor);
// The same for the file of a C stream.
std::string FinalPathOfStream(std::FILE* stream);
// The full path of a folder, every link along it followed; empty when it
// does not exist.
std::string FinalPathOfFolder(const std::string& folder);

// Whether `path` lies below `folder` (both final paths); letter case is
// ignored on Windows.
bool IsPathBelow(const std::string& path, const std::string& folder);

// The last component of a path.
std::string LastPathComponent(const std::string& path);

}  // namespace tabulo::web
