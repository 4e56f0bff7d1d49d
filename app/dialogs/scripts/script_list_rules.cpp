// Define Scripts' rules.
#include "script_list_rules.h"

#include <algorithm>
#include <cstring>

#include "string_kit.h"

namespace tabulo::scripts_dialog {

// Answers the dialog's questions about buttons, the in-menu box and script names from plain
// values, keeping no state between calls. The button rules first settle which row counts as
// chosen, then work from whether the typed name still equals that row's name. The rule for a click
// on the box builds on the state the box shows, and the two naming functions each fit their result
// to a length limit.
ScriptListButtons ScriptListButtonsFor(int selection, const std::string& typed, const std::string& selectedName) {
  ScriptListButtons buttons;
  // Has to come before `single` and `own` are worked out, as an emptied name box is then judged
  // like no chosen row. Several rows (-2) are negative and keep their state.
  if (selection >= 0 && typed.empty()) {
    buttons.dropSelection = true;
    selection = kNoScriptChosen;
  }
  const bool single = selection >= 0, several = selection == kSeveralScriptsChosen;
  const bool own = single && typed == selectedName;
  if (single) buttons.defaultButton = own ? kEditButtonId : kCreateButtonId;
  else if (!typed.empty()) buttons.defaultButton = kCreateButtonId;
  buttons.print = !several;
  buttons.rename = single && !own;
  buttons.clear = own || several;
  buttons.duplicate = own || several;
  buttons.edit = own;
  buttons.perform = own;
  return buttons;
}

int InMenuBoxState(const std::vector<bool>& marks) {
  const auto set = std::count(marks.begin(), marks.end(), true);
  if (marks.empty() || set == long(marks.size())) return 1;
  return set == 0 ? 0 : 2;
}

bool InMenuMarkAfterClick(const std::vector<bool>& marks) {
  if (marks.empty()) return true;
  return InMenuBoxState(marks) == 2 ? true : !marks.front();
}

std::string DuplicateScriptName(const std::string& name, const std::string& copySuffix) {
  // The suffix without its leading blanks: the name gets one before it.
  std::string suffix = copySuffix;
  // For a suffix of blanks only the search gives npos, which min turns into the suffix's size, so
  // the erase empties it.
  suffix.erase(0, std::min(suffix.find_first_not_of(' '), suffix.size()));
  shell::PChar pascalSuffix[256] = {uint8_t(std::min<size_t>(suffix.size(), 255))};
  std::memcpy(pascalSuffix + 1, suffix.data(), pascalSuffix[0]);
  shell::PChar text[256] = {uint8_t(std::min<size_t>(name.size(), 255))};
  std::memcpy(text + 1, name.data(), text[0]);
  shell::MakeUniqueName(text, sizeof text, int(kScriptNameLimit), pascalSuffix, {});
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string ImportedScriptName(const std::string& name, const std::string& suffix,
                               const std::vector<std::string>& existing) {
  constexpr size_t kLimit = 254;
  if (name == "-") return name;  // a separator line of the Scripts menu
  std::string base = name;
  // With a suffix of 8 characters a name of 250 is cut to 245, and 245 + 1 + 8 gives 254.
  if (base.size() + 1 + suffix.size() > kLimit) base.resize(kLimit - 1 - std::min(suffix.size(), kLimit - 1));
  base += " " + suffix;
  auto taken = [&](const std::string& candidate) {
    return std::find(existing.begin(), existing.end(), candidate) != existing.end();
  };
  std::string candidate = base;
  for (int k = 2; taken(candidate); ++k) {
    const std::string number = " " + std::to_string(k);
    std::string stem = base;
    // Cuts from the full name again for each number, since " 10" needs one character more than "
    // 9". With a suffix of 8, " 2" leaves 243 characters of the name.
    if (stem.size() + number.size() > kLimit) {
      // The name is cut before the suffix, which stays whole.
      std::string cut = name.substr(0, kLimit - number.size() - 1 - std::min(suffix.size(), kLimit - number.size() - 1));
      stem = cut + " " + suffix;
    }
    candidate = stem + number;
  }
  return candidate;
}

}  // namespace tabulo::scripts_dialog
