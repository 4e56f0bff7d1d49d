// Waits after refused passwords; see login_penalties.h.
#include "login_penalties.h"

#include <algorithm>
#include <cctype>

namespace tabulo::web {
namespace {

constexpr int kFreeFailures = 2;
constexpr auto kFirstWait = std::chrono::milliseconds(100);
constexpr auto kLongestWait = std::chrono::milliseconds(1000);
constexpr auto kForgetAfter = std::chrono::minutes(10);
// The addresses remembered at most: beyond it the oldest failures go first.
constexpr size_t kMostAddresses = 65536;

// `word` must be in lower case, since only the data's letters are folded; data that ends before
// the word does is no match.
bool StartsNoCase(const char* data, size_t size, size_t at, const char* word) {
  for (size_t k = 0; word[k] != 0; ++k)
    if (at + k >= size || std::tolower(static_cast<unsigned char>(data[at + k])) != word[k]) return false;
  return true;
}

}  // namespace

bool CarriesPassword(const char* data, size_t header_length, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // The name counts only right after a line break, so the request line cannot match, and the
    // header's length keeps the comparison from running on into the body.
    if (i < header_length && data[i] == '\n' && StartsNoCase(data, header_length, i + 1, "authorization:")) return true;
    if (StartsNoCase(data, size, i, "password=")) return true;
  }
  return false;
}

LoginPenalties::Clock::duration LoginPenalties::WaitAfter(int failures) {
  if (failures <= kFreeFailures) return Clock::duration::zero();
  // The third refusal gives 0 doublings and 100 ms, the sixth 3 and 800 ms, the seventh 4 and 1600
  // ms, cut to 1000. The cap of 8 keeps the shift small however high the count grows.
  const int doublings = std::min(failures - kFreeFailures - 1, 8);
  return std::min<Clock::duration>(kFirstWait * (1 << doublings), kLongestWait);
}

LoginPenalties::Clock::time_point LoginPenalties::Admit(uint32_t address, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(address);
  if (found == entries_.end()) return now;
  Entry& entry = found->second;
  if (now - entry.last_failure > kForgetAfter) {
    entries_.erase(found);
    return now;
  }
  const Clock::duration wait = WaitAfter(entry.failures);
  if (wait == Clock::duration::zero()) return now;
  const Clock::time_point due = std::max(now, entry.not_before);
  // Each admission books the next slot: with a wait of 100 ms and not_before at 500, two requests
  // arriving at 450 get 500 and 600.
  entry.not_before = due + wait;
  return due;
}

void LoginPenalties::NoteRefused(uint32_t address, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (entries_.size() >= kMostAddresses && entries_.find(address) == entries_.end()) Forget(now);
  Entry& entry = entries_[address];
  if (now - entry.last_failure > kForgetAfter) entry = Entry();
  ++entry.failures;
  entry.last_failure = now;
  // The later time is kept, so that slots Admit has already given out stay booked.
  entry.not_before = std::max(entry.not_before, now + WaitAfter(entry.failures));
}

// The caller must hold mutex_. Expired entries go first; only if the table is still full does the
// address with the oldest last failure go too.
void LoginPenalties::Forget(Clock::time_point now) {
  for (auto it = entries_.begin(); it != entries_.end();)
    it = now - it->second.last_failure > kForgetAfter ? entries_.erase(it) : std::next(it);
  if (entries_.size() < kMostAddresses) return;
  const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    return a.second.last_failure < b.second.last_failure;
  });
  entries_.erase(oldest);
}

}  // namespace tabulo::web
