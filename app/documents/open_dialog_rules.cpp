// Options and prompts of the open dialog (open_dialog_rules.h).
#include "open_dialog_rules.h"

#include "open_document.h"

namespace tabulo::documents {

uint8_t OpenCommandOptions(uint8_t mode) { return mode == kOpenRemote ? 0x5E : 0x56; }

std::string PromptWithParameter(const std::string& prompt, const std::string& parameter) {
  std::string text;
  for (size_t at = 0; at < prompt.size(); ++at) {
    if ((prompt[at] == '%' || prompt[at] == '^') && at + 1 < prompt.size() && prompt[at + 1] == '0') {
      text += parameter;
      ++at;
    } else {
      text += prompt[at];
    }
  }
  return text.size() > 255 ? text.substr(0, 255) : text;
}

ChosenFile ChosenFileOf(bool ok, int16_t kind, bool exists) {
  ChosenFile chosen;
  chosen.chosen = ok;
  chosen.newFile = ok && kind == kOpenOrCreateDialogKind && !exists;
  return chosen;
}

}  // namespace tabulo::documents
