// RequestItem's operations beyond its inline accessors.
#include "request_item.h"

#include <vector>

namespace tabulo::web {

// Empties and refills a pair in place, so one item can serve again.
void RequestItem::Clear() {
  name_.SetLength(0);
  value_.SetLength(0);
  code_ = kOpBeginsWith;
  number_ = 0;
}

void RequestItem::SetValue(const char* bytes, int count) {
  if (!bytes || count <= 0) {
    value_.SetLength(0);
    // Gives an empty value storage, so it differs from a buffer that has none.
    if (!value_.HasStorage()) value_ = "";
    return;
  }
  value_ = std::vector<char>(bytes, bytes + count);
}

}  // namespace tabulo::web
