// Whether a field can break a sub-summary part: its relationship must lead
// to a file, and it must be a field whose values records keep one by one
// (not a summary, not a global, not of an unknown kind) and not a container.
#pragma once
#include <cstdint>

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::layout {

constexpr int16_t kBadBreakField = 3058;

// 0, or kBadBreakField. relationship: a relationship key, or null/empty for
// the document's own fields.
[[nodiscard]] int16_t CheckBreakField(core::DocRecord* document, const uint8_t* relationship,
                                      const uint8_t* fieldKey);

}  // namespace tabulo::layout
