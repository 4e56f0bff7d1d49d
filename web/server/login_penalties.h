// Password guessing slowed per client address: every password refused from
// an address makes its next requests that carry a password wait longer (none
// after the first two, a typist's slips, then 100 ms doubling up to 1 s),
// and while it waits they are let through one per wait, so that parallel
// connections guess no faster. Ten minutes without a refusal forget the
// address's failures; a password taken does not, or a password that any
// database takes would reset the count between guesses. Other addresses
// never wait, and requests without a password never do, so the real user is
// never locked out, from elsewhere or from the same address. Platform-free
// and told the time, so every case is tested natively.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace tabulo::web {

// Whether a request (its `header_length` bytes of header, then its body, of
// `size` bytes in all) carries a password: an Authorization line in its
// header, or "password=" anywhere (the "-password" pair of a query or form).
bool CarriesPassword(const char* data, size_t header_length, size_t size);

class LoginPenalties {
 public:
  using Clock = std::chrono::steady_clock;

  // When the request carrying a password from `address` that is ready `now`
  // may be handled; a later time also holds the address's next such request
  // back by one wait.
  Clock::time_point Admit(uint32_t address, Clock::time_point now);
  void NoteRefused(uint32_t address, Clock::time_point now);
  // The wait after this many refused passwords in a row.
  static Clock::duration WaitAfter(int failures);

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point last_failure{};
    Clock::time_point not_before{};
  };
  void Forget(Clock::time_point now);

  std::mutex mutex_;  // the loop admits, the host's thread notes
  std::unordered_map<uint32_t, Entry> entries_;
};

}  // namespace tabulo::web
