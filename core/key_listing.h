// A readable listing of the keys below a storage slot, one entry a line, in
// key order: each segment in brackets ([5][12]; a one-byte segment as its
// decimal value, a longer one as hexadecimal bytes [FF FE], an empty one as
// []), then "/" for a sub-tree (whose entries follow, indented by path), or
// " = " and the value's bytes in hexadecimal.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::core {

std::string SegmentText(const uint8_t* segment);  // segment: [n][n bytes]
std::string ListKeys(int16_t slot);

}  // namespace tabulo::core
