// The spelling commands the dispatcher reaches: checking records, a
// layout's texts, a selection or the word just typed, the user dictionary and the choice of
// dictionaries.
#include "spelling_command_seams.h"

#include "spelling_wiring.h"
#include "subsystem_seams.h"
#include "shell_state.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

// a 1: every record of the found set.
int32_t CheckRecords(shell::DocRecord* given, const SeamCall& call) {
  return CheckSpellingCommand(CommandTarget(given), call.a != 0) ? 0 : 1;
}
// a 1: the selection; a 0: the word just typed.
int32_t CheckText(shell::DocRecord* given, const SeamCall& call) {
  if (call.a == 1) return CheckSelectionCommand(CommandTarget(given)) ? 0 : 1;
  return CheckTypedWordCommand(CommandTarget(given)) ? 0 : 1;
}
int32_t CheckLayout(shell::DocRecord* given, const SeamCall&) {
  return CheckLayoutSpelling(CommandTarget(given)) ? 0 : 1;
}
int32_t UserDictionary(shell::DocRecord* given, const SeamCall&) {
  EditUserDictionaryCommand(CommandTarget(given));
  return 0;
}
int32_t Dictionaries(shell::DocRecord* given, const SeamCall&) {
  ChooseDictionariesCommand(CommandTarget(given));
  return 0;
}

}  // namespace

bool RegisterSpellingCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::SpellCheckRecords, CheckRecords},
      {Seam::SpellCheckText, CheckText},
      {Seam::SpellCheckLayout, CheckLayout},
      {Seam::EditUserDictionary, UserDictionary},
      {Seam::ChooseDictionaries, Dictionaries},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

void SpellingMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) {
  // Read once the shell has its window table, as the frame counts its windows.
  ShellState* state = Shell();
  if (state == nullptr || !state->windowTable) return;
  facts.spellerAvailable = state->speller != nullptr;
  facts.mainDictionaryNamed = HasMainDictionary(doc);
  facts.userDictionaryNamed = HasUserDictionary(doc);
}

}  // namespace tabulo::app
