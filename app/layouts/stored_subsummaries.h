// When a field is deleted, the sub-summary parts that break on it go from a
// layout's stored parts: the stored part after each one takes its space;
// one that is the last stored part becomes a trailing grand summary.
#pragma once
#include <cstdint>

namespace tabulo::layout {

// Walks the stored parts of the layout at (slot, layoutKey) in key order.
// fieldKey: the deleted field's key; a break field matches when it is that
// key or a value key of it without a relationship. True when a stored part
// changed.
[[nodiscard]] bool RemoveSubsummariesOfField(int16_t slot, const uint8_t* layoutKey, const uint8_t* fieldKey);

}  // namespace tabulo::layout
