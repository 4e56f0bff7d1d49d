// Find request parsing: the criteria handed to the callback, in order, and
// the combined result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find/find_request.h"

namespace {

struct Trace {
  std::vector<uint8_t> results;  // returned in turn; then 1
  size_t next = 0;
  std::string calls;
};

// Takes the place of a search: `context` carries the Trace through the parser, each call is noted
// as the op in hex with its operand, and the answer is the next planned result.
uint8_t Record(const uint8_t* request, int16_t first, int16_t last, uint8_t op, void* context) {
  Trace* trace = static_cast<Trace*>(context);
  char code[8];
  snprintf(code, sizeof code, "%02X", op);
  // `first` and `last` are inclusive positions in the length-prefixed request, so 1 is its first
  // character; `last` below `first` means no operand, noted as [].
  std::string operand = last >= first ? std::string(reinterpret_cast<const char*>(request + first), size_t(last - first + 1)) : "";
  if (!trace->calls.empty()) trace->calls += " ";
  trace->calls += std::string(code) + "[" + operand + "]";
  return trace->next < trace->results.size() ? trace->results[trace->next++] : 1;
}

struct Parsed {
  std::string calls;
  int result;
};

Parsed Parse(const std::string& request, bool isText, std::vector<uint8_t> results = {}) {
  uint8_t text[256];
  // The length byte limits a request to 255 characters.
  text[0] = uint8_t(request.size());
  std::copy(request.begin(), request.end(), text + 1);
  Trace trace;
  trace.results = results;
  int result = LocalParseFindRequest(text, isText ? 1 : 0, &trace, Record);
  return {trace.calls, result};
}

TEST(FindRequest, CriteriaOfRequests) {
  struct Case { const char* request; bool isText; std::vector<uint8_t> results; const char* calls; int result; };
  // Planned results also steer the parse. In "a b c" with 1, 0, 1 the 0 after b ends it, so c is
  // not handed over. A 4 from the low end of "5...10" still lets the high end be tried, which
  // gives 1, while 4 from both ends of "..." gives 5.
  const Case cases[] = {
      {"", true, {}, "", 4},
      {"   ", true, {}, "", 4},
      {"john smith", true, {}, "20[john] 20[smith]", 1},
      {"1 000", false, {}, "20[1 000]", 1},
      {"\"new york\" city", true, {}, "22[\"new york\"] 20[city]", 1},
      {"*\"ork ci\"", true, {}, "22[*\"ork ci\"]", 1},
      {"\xD2new york\xD3", true, {}, "22[\xD2new york\xD3]", 1},
      {"\"open quote runs on", true, {}, "22[\"open quote runs on]", 1},
      {"5...10", false, {4}, "D4[5] D5[10]", 1},
      {"5..10", false, {4}, "D4[5] D5[10]", 1},
      {"5\xC9" "10", false, {4}, "D4[5] D5[10]", 1},
      {"...10", false, {4}, "D4[] D5[10]", 1},
      {"5...", false, {4}, "D4[5] D5[]", 1},
      {"...", false, {4, 4}, "D4[] D5[]", 5},
      {"<=5", false, {}, "B2[5]", 1},
      {"\xB2" "5", false, {}, "B2[5]", 1},
      {">=5", false, {}, "B3[5]", 1},
      {"\xB3" "5", false, {}, "B3[5]", 1},
      {"<5", false, {}, "3C[5]", 1},
      {">5", false, {}, "3E[5]", 1},
      {"<", false, {4}, "3C[]", 5},
      {"=", true, {4}, "3D[]", 1},
      {"=john", true, {}, "3D[john]", 1},
      {"==abc def", true, {}, "7F[abc def]", 1},
      {"==abc def", true, {4}, "7F[abc def]", 1},
      {"==john*", true, {0}, "7F[john*]", 0},
      {"!", true, {}, "21[]", 1},
      {"?", false, {}, "3F[]", 1},
      {"? ", false, {}, "3F[]", 1},
      {"? x", true, {}, "", 5},
      {"x ?", true, {}, "20[x]", 5},
      {"a b c", true, {1, 0, 1}, "20[a] 20[b]", 0},
      {"a b", true, {6}, "20[a]", 6},
      {"12:30 PM", false, {}, "20[12:30 PM]", 1},
      {"//", false, {}, "20[//]", 1},
      {"j@hn *son", true, {}, "20[j@hn] 20[*son]", 1},
  };
  for (const Case& c : cases) {
    // Calls and result are both checked, as a request can fail after criteria were handed over: "x
    // ?" notes 20[x] and then gives 5.
    Parsed parsed = Parse(c.request, c.isText, c.results);
    EXPECT_EQ(parsed.calls, c.calls) << c.request;
    EXPECT_EQ(parsed.result, c.result) << c.request;
  }
}

}  // namespace
