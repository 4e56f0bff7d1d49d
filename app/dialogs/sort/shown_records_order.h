// What the browse Sort command does after the Sort Records dialog: the
// records a window shows sorted by the document's sort order [10] of its
// private slot, or put back in their stored order.
#pragma once
#include <cstdint>

#include "records/record_set.h"

namespace tabulo::sort_dialog {

// The document's own sort order, as the browse Sort command keeps it.
extern const uint8_t kBrowseSortOrderKey[3];  // [10]

// Sorts (result byte 1) or unsorts (2) the list the window's set shows,
// which becomes the document's shown set; 0 does nothing. The core's code
// (0 done).
int16_t ApplySortResult(core::DocRecord* document, core::RecordSet* shown, uint8_t resultByte);

}  // namespace tabulo::sort_dialog
