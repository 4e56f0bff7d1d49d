// The print options as a document stores them below one node (its own at
// [2][7], a script's kept copy at [17][5][id][2][2]): the options record's
// first 24 bytes, numbers big-endian, at the node's [3]; the page setup's
// first 26 bytes (its page rectangle big-endian) followed by the printer's
// device settings at its [2].
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "print_options.h"

namespace tabulo::browse {

constexpr size_t kStoredPageSetupSize = 26;

// False when the node holds no options record (the options are then left as
// they were). A page setup value shorter than its 26 bytes is not read: the
// page setup and device settings stay as they were.
bool ReadStoredPrintSettings(int16_t slot, const uint8_t* node, PrintOptionsRecord* options,
                             std::vector<uint8_t>* deviceMode);
// Both values under the node; the engine's first error.
[[nodiscard]] int16_t WriteStoredPrintSettings(int16_t slot, const uint8_t* node, const PrintOptionsRecord& options,
                                               const std::vector<uint8_t>& deviceMode);

}  // namespace tabulo::browse
