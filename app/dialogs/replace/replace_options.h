// The replace options: what Records > Replace writes into a field of every
// record of the found set, as the replace dialog makes it and the Replace
// script step keeps it with the step.
//
// Layout (offsets in bytes):
//   0    1    reserved, 0 in new options, else kept as it was
//   1    1    choice: 0 current contents, 1 serial numbers, 2 calculated result
//   2    1    1: after a serial-number replace, the next serial number goes
//             into the field's entry options
//   3    1    1: the start value and increment come from the field's entry
//             options (step options only)
//   4    4    increment, signed
//   8    4    length of the calculation in bytes, signed
//   12   256  start value, length-prefixed (up to 255 characters)
//   268  ...  the calculation, the packed record a step keeps of one
//             (calc_packed_record.h), as the Specify Calculation dialog made it
//
// The two 32-bit values are big-endian where a step stores the options and in
// the machine's order in memory; they are swapped when options are read from
// a running step.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/xcore.h"

namespace tabulo::replace {

enum ReplaceChoice : uint8_t { kCurrentContents = 0, kSerialNumbers = 1, kCalculatedResult = 2 };

constexpr int32_t kReplaceOptionsBytes = 268;
// The replace's codes beyond the core's: nothing to replace with (no stored
// options without the dialog, serial numbers into a field that takes none, a
// calculated result without a calculation); the alert that counts the
// records left unchanged; the progress window of the walk.
constexpr int16_t kNothingToReplace = 406;
constexpr int16_t kUnchangedRecordsAlert = 2561;
constexpr int16_t kReplaceProgressTemplate = 1283;

struct ReplaceOptions {
  uint8_t reserved = 0;
  uint8_t choice = kCurrentContents;
  uint8_t updateEntryOptions = 0;
  uint8_t useEntryOptions = 0;
  int32_t increment = 1;
  uint8_t startValue[256] = {};
  std::vector<uint8_t> calculation;
};

enum class ByteOrder { kStored, kMemory };

// The options as bytes in either order.
std::vector<uint8_t> ReplaceOptionsBytes(const ReplaceOptions& options, ByteOrder order);
// Reads options from bytes; false when they are shorter than the fixed part.
// A calculation length that is negative or runs past the bytes gives no
// calculation rather than a read beyond them.
bool ReadReplaceOptions(const uint8_t* bytes, size_t length, ByteOrder order, ReplaceOptions* options);

// The caller's options handle (memory order): resized, or made when null, to
// the fixed part plus the calculation and filled. False when memory is short.
bool PutReplaceOptions(XHandle* handle, const ReplaceOptions& options);
bool GetReplaceOptions(XHandle handle, ReplaceOptions* options);
// Swaps the two 32-bit values of options in a handle between the stored and
// the machine order; a handle too short for them is left alone.
void SwapReplaceOptions(XHandle handle);

}  // namespace tabulo::replace
