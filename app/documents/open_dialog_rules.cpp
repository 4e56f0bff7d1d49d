// Options and prompts of the open dialog (open_dialog_rules.h).
#include "open_dialog_rules.h"

#include "open_document.h"

namespace tabulo::documents {

// Holds the open dialog's rules as plain functions: the caller passes in whether a file exists and
// which type was detected, and no file is touched here. The two option bytes differ only in
// kChooseHostsFirst (0x08), set for the remote command.
uint8_t OpenCommandOptions(uint8_t mode) { return mode == kOpenRemote ? 0x5E : 0x56; }

std::string PromptWithParameter(const std::string& prompt, const std::string& parameter) {
  std::string text;
  for (size_t at = 0; at < prompt.size(); ++at) {
    if ((prompt[at] == '%' || prompt[at] == '^') && at + 1 < prompt.size() && prompt[at + 1] == '0') {
      // The parameter is not scanned again, so a "%0" inside it stays as text.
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

namespace {
const char* const kImportTypes[kImportTypeCount] = {"ALL ", "QVPR", "TABS", "COMS", "SYLK",
                                                    "DIF ", "WKS ", "BASC", "MRGE"};
}  // namespace

std::string ImportTypeFromIndex(int index) {
  return index >= 1 && index <= kImportTypeCount ? kImportTypes[index - 1] : kImportTypes[0];
}

int ImportIndexFromType(const std::string& type) {
  // Types compare with their padding: "DIF " gives 6, while "DIF" falls through to 1.
  for (int i = 0; i < kImportTypeCount; ++i)
    if (type == kImportTypes[i]) return i + 1;
  return 1;
}

ChosenType ChosenTypeOf(int typeIndex, bool exists, const std::string& detected) {
  // Tested before the detected type, which this entry ignores.
  if (typeIndex == kOwnTypeIndex) return ChosenType{"QVPR", false};
  if (typeIndex <= 1) {
    if (!exists || detected == "QVPR") return ChosenType{"QVPR", false};
    // The second true marks the type as detected, not chosen.
    return ChosenType{detected, true, true};
  }
  return ChosenType{ImportTypeFromIndex(typeIndex), true};
}

}  // namespace tabulo::documents
