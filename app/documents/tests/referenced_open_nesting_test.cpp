// Referenced opens nested inside each other: a chain of files each opened
// while the open of the one before is under way. Up to three open; the
// fourth is refused with alert 815 naming it and, with the remember option,
// noted as not found; each open that went on leaves its depth again, so
// that a later open outside the chain goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "referenced_open_nesting.h"

namespace tabulo::documents {
namespace {

struct Recorded {
  std::vector<std::string> remembered, alerts, opened;
};

// Opens chain[at], and inside that open the next file of the chain.
void OpenChain(ReferencedOpenNesting* nesting, const std::vector<std::string>& chain, size_t at, bool remember,
               Recorded* recorded) {
  if (at >= chain.size()) return;
  NestedOpenRefusal refusal;
  refusal.rememberNotFound = [recorded](const std::string& name) { recorded->remembered.push_back(name); };
  refusal.alert = [recorded](int16_t code, const std::string& name) {
    recorded->alerts.push_back(std::to_string(code) + " " + name);
  };
  if (!nesting->Enter(chain[at], remember, refusal)) return;
  recorded->opened.push_back(chain[at] + " at " + std::to_string(nesting->depth()));
  OpenChain(nesting, chain, at + 1, remember, recorded);
  nesting->Leave();
}

TEST(ReferencedOpenNesting, TheFourthNestedOpenIsRefusedWithAlert815) {
  const std::vector<std::string> chain = {"B.TQ5", "C.TQ5", "D.TQ5", "E.TQ5", "F.TQ5"};
  const struct {
    const char* what;
    bool remember;
    std::vector<std::string> remembered;
  } cases[] = {
      {"remembered", true, {"E.TQ5"}},
      {"not remembered", false, {}},
  };
  for (const auto& c : cases) {
    ReferencedOpenNesting nesting;
    Recorded recorded;
    OpenChain(&nesting, chain, 0, c.remember, &recorded);
    EXPECT_EQ(recorded.opened, (std::vector<std::string>{"B.TQ5 at 1", "C.TQ5 at 2", "D.TQ5 at 3"})) << c.what;
    EXPECT_EQ(recorded.alerts, std::vector<std::string>{"815 E.TQ5"}) << c.what;
    EXPECT_EQ(recorded.remembered, c.remembered) << c.what;
    EXPECT_EQ(nesting.depth(), 0) << c.what;
    // Outside the chain an open goes on again.
    Recorded later;
    OpenChain(&nesting, {"G.TQ5"}, 0, c.remember, &later);
    EXPECT_EQ(later.opened, std::vector<std::string>{"G.TQ5 at 1"}) << c.what;
    EXPECT_TRUE(later.alerts.empty()) << c.what;
  }
}

}  // namespace
}  // namespace tabulo::documents
