// Conversion of files of the previous format (512-byte blocks, no separate
// header, old block k at offset (k - 1) x 512) into a new file of the current
// format: the old leaf chain is copied into 1,024-byte leaves and fresh index
// levels are built over them. The old file is never changed.
#pragma once
#include <cstdint>

#include "os/native_files.h"
#include "os/qvfs.h"

// 0 success; 1 cancelled; 2,000 a damaged old block or a prefix that does not
// continue the block before; 10,800 an entry that cannot be decoded; -108
// out of memory; or a file error. On any failure the new file is deleted.
int16_t HB_ConvertSmallBlockFile(OSHandle oldFile, QVFS* newSpec);
