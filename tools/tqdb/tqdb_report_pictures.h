// What stands in for the program's picture import when tqdb generates a
// report with a header or footer picture: GIF, JPEG and picture files read
// by the program's own readers, stored in the file's catalog embedded (the
// file's own data and its picture) or as a reference (the path and the
// reference record), as layout pictures are.
#pragma once
#include <cstdint>

#include "layout_generation.h"

namespace tqdb {

// The reader the generation calls for the file whose slot is given.
tabulo::assistant::ReportPictureReader ReportPictureReaderFor(int16_t slot);

}  // namespace tqdb
