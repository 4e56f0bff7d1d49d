// Dial Phone's and Open URL's option dialogs as the steps run: shown unless
// the step goes without them (0x20), on a copy of the stored item; the
// step dials or opens what the dialog left (the stored item unchanged), and
// Cancel gives 1 with nothing dialled or opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_doubles.h"
#include "outside_steps.h"

namespace tabulo::scripts {
namespace {

constexpr uint8_t kItemKey = 7;

// A text part: no field, the literal, neither from the field nor with the
// dialling preferences.
std::string TextPart(const std::string& literal) {
  std::string item(16, '\0');
  item += char(literal.size());
  item += literal;
  item.resize(274, '\0');
  return item;
}

class DialogServices : public OutsideStepServices {
 public:
  bool confirm = true;
  std::string edited;  // what the dialog types in place of the literal
  int dialogs = 0;
  std::vector<std::string> calls, urls;

  int16_t FieldText(core::DocRecord*, const uint8_t*, std::string*) override { return 102; }
  bool RunOptionsDialog(core::DocRecord*, ScriptStep&, std::string* item) override {
    ++dialogs;
    if (!edited.empty()) *item = TextPart(edited);
    return confirm;
  }
  int32_t RequestCall(const std::string& number) override { return calls.push_back(number), 0; }
  bool ConfirmUrl(const std::string&) override { return true; }
  bool OpenUrl(const std::string& url) override { return urls.push_back(url), true; }
  bool ReferencedFile(core::DocRecord*, ScriptStep&, std::string*, std::string*, bool*) override { return false; }
  bool FileExists(const std::string&) override { return false; }
  intptr_t ShellOpen(const std::string&, const CommandLine&, bool) override { return 42; }
  bool DdeConnect(const std::string&, const std::string&) override { return false; }
  bool DdeExecute(const std::string&) override { return false; }
  void DdeDisconnect() override {}
  bool ConfirmDdePeer(const std::string&, const std::string&) override { return false; }
  MailSystem ChosenMailSystem() override { return MailSystem::kNone; }
  int16_t FoundSetFieldTexts(core::DocRecord*, const uint8_t*, std::vector<std::string>*) override { return 0; }
  MailResult HandOverMail(const MailMessage&) override { return MailResult::kNoLibrary; }
};

ScriptStep ItemStep(uint8_t code, uint32_t flags) {
  ScriptStep step;
  step.record[0] = 11;
  step.record[1] = code;
  step.SetFlags(flags | kStepItem);
  step.record[6] = 1;
  step.record[7] = kItemKey;
  return step;
}

// Runs the step over the stored literal with the dialog's answer; the
// services as the step left them and its result.
struct DialogRun {
  DialogServices services;
  int16_t result = 0;
  bool storedKept = false;
};
DialogRun RunWithDialog(uint8_t code, uint32_t flags, const std::string& stored, bool confirm, const char* edited) {
  MemorySteps steps;
  steps.items[kItemKey] = TextPart(stored);
  ScriptRunState state;
  DialogRun run;
  run.services.confirm = confirm;
  run.services.edited = edited;
  ScriptStep step = ItemStep(code, flags);
  bool handled = false;
  run.result = RunOutsideStep(steps, state, nullptr, step, run.services, &handled);
  EXPECT_TRUE(handled);
  run.storedKept = steps.items[kItemKey] == TextPart(stored);
  return run;
}

TEST(OutsideStepDialogs, DialPhoneDialsWhatItsDialogLeft) {
  struct Case {
    uint32_t flags;
    bool confirm;
    const char* edited;
    int16_t result;
    int dialogs;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0, true, "", 0, 1, {"555-0100"}},
      {0, true, "555-ABC", 0, 1, {"555-222"}},
      {0, false, "555-ABC", kStepCancelled, 1, {}},
      {kStepWithoutDialog, false, "555-ABC", 0, 0, {"555-0100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edited);
    const DialogRun run = RunWithDialog(kDialPhoneStep, c.flags, "555-0100", c.confirm, c.edited);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.services.dialogs, c.dialogs);
    EXPECT_EQ(run.services.calls, c.calls);
    EXPECT_TRUE(run.storedKept) << "the stored item is left as it was";
  }
}

TEST(OutsideStepDialogs, OpenUrlOpensWhatItsDialogLeft) {
  struct Case {
    uint32_t flags;
    bool confirm;
    const char* edited;
    int16_t result;
    std::vector<std::string> urls;
  };
  const Case cases[] = {
      {0, true, "http://example.org/b", 0, {"http://example.org/b"}},
      {0, false, "", kStepCancelled, {}},
      {kStepWithoutDialog, false, "http://example.org/b", 0, {"http://example.org/a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edited);
    const DialogRun run = RunWithDialog(kOpenUrlStep, c.flags, "http://example.org/a", c.confirm, c.edited);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.services.urls, c.urls);
  }
}

}  // namespace
}  // namespace tabulo::scripts
