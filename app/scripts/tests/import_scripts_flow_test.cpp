// The Import button's sequence against a recording host: for each way it
// can go (cancelled dialog, failed open, the target itself, privilege
// lacking, lock refused, chooser cancelled or empty, import done with or
// without unresolved references, a write error) the alerts shown, whether
// the list is read again, that the lock is given back exactly when it was
// taken, and that a source opened for the import is closed on every path
// while one a window already held stays open.
#include "import_scripts_flow.h"

#include <gtest/gtest.h>

namespace tabulo::scripts {
namespace {

struct Case {
  const char* name;
  bool chosen = true, opens = true, isTarget = false, wasOpen = false, allowed = true, locks = true, confirms = true;
  int picked = 2;
  int16_t importError = 0;
  bool unresolved = false;
  // expected
  bool reload = true;
  std::vector<std::string> calls;
};

TEST(ScriptImportFlow, EveryPathAlertsOnceAndClosesTheSource) {
  const std::vector<Case> cases = {
      {"cancelled dialog", false, true, false, false, true, true, true, 2, 0, false, false, {"choose"}},
      {"open failed", true, false, false, false, true, true, true, 2, 0, false, true, {"choose", "open"}},
      {"the target itself", true, true, true, true, true, true, true, 2, 0, false, false,
       {"choose", "open", "alert 300"}},
      {"no privilege", true, true, false, false, false, true, true, 2, 0, false, false,
       {"choose", "open", "may", "alert 714", "close"}},
      {"lock refused", true, true, false, false, true, false, true, 2, 0, false, false,
       {"choose", "open", "may", "lock", "alert 302 Anna", "close"}},
      {"chooser cancelled", true, true, false, false, true, true, false, 2, 0, false, true,
       {"choose", "open", "may", "lock", "chooser", "unlock", "close"}},
      {"nothing checked", true, true, false, false, true, true, true, 0, 0, false, true,
       {"choose", "open", "may", "lock", "chooser", "unlock", "close"}},
      {"imported", true, true, false, false, true, true, true, 2, 0, false, true,
       {"choose", "open", "may", "lock", "chooser", "import 2", "final resolved", "unlock", "close"}},
      {"unresolved, window kept", true, true, false, true, true, true, true, 1, 0, true, true,
       {"choose", "open", "may", "lock", "chooser", "import 1", "final unresolved", "unlock"}},
      {"write error", true, true, false, false, true, true, true, 1, -34, false, true,
       {"choose", "open", "may", "lock", "chooser", "import 1", "alert -34", "unlock", "close"}},
  };
  alignas(8) char targetBytes[8] = {}, sourceBytes[8] = {};
  auto* target = reinterpret_cast<core::DocRecord*>(targetBytes);
  auto* source = reinterpret_cast<core::DocRecord*>(sourceBytes);
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    core::DocRecord* opened = c.isTarget ? target : source;
    ImportFlowHost host;
    host.chooseFile = [&](std::string* path) {
      calls.push_back("choose");
      *path = "S.TQ5";
      return c.chosen;
    };
    host.openSource = [&](const std::string& path, bool* wasOpen) -> core::DocRecord* {
      calls.push_back("open");
      EXPECT_EQ(path, "S.TQ5");
      *wasOpen = c.wasOpen;
      return c.opens ? opened : nullptr;
    };
    host.mayImport = [&](core::DocRecord* doc) {
      EXPECT_EQ(doc, source);
      calls.push_back("may");
      return c.allowed;
    };
    host.lockSource = [&](core::DocRecord*, std::string* holder) {
      calls.push_back("lock");
      if (!c.locks) *holder = "Anna";
      return c.locks;
    };
    host.unlockSource = [&](core::DocRecord*) { calls.push_back("unlock"); };
    host.chooseScripts = [&](core::DocRecord*, std::vector<scripts_dialog::ScriptKey>* chosen) {
      calls.push_back("chooser");
      chosen->resize(size_t(c.picked));
      return c.confirms;
    };
    host.import = [&](core::DocRecord* from, const std::vector<scripts_dialog::ScriptKey>& chosen) {
      EXPECT_EQ(from, source);
      calls.push_back("import " + std::to_string(chosen.size()));
      ScriptImport outcome;
      outcome.error = c.importError;
      outcome.unresolved = c.unresolved;
      return outcome;
    };
    host.closeSource = [&](core::DocRecord* doc) {
      EXPECT_EQ(doc, source);
      calls.push_back("close");
    };
    host.alert = [&](int16_t code, const std::string& parameter) {
      calls.push_back("alert " + std::to_string(code) + (parameter.empty() ? "" : " " + parameter));
    };
    host.finalMessage = [&](bool unresolved) { calls.push_back(unresolved ? "final unresolved" : "final resolved"); };
    EXPECT_EQ(RunScriptImport(target, host), c.reload) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

}  // namespace
}  // namespace tabulo::scripts
