// The choice of a script in another file for a step that performs one (the
// other-file script dialog): the file the step refers to is found or
// opened, its scripts (all of them, in their order) are offered with the
// step's own selected, and OK stores the chosen script's id as the step's
// option block with the file as the step's reference. The dialog works on
// what it was given: a file chosen and then cancelled leaves the step, and
// its stored reference, as they were.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "script_list_models.h"

namespace tabulo::scripts_dialog {

// A referenced file found or opened: its document (null when it cannot be
// found or opened) and, when its reference led to a host, that host's name.
struct ExternalFile {
  core::DocRecord* document = nullptr;
  std::string host;
};
using OpenExternalFile = std::function<ExternalFile(const std::string& name)>;

class ExternalScriptChoice {
 public:
  // `noFile` names the file while the step names none.
  ExternalScriptChoice(core::DocRecord* document, const ScriptStep& step, OpenExternalFile open, std::string noFile);

  // Button 100's file: becomes the file looked in (not yet the step's).
  void ChooseFile(const std::string& path);

  // The popup and OK are there only with a file whose document was found.
  bool hasTarget() const { return target_.document != nullptr; }
  const std::vector<std::string>& scriptNames() const { return names_; }
  // 1-based position of the step's script among them; 0 when it is not one
  // (a script of this file, or the step's file was not the one chosen).
  int currentPosition() const { return current_; }
  // The file line: the template's "^0" the file's name, "^1" "(host)" for a
  // file found on a host.
  std::string FileText(const std::string& textTemplate) const;

  // OK with the popup's 1-based position: false (the step unchanged) without
  // a target, for a position that names no script, or when the file's
  // reference cannot be stored.
  bool Accept(int position, ScriptStep* step) const;

 private:
  void Refresh();

  core::DocRecord* document_;
  ScriptKey stepScript_{};
  OpenExternalFile open_;
  std::string noFile_;
  std::string stepFile_;  // the file the step refers to when the dialog opened
  std::string path_;
  ExternalFile target_;
  std::vector<ScriptKey> ids_;
  std::vector<std::string> names_;
  int current_ = 0;
};

}  // namespace tabulo::scripts_dialog
