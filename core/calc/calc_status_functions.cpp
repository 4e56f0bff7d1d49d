// The status function: the state of the application, the document, its
// window and the running script, by selector, from the facts the
// calculation environment gathers (calc_environment.h). Texts come with
// state HasData (Empty when empty), numbers as constants; an unknown
// selector gives 0.
#include "calc_builtins.h"
#include "calc_environment.h"

namespace tabulo::core {
namespace {

enum class Answer { Number, Text, Date, Time };

struct StatusAnswer {
  Answer kind = Answer::Number;
  double number = 0;
  std::string text;
};

StatusAnswer Number(double number) { return {Answer::Number, number, {}}; }
StatusAnswer Text(std::string text) { return {Answer::Text, 0, std::move(text)}; }

// Selector 29: the version word's high byte, the separator, its low four
// bits, then its next four bits (0x0400 gives 4.00).
std::string WindowsVersionText(uint16_t word, char separator) {
  if (word == 0) return {};
  return std::to_string(word >> 8) + separator + std::to_string(word & 0x0F) + std::to_string((word >> 4) & 0x0F);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i > 0 ? "\r" : "") + lines[i];
  return joined;
}

StatusAnswer StatusOf(const CalcStatusFacts& facts, int selector, CalcEnvironment& environment) {
  // Browse mode's active field: for the name and repetition the first
  // state byte must be neither 0 nor 6, for the portal row just not 0; the
  // second must be 1.
  const uint8_t first = facts.activeFieldState[0];
  const bool fieldActive = first != 0 && first != 6 && facts.activeFieldState[1] == 1;
  const bool portalActive = first != 0 && facts.activeFieldState[1] == 1;
  switch (selector) {
    case 1: return Text(facts.applicationVersion);
    case 2: return {Answer::Date, double(environment.CurrentDay()), {}};
    case 3: return Number(facts.scriptRunning ? facts.lastScriptError : 0);
    case 4: return Text(fieldActive ? facts.activeFieldName : std::string());
    case 5: return Text(facts.fileName);
    case 6: return Number(double(facts.fileSize));
    case 7: return Number(facts.foundCount);
    case 8: return Text(facts.hostName);
    case 9: return Text(facts.languageName);
    case 10: return Number(facts.layoutCount);
    case 11: return Text(facts.layoutName);
    case 12: return Number(facts.layoutNumber);
    case 13: return Number(facts.scriptRunning ? facts.lastMessageButton : 0);
    case 14: return Number(facts.modeByte == 4 ? 3 : facts.modeByte);
    case 15: return Number(!facts.hasCacheSlot ? 0 : (facts.cacheSlotIsMain ? 1 : 2));
    case 16: return Number(facts.pageNumber);
    case 17: return Number((facts.systemFlags & 0x400) != 0 ? -2 : 2);
    case 18: return Number(portalActive ? facts.portalRow : 0);
    case 19: return Text(facts.printerName);
    case 20: return Number(facts.totalCount);
    case 21: return Number(facts.recordPosition);
    case 22: return Number(fieldActive ? facts.activeRepetition : 0);
    case 23: return Number(facts.modeByte == 1 || facts.findFlag ? facts.findRequestCount : 0);
    case 24: return Number(facts.colorDepth);
    case 25: return Number(facts.screenHeight);
    case 26: return Number(facts.screenWidth);
    case 27: return Text(facts.scriptRunning ? facts.scriptName : std::string());
    case 28: return Number(facts.sortState);
    case 29: return Text(WindowsVersionText(facts.windowsVersion, facts.decimalSeparator));
    case 30: return {Answer::Time, double(environment.CurrentSecondOfDay()), {}};
    case 31: return Number(facts.userCount);
    case 32: return Text(facts.userName);
    case 33: return Text(JoinLines(facts.privilegeGroups));
    case 34: return Number(facts.modifierKeys);
    case 35: return Text(facts.transportName);
    case 36: return Number(facts.recordId);
    case 37: return facts.foundCount > 0 ? Number(facts.modificationCount + 1) : Text(std::string());
    default: return Number(0);
  }
}

}  // namespace

// 87: the selector, always a byte the compiler wrote.
void FnStatusValueHandler(CalcRun& run) {
  const int16_t top = run.context.top;
  const int selector = CalcIntegerOf(run, top);
  CalcStatusFacts facts;
  if (selector >= 1 && selector <= 37) run.environment->StatusFacts(run.context.document, selector, &facts);
  const StatusAnswer answer = StatusOf(facts, selector, *run.environment);
  if (answer.kind == Answer::Text) {
    if (!CalcSetText(run, top, answer.text)) return;
    CalcTop(run).state = answer.text.empty() ? CalcState::Empty : CalcState::HasData;
    return;
  }
  ValueSetNumber(run.context, top, answer.number);
  CalcTop(run).state = CalcState::Constant;
  if (answer.kind == Answer::Date) CalcTop(run).dataType = CalcDataType::Date;
  if (answer.kind == Answer::Time) CalcTop(run).dataType = CalcDataType::Time;
}

}  // namespace tabulo::core
