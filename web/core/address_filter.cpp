// The address filter's matching; see address_filter.h.
#include "address_filter.h"

#include <algorithm>

namespace tabulo::web {
namespace {

constexpr size_t kEntryLimit = 15;

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '<'; }

}  // namespace

bool AddressMatchesFilter(const std::string& address, const std::string& list) {
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(',', pos);
    if (end == std::string::npos) end = list.size();
    size_t from = pos;
    while (from < end && IsSkipped(list[from])) ++from;
    std::string entry = list.substr(from, end - from);
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
    if (entry.size() > kEntryLimit) entry.resize(kEntryLimit);
    // Moved past the comma before the matching, so the continue below goes on with the next entry
    // instead of repeating this one.
    pos = end + 1;

    size_t dots = 0;
    if (!entry.empty() && entry.back() == '*') {
      entry.pop_back();
      dots = size_t(std::count(entry.begin(), entry.end(), '.'));
    }
    std::string candidate = address.substr(0, kEntryLimit);
    if (dots > 0) {
      size_t cut = 0, seen = 0;
      while (cut < candidate.size() && seen < dots)
        if (candidate[cut++] == '.') ++seen;
      if (seen < dots) continue;
      candidate.resize(cut);
    }
    // Without the emptiness test a blank entry would match an empty address.
    if (!entry.empty() && candidate == entry) return true;
  }
  return false;
}

}  // namespace tabulo::web
