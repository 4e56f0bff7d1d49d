// Where the communication thunks look for their 16-bit library: in the
// thunk library's own folder when that folder is known, otherwise by name
// alone so that the search path applies.
#pragma once

#include <string>

namespace thunks {

constexpr const char* kCommSixteenBitLibrary = "qvcomm16.DLL";

// `modulePath` is the thunk library's file name in upper case; `exactName`
// is the file's own name as the file system answered it (null when the
// lookup failed). The name is cut off the path and the 16-bit library's name
// appended. A path that does not end with that name is cut at its last
// backslash instead, so a short or odd answer never cuts into the folder.
std::string SixteenBitLibraryPath(const std::string& modulePath, const char* exactName);

}  // namespace thunks
