// Settings of earlier releases' files (old_settings.h).
#include "old_settings.h"

namespace tabulo::documents::convert {
namespace {

const char kTypedHeader[] = {'O', 'D', 'B', 'C', 0, 1};
constexpr size_t kTypedHeaderBytes = sizeof kTypedHeader;
constexpr size_t kOldHeaderBytes = 6, kLeadingWordBytes = 4;

}  // namespace

std::string TypedImportSource(const std::string& old) {
  const std::string typed(kTypedHeader, kTypedHeaderBytes);
  if (old.size() < kOldHeaderBytes || old.compare(0, kTypedHeaderBytes, typed) == 0) return old;
  return typed + old.substr(0, kLeadingWordBytes) + old.substr(kOldHeaderBytes);
}

}  // namespace tabulo::documents::convert
