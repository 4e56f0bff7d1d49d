// The conversion of files of the two earlier releases in the running
// program: the conversion dialog (2511) over the documents library's rules,
// the save dialog that names the converted file, the alerts, and the
// progress window (14100) of the release before last's content passes.
#pragma once
#include <cstdint>
#include <string>

#include "os/qvfs.h"
#include "version_check.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::app {

// Runs the dialog and the block conversion (class 3) or the copy (class 5):
// 0 when `spec` now names the converted file, 1 when the user cancelled,
// otherwise the program's code of the failure.
int16_t ConvertOldFileInProgram(QVFS* spec, documents::VersionClass versionClass);

// The content passes over the converted file just opened into `slot`;
// the release before last's show their progress window. 0 or a code.
int16_t ConvertOldContentInProgram(core::DocRecord* document, int16_t slot, const std::string& fileName,
                                   documents::VersionClass versionClass, bool shared);

}  // namespace tabulo::app
