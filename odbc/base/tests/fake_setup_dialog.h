// A pretend setup dialog that records what is done to its controls, for the
// tests of the setup logic.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base_setup_dialog.h"

// Stands in for a real dialog by keeping the state of each control in a map and the error messages
// in a list. Setup code drives it through the BaseSetupDialog calls, and a test fills in or
// inspects the public members before and after. The set given to the constructor decides only what
// hasControl answers.
class FakeDialog : public BaseSetupDialog {
 public:
  struct Control {
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool shown = true;
    uint16_t limit = 0;
    std::vector<std::string> choices;
  };

  explicit FakeDialog(std::set<uint16_t> ids) : ids_(std::move(ids)) {}

  bool hasControl(uint16_t id) override { return ids_.count(id) != 0; }
  // Indexing creates a missing control with its defaults, even for an id outside ids_, and so do
  // the getters.
  void setText(uint16_t id, const std::string& text) override { controls[id].text = text; }
  std::string getText(uint16_t id, size_t limit) override { return controls[id].text.substr(0, limit); }
  void setLimit(uint16_t id, uint16_t limit) override { controls[id].limit = limit; }
  void setChecked(uint16_t id, bool checked) override { controls[id].checked = checked; }
  bool isChecked(uint16_t id) override { return controls[id].checked; }
  void addChoice(uint16_t id, const std::string& choice) override { controls[id].choices.push_back(choice); }
  // The text is not checked against the choices added earlier.
  void selectChoice(uint16_t id, const std::string& text) override { controls[id].text = text; }
  void enable(uint16_t id, bool enabled) override { controls[id].enabled = enabled; }
  void show(uint16_t id, bool shown) override { controls[id].shown = shown; }
  void showError(const std::string& title, const std::string& text) override { errors.push_back(title + ": " + text); }
  bool chooseTranslator(std::string& name, std::string& path, uint32_t& option) override {
    // Noted before the decision, so a test sees what was offered even when the choice is declined.
    offered = name + "|" + path;
    if (!translatorChosen) return false;
    name = chosenName;
    path = chosenPath;
    // A fixed number that a test can look for after a choice.
    option = 7;
    return true;
  }

  std::map<uint16_t, Control> controls;
  std::vector<std::string> errors;
  bool translatorChosen = false;
  std::string chosenName, chosenPath, offered;

 private:
  std::set<uint16_t> ids_;
};
