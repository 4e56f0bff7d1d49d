#include "tqdb_scripts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "built_in_step_table.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "script_engine.h"
#include "script_list_models.h"
#include "storage_facade.h"
#include "store_key.h"
#include "stored_steps.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"

namespace tqdb {
namespace {

using namespace tabulo::core;
using tabulo::scripts::ScriptId;
using tabulo::scripts::ScriptStep;

std::string ScriptNameOf(DocRecord* document, const ScriptId& id) {
  return tabulo::scripts_dialog::ScriptName(document, id.data());
}

// The steps as stored, one line each; the raw bytes, so a damaged step
// shows as it is.
void PrintStoredSteps(DocRecord* document, const ScriptId& id) {
  StoreKey path, key;
  KeyJoin3(path, KeyOfByte(17), KeyOfByte(5), id.data());
  KeyAppend(path, KeyOfByte(5));
  NodeCursor steps(document->mainSlot, path);
  if (!steps.open()) return;
  uint8_t value[kMaxStoreData];
  uint16_t length = 0;
  tabulo::scripts::StoredScriptSteps source;
  StoreSeekFirst(steps.slot());
  while (StoreNextData(steps.slot(), key, value, &length)) {
    std::printf("  %d %s", tabulo::scripts::StepKeyNumber(key), ToHex(value, length).c_str());
    ScriptStep step;
    std::string item;
    if (tabulo::scripts::ReadStoredStep(value, length, &step) == 0 && (step.flags() & tabulo::scripts::kStepItem) &&
        source.FindStepItem(document, id, tabulo::scripts::StepItemKey(step), &item))
      std::printf(" item %s", ToHex(reinterpret_cast<const uint8_t*>(item.data()), item.size()).c_str());
    std::printf("\n");
  }
}

// Control steps run; the others are listed only.
class TraceHost : public tabulo::scripts::ScriptHost {
 public:
  DocRecord* document = nullptr;
  std::string conditions;
  size_t nextCondition = 0;
  bool continueAfterAlerts = false;

  // Results given for the steps of a code, taken in order (0 once used up).
  std::map<int, std::deque<int16_t>> results;

  bool IsDocumentOpen(DocRecord* asked, bool) override { return asked == document; }
  int16_t RunMenuCommand(DocRecord*, uint16_t, ScriptStep& step) override { return NextResult(step.code()); }
  int16_t RunStepHandler(DocRecord*, ScriptStep& step, tabulo::scripts::ScriptEngine&) override {
    return NextResult(step.code());
  }
  int16_t NextResult(int code) {
    auto found = results.find(code);
    if (found == results.end() || found->second.empty()) return 0;
    int16_t result = found->second.front();
    found->second.pop_front();
    return result;
  }
  int16_t EvaluateStepCondition(DocRecord*, ScriptStep&, bool* result) override {
    *result = nextCondition >= conditions.size() || conditions[nextCondition] == '1';
    ++nextCondition;
    return 0;
  }
  bool AskAfterStepError(int16_t alert, int16_t error, uint8_t stepCode) override {
    std::printf("alert %d error %d code %d\n", alert, error, stepCode);
    return continueAfterAlerts;
  }
};

}  // namespace

int ListScripts(const std::string& path) {
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  std::vector<tabulo::scripts::ScriptMenuEntry> index = tabulo::scripts::ReadScriptMenuIndex(document);
  for (size_t n = 1; n <= index.size(); ++n) {
    ScriptId id{};
    if (!tabulo::scripts::GetScriptByPosition(document, int(n), true, &id)) {
      std::printf("script %zu %s (no entry)\n", n, index[n - 1].name.c_str());
      continue;
    }
    std::printf("script %zu %s id %s%s\n", n, index[n - 1].name.c_str(), ToHex(id.data(), size_t(id[0]) + 1).c_str(),
                index[n - 1].inMenu ? " menu" : "");
    PrintStoredSteps(document, id);
  }
  std::printf("%zu scripts\n", index.size());
  return 0;
}

int TraceScript(const std::string& path, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return Fail("expected: trace FILE SCRIPT [--conditions BITS] [--alerts continue|cancel]");
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document || !session.ready()) return Fail("cannot open " + path);
  TraceHost host;
  host.document = document;
  long limit = 1000000;
  for (size_t i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == "--conditions") host.conditions = arguments[i + 1];
    else if (arguments[i] == "--alerts") host.continueAfterAlerts = arguments[i + 1] == "continue";
    else if (arguments[i] == "--limit") limit = std::atol(arguments[i + 1].c_str());
    else if (arguments[i] == "--results") {
      for (const char* at = arguments[i + 1].c_str(); *at != 0;) {
        char* end = nullptr;
        const long code = std::strtol(at, &end, 10);
        if (*end != ':') return Fail("expected CODE:RESULT in --results");
        host.results[int(code)].push_back(int16_t(std::strtol(end + 1, &end, 10)));
        at = *end == ',' ? end + 1 : end;
      }
    }
    else return Fail("unknown option " + arguments[i]);
  }
  ScriptId id{};
  std::vector<tabulo::scripts::ScriptMenuEntry> index = tabulo::scripts::ReadScriptMenuIndex(document);
  bool found = false;
  for (size_t n = 1; n <= index.size() && !found; ++n)
    found = index[n - 1].name == arguments[0] && tabulo::scripts::GetScriptByPosition(document, int(n), true, &id);
  if (!found) return Fail("no script " + arguments[0]);
  tabulo::scripts::StoredScriptSteps source;
  tabulo::scripts::ScriptEngine engine(source, host, tabulo::scripts::BuiltInStepTable());
  engine.onStepRun = [&](const ScriptId& stepScript, int32_t number, uint8_t code, int16_t result) {
    std::printf("step %s %d %d %d\n", ScriptNameOf(document, stepScript).c_str(), number, code, result);
  };
  int16_t started = engine.PerformScript(document, id, 0, false, true, true);
  std::printf("performed %d\n", started);
  long steps = 0;
  while (engine.running() || engine.paused()) {
    if (engine.paused()) {  // the Continue button
      std::printf("paused\n");
      engine.ResumeScript();
    }
    engine.RunSteps([&] { return ++steps < limit; });
    if (steps >= limit) break;
  }
  std::printf("ended frames %zu loops %zu running %d\n", engine.state().callStack.size(), engine.state().loops.size(),
              engine.running() ? 1 : 0);
  return 0;
}

}  // namespace tqdb
