#include "external_script_choice.h"

#include <algorithm>
#include <cstring>

#include "status_texts.h"
#include "step_file_ref.h"
#include "step_option_panel.h"

namespace tabulo::scripts_dialog {
namespace {
// The step performs the script its option block names.
constexpr uint32_t kScriptNamed = 0x10;
}  // namespace

ExternalScriptChoice::ExternalScriptChoice(core::DocRecord* document, const ScriptStep& step, OpenExternalFile open,
                                           std::string noFile)
    : document_(document), open_(std::move(open)), noFile_(std::move(noFile)) {
  ScriptStep copy = step;
  const uint8_t* block = copy.OptionBlock();
  if (block[0] > 0 && block[0] < stepScript_.size()) std::memcpy(stepScript_.data(), block, size_t(block[0]) + 1);
  path_ = stepFile_ = (step.flags() & kStepFileRef) ? StepFilePath(document, step) : std::string();
  Refresh();
}

void ExternalScriptChoice::ChooseFile(const std::string& path) {
  path_ = path;
  Refresh();
}

void ExternalScriptChoice::Refresh() {
  target_ = path_.empty() || !open_ ? ExternalFile{} : open_(path_);
  ids_.clear();
  names_.clear();
  current_ = 0;
  if (target_.document == nullptr) return;
  ids_ = StoredScriptOrder(target_.document);
  for (size_t n = 0; n < ids_.size(); ++n) {
    names_.push_back(ScriptName(target_.document, ids_[n].data()));
    // Ids are a file's own: the step's names a script of the file it refers to.
    if (stepScript_[0] > 0 && !stepFile_.empty() && path_ == stepFile_ && ids_[n] == stepScript_) current_ = int(n + 1);
  }
}

std::string ExternalScriptChoice::FileText(const std::string& textTemplate) const {
  std::string name = path_.empty() ? noFile_ : path_;
  // The name, not the folders it lies in.
  if (const size_t slash = name.find_last_of("\\/:"); !path_.empty() && slash != std::string::npos)
    name = name.substr(slash + 1);
  const std::string host = target_.document != nullptr && !target_.host.empty() ? "(" + target_.host + ")" : "";
  return shell::SubstituteStatusParams(textTemplate, {name, host, "", ""});
}

bool ExternalScriptChoice::Accept(int position, ScriptStep* step) const {
  if (target_.document == nullptr || position < 1 || position > int(ids_.size())) return false;
  // The reference first: a file the store refuses leaves the step whole.
  ScriptStep chosen = *step;
  if (!StoreStepFile(document_, &chosen, path_)) return false;
  uint8_t* block = chosen.OptionBlock();
  const ScriptKey& id = ids_[size_t(position - 1)];
  std::memcpy(block, id.data(), size_t(id[0]) + 1);
  chosen.SetFlags(chosen.flags() | kScriptNamed);
  SetStepRecordLength(&chosen);
  *step = chosen;
  return true;
}

}  // namespace tabulo::scripts_dialog
