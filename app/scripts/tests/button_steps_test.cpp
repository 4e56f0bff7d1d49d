// Buttons and plug-ins performing steps. A button's stored markers become a
// step (code from the step number's low byte, options, the parameter key as
// its block; a key over 5 bytes is damaged, an unknown code refused). A
// button's step that acts on a field, names none and finds no field being
// entered is refused with 4100 and reaches nothing; otherwise it runs as the
// current step, and a Perform Script button starts its script, which runs to
// its end. A script performed for a plug-in runs to its end without a
// dialog (the message box and the error alert take their cancel answers),
// its steps that reach outside give 3 and reach no handler; it is refused
// while another script is paused.
#include <gtest/gtest.h>

#include <vector>

#include "built_in_step_table.h"
#include "button_steps.h"
#include "engine_doubles.h"
#include "script_engine.h"

namespace tabulo::scripts {
namespace {

ScriptStep Step(uint8_t code, uint32_t flags = 0) {
  ScriptStep step;
  step.record[0] = 5;
  step.record[1] = code;
  step.SetFlags(flags);
  return step;
}

TEST(ButtonStep, MadeFromTheStoredMarkers) {
  const uint8_t script[] = {2, 0x01, 0x07}, empty[] = {0}, tooLong[] = {6, 1, 2, 3, 4, 5, 6},
                longest[] = {5, 1, 2, 3, 4, 5};
  struct Case {
    int16_t buttonStep;
    uint32_t options;
    const uint8_t* key;
    int16_t result;
    uint8_t code;
  };
  const Case cases[] = {
      {1, 0x200, script, 0, 1},       {0x0111, 0, script, 0, 0x11},  {93, 0, empty, 0, 93},
      {5, 0, longest, 0, 5},          {5, 0, tooLong, kStepDamaged, 0}, {0, 0, empty, kStepNoHandler, 0},
      {115, 0, empty, kStepNoHandler, 0}, {5, 0, nullptr, kStepDamaged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttonStep);
    ScriptStep step;
    ASSERT_EQ(MakeButtonStep(c.buttonStep, c.options, c.key, &step), c.result);
    EXPECT_EQ(step.code(), c.code);
    if (c.result != 0) continue;
    EXPECT_EQ(step.flags(), c.options);
    EXPECT_EQ(step.record[0], 6 + c.key[0]);
    EXPECT_EQ(std::vector<uint8_t>(step.record.begin() + 6, step.record.begin() + 7 + c.key[0]),
              std::vector<uint8_t>(c.key, c.key + c.key[0] + 1));
  }
}

TEST(ButtonStep, AFieldStepWithoutAFieldIsRefused) {
  struct Case {
    const char* what;
    ScriptStep step;
    bool fieldEntered;
    int16_t result;
    std::vector<uint8_t> commands, handled;
  };
  const Case cases[] = {
      {"Copy, no field", Step(5), false, kButtonStepRefused, {}, {}},
      {"Set Field, no field", Step(76), false, kButtonStepRefused, {}, {}},
      {"Copy in the field entered", Step(5), true, 0, {5}, {}},
      {"Copy naming its field", Step(5, kStepFieldOption), false, 0, {5}, {}},
      {"Go to Field", Step(kGoToFieldStep), false, 0, {}, {kGoToFieldStep}},
      {"Beep", Step(93), false, 0, {}, {93}},
      {"New Record", Step(2), false, 0, {2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySteps source;
    RecordingHost host;
    ScriptEngine engine(source, host, BuiltInStepTable());
    core::DocRecord document{};
    EXPECT_EQ(engine.RunStepFromButton(&document, c.step, c.fieldEntered), c.result);
    EXPECT_EQ(host.commands, c.commands);
    EXPECT_EQ(host.handled, c.handled);
    EXPECT_FALSE(engine.running());
  }
}

TEST(ButtonStep, PerformScriptStartsTheScriptToItsEnd) {
  MemorySteps source;
  source.steps = {Step(93), Step(80), Step(93)};
  RecordingHost host;
  ScriptEngine engine(source, host, BuiltInStepTable());
  core::DocRecord document{};
  const uint8_t key[] = {2, 0x01, 0x07};
  ScriptStep button;
  ASSERT_EQ(MakeButtonStep(kPerformScriptStep, 0, key, &button), 0);
  std::vector<uint8_t> run;
  engine.onStepRun = [&](const ScriptId&, int32_t, uint8_t code, int16_t) { run.push_back(code); };
  EXPECT_EQ(engine.RunStepFromButton(&document, button, false), 0);
  EXPECT_TRUE(engine.running());
  EXPECT_EQ(engine.state().id, (ScriptId{2, 0x01, 0x07}));
  EXPECT_EQ(engine.state().scriptDocument, &document);
  engine.RunSteps([] { return true; });
  EXPECT_FALSE(engine.running());
  // The script's first step ran at once, inside the button's own step.
  EXPECT_EQ(run, (std::vector<uint8_t>{93, kPerformScriptStep, 80, 93}));
  EXPECT_EQ(host.handled, (std::vector<uint8_t>{93, 80, 93}));
}

TEST(PlugInScript, RunsToItsEndWithoutDialogsOrOutsideSteps) {
  MemorySteps source;
  ScriptStep message = Step(kShowMessageStep, kStepItem);
  message.record[0] = 8;
  message.record[6] = 1;
  message.record[7] = 9;
  source.items[9] = std::string(3 * kMessageButtonBytes, '\0') + "Hello";
  source.steps = {message, Step(63), Step(111), Step(57), Step(64), Step(65), Step(93), Step(16)};
  RecordingHost host;
  host.handlerResult = 0;
  ScriptEngine engine(source, host, BuiltInStepTable());
  core::DocRecord document{};
  std::vector<std::pair<uint8_t, int16_t>> run;
  engine.onStepRun = [&](const ScriptId&, int32_t, uint8_t code, int16_t result) { run.push_back({code, result}); };
  int afterSteps = 0;
  ASSERT_TRUE(engine.PerformScriptForPlugIn(&document, ScriptId{1, 1}, [&] { ++afterSteps; }));
  EXPECT_FALSE(engine.running());
  EXPECT_EQ(host.messagesShown, 0);
  const int16_t cancelled = MessageChoiceOfButton(kMessageCancel);
  EXPECT_EQ(host.choices, (std::vector<int16_t>{cancelled, cancelled}));
  const std::vector<std::pair<uint8_t, int16_t>> expected = {
      {kShowMessageStep, 0}, {63, 3}, {111, 3}, {57, 3}, {64, 3}, {65, 3}, {93, 0}, {16, 0}};
  EXPECT_EQ(run, expected);
  EXPECT_EQ(host.handled, (std::vector<uint8_t>{93, 16}));
  EXPECT_EQ(afterSteps, 8);
  EXPECT_FALSE(engine.state().forPlugIn) << "a later script is the user's again";
}

TEST(PlugInScript, AStepErrorHaltsWithoutAskingAndAPausedScriptRefuses) {
  MemorySteps source;
  source.steps = {Step(93), Step(93), Step(93)};
  RecordingHost host;
  host.handlerResult = 100;  // each step fails with an error that asks
  ScriptEngine engine(source, host, BuiltInStepTable());
  core::DocRecord document{};
  int run = 0;
  engine.onStepRun = [&](const ScriptId&, int32_t, uint8_t, int16_t) { ++run; };
  ASSERT_TRUE(engine.PerformScriptForPlugIn(&document, ScriptId{1, 1}, nullptr));
  EXPECT_EQ(run, 1) << "the alert's cancel answer halts it";
  EXPECT_EQ(host.alertsAsked, 0);
  EXPECT_FALSE(engine.running());

  host.handlerResult = 0;
  ASSERT_EQ(engine.PerformScript(&document, ScriptId{1, 2}, 0, false, true, false), 0);
  engine.PauseScript();
  EXPECT_FALSE(engine.PerformScriptForPlugIn(&document, ScriptId{1, 1}, nullptr));
  EXPECT_TRUE(engine.paused());
}

}  // namespace
}  // namespace tabulo::scripts
