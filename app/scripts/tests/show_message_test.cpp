// Show Message: the item read into buttons and text (a short item or a
// button text longer than its place is damaged and gives 5, nothing shown),
// and the button that ends the box becoming the message choice (first
// button or Cancel 1, second 2, third 3), kept for the steps after it and
// cleared when the script halts.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "built_in_step_table.h"
#include "records/record_set.h"
#include "script_engine.h"
#include "step_message.h"
#include "engine_doubles.h"

namespace tabulo::scripts {
namespace {

// Builds one button's place in an item: a length byte, then the text, then zeros up to
// kMessageButtonBytes. A length given apart from the text lets a case claim more than the place
// holds. The text itself must fit in kMessageButtonBytes - 1, because a longer one would make the
// string grow and push the places after it out of line.
std::string ButtonText(const std::string& text, size_t length = std::string::npos) {
  std::string slot(kMessageButtonBytes, '\0');
  slot[0] = char(length == std::string::npos ? text.size() : length);
  slot.replace(1, text.size(), text);
  return slot;
}

// The three button places come first at fixed offsets, and the message text is whatever follows
// them, with no length of its own.
std::string MessageItem(const std::string& a, const std::string& b, const std::string& c, const std::string& text) {
  return ButtonText(a) + ButtonText(b) + ButtonText(c) + text;
}

TEST(StepMessage, ReadsButtonsAndText) {
  struct Case {
    std::string item;
    bool sound;
    std::array<std::string, 3> buttons;
    std::string text;
  };
  const std::string longest(33, 'x');
  // The damaged cases are an item cut to 101 bytes, inside the button places, and lengths of 34
  // and 200 where 33 is the longest that fits. 200 also has its top bit set: read as a signed byte
  // it would be -56 and slip past a check for too long.
  const Case cases[] = {
      {MessageItem("OK", "Cancel", "", "Go on?"), true, {"OK", "Cancel", ""}, "Go on?"},
      {MessageItem("Yes", "", "Maybe", ""), true, {"Yes", "", "Maybe"}, ""},
      {MessageItem(longest, "a", "b", "line 1\rline 2"), true, {longest, "a", "b"}, "line 1\rline 2"},
      {MessageItem("OK", "", "", "").substr(0, 101), false, {}, {}},
      {ButtonText("OK", 34) + ButtonText("") + ButtonText("") + "text", false, {}, {}},
      {ButtonText("") + ButtonText("") + ButtonText("", 200), false, {}, {}},
  };
  for (const Case& c : cases) {
    StepMessage message;
    ASSERT_EQ(ReadStepMessage(c.item, &message), c.sound) << c.item.size();
    // For a damaged item only the result counts; what is left in the message is not checked.
    if (!c.sound) continue;
    EXPECT_EQ(message.buttons, c.buttons);
    EXPECT_EQ(message.text, c.text);
  }
}

// Plays the user and the program for the engine: messages are answered from a prepared list, and
// the other calls succeed, so a nonzero result in these tests comes from the message step.
class MessageHost : public ScriptHost {
 public:
  std::vector<int> answers;  // the buttons pressed, in order
  std::vector<StepMessage> shown;
  std::vector<int16_t> choicesSeen;  // the message choice when each plain step ran
  int16_t choiceAtTheEnd = -1;
  // Set by RunToTheEnd for the length of a run; RunStepHandler uses it without a null check.
  const ScriptEngine* engine = nullptr;
  bool IsDocumentOpen(core::DocRecord*, bool) override { return true; }
  int16_t RunMenuCommand(core::DocRecord*, uint16_t, ScriptStep&) override { return 0; }
  int16_t RunStepHandler(core::DocRecord*, ScriptStep&, ScriptEngine&) override {
    // The choice has to be noted during the run, since the halt clears it.
    choicesSeen.push_back(engine->state().messageChoice);
    return 0;
  }
  int16_t EvaluateStepCondition(core::DocRecord*, ScriptStep&, bool* result) override { return *result = true, 0; }
  bool AskAfterStepError(int16_t, int16_t, uint8_t) override { return true; }
  int ShowStepMessage(core::DocRecord*, const StepMessage& message) override {
    shown.push_back(message);
    // Once the list is used up, further messages are answered with Cancel.
    const int answer = answers.empty() ? kMessageCancel : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer;
  }
};

// Runs the steps from the first to the end; each step's result.
std::vector<int16_t> RunToTheEnd(MemorySteps& source, MessageHost& host) {
  ScriptEngine engine(source, host, BuiltInStepTable());
  host.engine = &engine;
  std::vector<int16_t> results;
  engine.onStepRun = [&](const ScriptId&, int32_t, uint8_t, int16_t result) { results.push_back(result); };
  core::DocRecord document{};
  EXPECT_EQ(engine.PerformScript(&document, ScriptId{1, 1}, 0, false, true, false), 0);
  engine.RunSteps([] { return true; });
  EXPECT_FALSE(engine.running());
  host.choiceAtTheEnd = engine.state().messageChoice;
  // The engine is a local, so the host must not keep its address after the return.
  host.engine = nullptr;
  return results;
}

// Byte 7 picks the item, so MessageStep(2) shows source.items[2].
ScriptStep MessageStep(uint8_t itemKey, uint8_t code = kShowMessageStep) {
  ScriptStep step;
  step.record[1] = code;
  step.SetFlags(kStepItem);
  step.record[6] = 1;
  step.record[7] = itemKey;
  return step;
}

ScriptStep BeepStep() {
  ScriptStep step;
  step.record[1] = 93;
  return step;
}

// A plain step follows each message and records the choice it finds: answers 101 then Cancel must
// be seen as 2 then 1, the later message replacing the earlier choice.
TEST(ShowMessageStep, ButtonPressedBecomesTheMessageChoice) {
  struct Case {
    std::vector<int> answers;
    std::vector<int16_t> choices;
  };
  const Case cases[] = {
      {{100, 101}, {1, 2}},
      {{102, 100}, {3, 1}},
      {{101, kMessageCancel}, {2, 1}},
  };
  for (const Case& c : cases) {
    MemorySteps source;
    source.items[1] = MessageItem("One", "Two", "Three", "Which?");
    // The empty second button keeps its place, so "C" stays third and is not moved up.
    source.items[2] = MessageItem("A", "", "C", "");
    source.steps = {MessageStep(1), BeepStep(), MessageStep(2, kShowMessageAgainStep), BeepStep()};
    MessageHost host;
    host.answers = c.answers;
    EXPECT_EQ(RunToTheEnd(source, host), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(host.choicesSeen, c.choices);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].text, "Which?");
    EXPECT_EQ(host.shown[0].buttons, (std::array<std::string, 3>{"One", "Two", "Three"}));
    EXPECT_EQ(host.shown[1].buttons, (std::array<std::string, 3>{"A", "", "C"}));
    EXPECT_EQ(host.choiceAtTheEnd, 0);  // the halt at the end clears it
  }
}

TEST(ShowMessageStep, MissingOrDamagedItemGivesFiveAndShowsNothing) {
  MemorySteps source;
  source.items[1] = std::string(40, '\0');  // shorter than the three buttons
  ScriptStep withoutItemFlag = MessageStep(1);
  withoutItemFlag.SetFlags(0);
  // Three failing steps with three results expected: the run has to go on past each error.
  source.steps = {MessageStep(1), MessageStep(9), withoutItemFlag};
  MessageHost host;
  EXPECT_EQ(RunToTheEnd(source, host), (std::vector<int16_t>{kStepDamaged, kStepDamaged, kStepDamaged}));
  EXPECT_TRUE(host.shown.empty());
}

}  // namespace
}  // namespace tabulo::scripts
