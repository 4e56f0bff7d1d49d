// Password guessing slowed per address: no wait after two refused passwords,
// then 100 ms doubling to at most 1 s; while an address waits its requests
// carrying passwords go one per wait however many arrive at once; another
// address never waits; ten minutes without a refusal forget the failures.
// Which requests carry a password: an Authorization line, "password=" in the
// target or the body, in any letter case.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "login_penalties.h"

namespace tabulo::web {
namespace {

using Clock = LoginPenalties::Clock;
using std::chrono::milliseconds;

TEST(LoginPenalties, WaitsGrowAfterTwoFailuresUpToOneSecond) {
  const int failures[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 1000};
  const int64_t waits[] = {0, 0, 0, 100, 200, 400, 800, 1000, 1000, 1000, 1000};
  for (size_t i = 0; i < std::size(failures); ++i)
    EXPECT_EQ(milliseconds(waits[i]), LoginPenalties::WaitAfter(failures[i])) << failures[i];
}

TEST(LoginPenalties, AGuessingAddressWaitsAndOthersDoNot) {
  LoginPenalties penalties;
  const uint32_t guesser = 0x0300007f, user = 0x0200007f;
  Clock::time_point now{};
  now += std::chrono::hours(1);
  // Twenty refusals in a row, each request let through when it is due.
  Clock::duration waited{};
  for (int n = 0; n < 20; ++n) {
    const Clock::time_point due = penalties.Admit(guesser, now);
    waited += due - now;
    now = due;
    penalties.NoteRefused(guesser, now);
  }
  EXPECT_EQ(milliseconds(100 + 200 + 400 + 800 + 1000 * 13), waited);
  EXPECT_EQ(now, penalties.Admit(user, now)) << "another address never waits";
  // Ten requests at once from the guesser: one per wait.
  Clock::time_point last = now;
  for (int n = 0; n < 10; ++n) {
    const Clock::time_point due = penalties.Admit(guesser, now);
    EXPECT_GE(due - last, n == 0 ? Clock::duration::zero() : Clock::duration(milliseconds(1000))) << n;
    last = due;
  }
  // Ten minutes and a little more without a refusal: no wait.
  now = last + std::chrono::minutes(10) + milliseconds(1);
  EXPECT_EQ(now, penalties.Admit(guesser, now));
  penalties.NoteRefused(guesser, now);
  EXPECT_EQ(now, penalties.Admit(guesser, now)) << "the count starts again";
}

TEST(LoginPenalties, RequestsCarryingPasswords) {
  struct Case {
    std::string header, body;
    bool carries;
  } cases[] = {
      {"GET /QVPro?-db=a.tq5&-findall HTTP/1.1\r\nHost: h\r\n\r\n", "", false},
      {"GET /QVPro?-db=a.tq5&-password=x&-findall HTTP/1.1\r\n\r\n", "", true},
      {"GET /QVPro?-db=a.tq5&-PASSWORD=x HTTP/1.1\r\n\r\n", "", true},
      {"PUT /a.htm HTTP/1.1\r\nauthorization: Basic Q2hpZWY6eA==\r\n\r\n", "x", true},
      {"POST /QVPro HTTP/1.1\r\nContent-Length: 20\r\n\r\n", "-db=a&-password=x&-f", true},
      {"GET / HTTP/1.1\r\nX-Authorization: x\r\n\r\n", "", false},
      {"GET /page.htm HTTP/1.1\r\n\r\n", "", false},
  };
  for (const Case& c : cases) {
    const std::string data = c.header + c.body;
    EXPECT_EQ(CarriesPassword(data.data(), c.header.size(), data.size()), c.carries) << data;
  }
}

}  // namespace
}  // namespace tabulo::web
