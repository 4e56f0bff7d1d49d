// Records > Replace over a real database file of three records: serial
// numbers counting up from a start value (leading zeros kept, the number in
// the middle of a text, a text without digits), the field's next serial
// number after the walk, the current contents, a calculated result, the
// options a running step stores (used without the dialog, 406 without
// them), the 406 cases, Cancel, an abort after the first record, the
// progress window the walk asks for; the options record in both byte
// orders; and the replace dialog's rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "calc_test_resources.h"
#undef pascal  // the fixture's field names are Pascal strings of that name
#include "editing_fixture.h"
#include "fields/field_options.h"
#include "operations/record_operations.h"
#include "replace_contents.h"
#include "replace_dialog_model.h"
#include "rules_fixture.h"
#include "step_option_rules.h"
#include "test_support.h"
#include "values/field_value_read.h"

namespace tabulo::replace {
namespace {

using namespace tabulo::core;
using core::testing::Bytes;

// Leaves the calculation empty: a test of the calculated result has to fill it in itself, or the
// command ends in 406. The defaults mean typed values counted in steps of 1, with the field's own
// counter neither used nor updated.
ReplaceOptions Options(uint8_t choice, const std::string& start = "", int32_t increment = 1, uint8_t update = 0,
                       uint8_t use = 0) {
  ReplaceOptions options;
  options.choice = choice;
  options.increment = increment;
  options.updateEntryOptions = update;
  options.useEntryOptions = use;
  SetPascalText(options.startValue, start);
  return options;
}

// The program's side, scripted: the dialog answers OK with the options given
// (or Cancel), the running step's stored options and its no-dialog flag.
class ScriptedHost : public ReplaceHost {
 public:
  bool LeaveActiveField() override { return leaves; }
  bool ScriptRunning() override { return scriptRunning; }
  bool PerformsWithoutDialog() override { return withoutDialog; }
  // Builds a new handle at each call from the record in its stored, big-endian form, so the
  // command's own byte swapping takes part in the test. The host keeps no copy of the handle and
  // so cannot dispose of it.
  XHandle StepReplaceOptions() override {
    if (!stepOptions) return nullptr;
    std::vector<uint8_t> bytes = ReplaceOptionsBytes(*stepOptions, ByteOrder::kStored);
    XHandle handle = nullptr;
    _XPtrToHand(bytes.data(), &handle, XSize(bytes.size()));
    return handle;
  }
  // The setup is recorded before the answer is looked at, so a cancelled run also shows up in
  // dialogs and an empty list proves that no dialog was opened. The results are the button
  // numbers, 1 for OK and 2 for Cancel.
  int RunDialog(const ReplaceDialogSetup& setup, XHandle* options) override {
    dialogs.push_back(setup);
    if (!answer) return 2;
    return PutReplaceOptions(options, *answer) ? 1 : 2;
  }
  std::string ListText(int16_t list, int item) override { return std::to_string(list) + "/" + std::to_string(item); }

  bool leaves = true, scriptRunning = false, withoutDialog = false;
  // Both pointers refer to a test's local record, which has to outlive the run. Tests rely on this
  // when they assign new options to the same local between two runs without setting the pointer
  // again.
  const ReplaceOptions* answer = nullptr;
  const ReplaceOptions* stepOptions = nullptr;
  std::vector<ReplaceDialogSetup> dialogs;
};

// Doubles each record's Amount: the record's own value read and stored as text.
class DoublingCalculation : public ReplaceCalculation {
 public:
  explicit DoublingCalculation(FieldRef amount) : amount_(amount) {}
  bool Specify(DocRecord*, std::vector<uint8_t>*, uint8_t) override { return false; }
  // Reads Amount from the record the set stands on, so the walk must have moved the set there
  // first. The text is built before the value is disposed of, because it is made from the value's
  // bytes. stoi throws on text that does not start with a number; the fixture's 5, 12 and 40 give
  // 10, 24 and 80.
  int16_t Evaluate(RecordSet* set, const std::vector<uint8_t>&, const FieldRef*, FieldValue* value) override {
    uint8_t buffer[kShortValueBytes] = {};
    FieldRef amount = amount_;
    FieldValue read;
    FieldValueInit(&read, buffer, nullptr, 0);
    if (int16_t code = GetFieldValue(set, &amount, &read, false)) return code;
    const std::string text =
        std::to_string(2 * std::stoi(std::string(reinterpret_cast<const char*>(FieldValueBytes(&read)), size_t(read.length))));
    FieldValueDispose(&read);
    FieldValueSetBytes(value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    return 0;
  }

 private:
  FieldRef amount_;
};

// Globals, because the progress hooks set below capture nothing and have no other place to leave
// what they saw. A template of -1 means that no progress window has been asked for since SetUp.
int gAbortPolls = 0;
int16_t gProgressTemplate = -1;

class Replace : public core::testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    invoice_ = MakeField("Invoice", kStandardField, kTextType);
    amount_ = MakeField("Amount", kStandardField, kNumberType);
    day_ = MakeField("Day", kStandardField, kDateType);
    RecordSet* set = OpenAll();
    for (const char* amount : {"5", "12", "40"}) {
      ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(invoice_), std::string("old ") + amount), 0);
      ASSERT_EQ(Write(set, Ref(amount_), amount), 0);
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    }
    CloseRecordSet(&set);
    gProgressTemplate = -1;
    // Notes the template asked for and hands back a null progress handle, so the walk has to run
    // without a window.
    services_.progress.newProgress = [](ProgressHandle* out, bool, int16_t dialogId, int32_t, int32_t) {
      gProgressTemplate = dialogId;
      *out = nullptr;
    };
  }

  // The command run from record 2 of all records on a field.
  ReplaceOutcome Run(const Bytes& field, ScriptedHost& host, ReplaceCalculation* calculation = nullptr) {
    RecordSet* set = OpenAll();
    // Standing on record 2 makes "old 12" the current contents. The serial tests still expect the
    // start value in record 1, so they also show that the walk begins at the first record of the
    // set and not at the current one.
    EXPECT_TRUE(RecordSetGoToIndex(set, 2));
    FieldRef reference = Ref(field);
    FormulaReplaceCalculation formulas;
    ReplaceOutcome outcome =
        ReplaceFieldContents(set, reference, host, calculation != nullptr ? *calculation : formulas);
    CloseRecordSet(&set);
    return outcome;
  }

  // Opens a set of its own after the run has closed the other, so the comparison sees what reached
  // the document and not what the run's set still held. Record indexes count from 1.
  std::vector<std::string> Values(const Bytes& field) {
    std::vector<std::string> values;
    RecordSet* set = OpenAll();
    for (uint32_t i = 1; i <= RecordSetCount(set); ++i) {
      EXPECT_TRUE(RecordSetGoToIndex(set, int32_t(i)));
      values.push_back(Read(set, Ref(field)));
    }
    CloseRecordSet(&set);
    return values;
  }

  // Gives the field the auto-enter serial option with this next value and increment.
  void MakeSerial(const Bytes& field, const std::string& next, int16_t increment) {
    // The definition is stored first, with the serial option added to the flags the field already
    // has, and the next value after it. A failing ASSERT leaves just this helper; the calling test
    // goes on, so its own expectations have to notice.
    FieldDocument fields = FieldDocumentOf(&doc_);
    TFieldDefinition definition{};
    GetFieldDef(&fields, field.data(), &definition);
    ASSERT_EQ(definition.storageKind, kStandardField);
    definition.optionFlags |= kAutoEnterSerialOption;
    FieldEntryOptions entry{};
    entry.number16 = uint16_t(increment);
    ASSERT_EQ(StoreFieldDef(&fields, field.data(), definition, entry), 0);
    uint8_t text[256];
    SetPascalText(text, next);
    ASSERT_EQ(PutFieldSerialNext(&fields, field.data(), text), 0);
  }

  std::string NextSerial(const Bytes& field) {
    FieldDocument fields = FieldDocumentOf(&doc_);
    uint8_t text[256];
    GetFieldSerialNext(&fields, field.data(), text);
    return PascalText(text);
  }

  Bytes invoice_, amount_, day_;
};

TEST_F(Replace, SerialNumbersCountUpThroughTheFoundSet) {
  // The rows run on the same field, one over the results of the other. "INV-0098" keeps its four
  // digits up to 0100, while "A9B" plus 2 needs a second digit and becomes "A11B". A start without
  // digits is repeated and still counts as success. 7 + 32767 + 32767 = 65541, so the count cannot
  // be kept in 16 bits.
  struct Row {
    const char* start;
    int32_t increment;
    std::vector<std::string> expected;
  } rows[] = {
      {"INV-0098", 1, {"INV-0098", "INV-0099", "INV-0100"}},
      {"A9B", 2, {"A9B", "A11B", "A13B"}},
      {"no digits", 5, {"no digits", "no digits", "no digits"}},
      {"7", 32767, {"7", "32774", "65541"}},
  };
  for (const Row& row : rows) {
    ReplaceOptions chosen = Options(kSerialNumbers, row.start, row.increment);
    ScriptedHost host;
    host.answer = &chosen;
    ReplaceOutcome outcome = Run(invoice_, host);
    EXPECT_EQ(outcome.code, 0) << row.start;
    EXPECT_EQ(outcome.unchanged, 0);
    EXPECT_EQ(Values(invoice_), row.expected) << row.start;
  }
  EXPECT_EQ(gProgressTemplate, kReplaceProgressTemplate);
}

TEST_F(Replace, TheEntryOptionsTakeTheNextSerialNumberWhenAsked) {
  MakeSerial(invoice_, "1", 1);
  // Three records take 0098, 0099 and 0100, and the update leaves the counter at the number after
  // them, "INV-0101". The counter's former "1" plays no part, because useEntryOptions is 0.
  ReplaceOptions chosen = Options(kSerialNumbers, "INV-0098", 1, 1);
  ScriptedHost host;
  host.answer = &chosen;
  EXPECT_EQ(Run(invoice_, host).code, 0);
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"INV-0098", "INV-0099", "INV-0100"}));
  EXPECT_EQ(NextSerial(invoice_), "INV-0101");
  // Without the update the counter stays.
  chosen = Options(kSerialNumbers, "B1", 1, 0);
  EXPECT_EQ(Run(invoice_, host).code, 0);
  EXPECT_EQ(NextSerial(invoice_), "INV-0101");
  // A field without the serial option keeps no counter to update.
  chosen = Options(kSerialNumbers, "C1", 1, 1);
  EXPECT_EQ(Run(amount_, host).code, 0);
  // Looks for the option text under its key. The buffer starts zeroed, so the length byte is 0
  // also when the call finds nothing and writes nothing.
  FieldDocument fields = FieldDocumentOf(&doc_);
  uint8_t text[256] = {};
  GetFieldOptionText(&fields, amount_.data(), kSerialNextKey, text);
  EXPECT_EQ(text[0], 0) << "a field without serial entry options got a next value";
}

TEST_F(Replace, TheDialogIsOpenedOnTheCurrentRecordAndTheSet) {
  ReplaceOptions chosen = Options(kCurrentContents);
  ScriptedHost host;
  host.answer = &chosen;
  EXPECT_EQ(Run(invoice_, host).code, 0);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].currentContents, "old 12");
  EXPECT_EQ(host.dialogs[0].recordCount, 3);
  EXPECT_FALSE(host.dialogs[0].stepOptions);
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"old 12", "old 12", "old 12"}));
}

TEST_F(Replace, ACalculatedResultIsEachRecordsOwn) {
  ReplaceOptions chosen = Options(kCalculatedResult);
  // The bytes mean nothing here, but they have to be there: an empty calculation ends in 406.
  // DoublingCalculation ignores them and reads Amount, so record 2 gets 2 * 12 = 24.
  chosen.calculation = {1, 2, 3};
  ScriptedHost host;
  host.answer = &chosen;
  DoublingCalculation doubling(Ref(amount_));
  EXPECT_EQ(Run(invoice_, host, &doubling).code, 0);
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"10", "24", "80"}));
}

TEST_F(Replace, AFormulaCompiledForTheFileGivesEachRecordsResult) {
  ASSERT_TRUE(core::testing::UseCalcResources());
  ReplaceOptions chosen = Options(kCalculatedResult);
  ASSERT_TRUE(FormulaReplaceCalculation::Compile(&doc_, "Amount * 3 + 1", &chosen.calculation));
  EXPECT_EQ(FormulaReplaceCalculation::DisplayText(&doc_, chosen.calculation), "Amount * 3 + 1");
  // The record, as a step keeps a calculation: the result type, the
  // stored text's length (big-endian) at 2 and its offset at 6, the code's
  // length at 10 and its offset (behind the text) at 14; from byte 18 the
  // stored text naming the field by its key, then the byte code.
  const std::string stored = FormulaReplaceCalculation::StoredText(chosen.calculation);
  const std::vector<uint8_t> code = FormulaReplaceCalculation::Code(chosen.calculation);
  ASSERT_GE(chosen.calculation.size(), 18u);
  EXPECT_EQ(chosen.calculation[0], 1);
  EXPECT_EQ(ReadBig32(chosen.calculation.data() + 2), stored.size());
  EXPECT_EQ(ReadBig32(chosen.calculation.data() + 6), 0u);
  EXPECT_EQ(ReadBig32(chosen.calculation.data() + 10), code.size());
  EXPECT_EQ(ReadBig32(chosen.calculation.data() + 14), stored.size());
  EXPECT_EQ(chosen.calculation.size(), 18 + stored.size() + code.size());
  EXPECT_EQ(std::string(chosen.calculation.begin() + 18, chosen.calculation.begin() + 18 + long(stored.size())), stored);
  // With the key in place of the name, a renamed field leaves the stored formula valid.
  // DisplayText therefore needs the document, to look the name up again.
  EXPECT_EQ(stored.find("Amount"), std::string::npos) << "the field is kept by name";
  EXPECT_FALSE(FormulaReplaceCalculation::Code(chosen.calculation).empty());
  EXPECT_EQ(FormulaReplaceCalculation::Record(stored, FormulaReplaceCalculation::Code(chosen.calculation)),
            chosen.calculation);
  std::vector<uint8_t> untouched = chosen.calculation;
  EXPECT_FALSE(FormulaReplaceCalculation::Compile(&doc_, "Amount * (", &untouched));
  EXPECT_EQ(untouched, chosen.calculation);
  ScriptedHost host;
  host.answer = &chosen;
  // The formula reads the very field that is written, so a record's old amount must be read before
  // the new one replaces it: 5 * 3 + 1 = 16, 12 * 3 + 1 = 37 and 40 * 3 + 1 = 121.
  EXPECT_EQ(Run(amount_, host).code, 0);
  EXPECT_EQ(Values(amount_), (std::vector<std::string>{"16", "37", "121"}));
}

TEST_F(Replace, NothingToReplaceWithGives406AndChangesNothing) {
  ReplaceOptions serial = Options(kSerialNumbers, "1");
  ReplaceOptions noCalculation = Options(kCalculatedResult);
  ReplaceOptions unknown = Options(7);
  // A date field takes no serial numbers, a calculated result has no calculation, and 7 is no
  // known choice. In these rows the dialog is answered with OK, so the command has to check the
  // options it gets back and cannot rely on the dialog.
  struct Row {
    const Bytes* field;
    const ReplaceOptions* options;
  } rows[] = {{&day_, &serial}, {&invoice_, &noCalculation}, {&invoice_, &unknown}};
  for (const Row& row : rows) {
    ScriptedHost host;
    host.answer = row.options;
    EXPECT_EQ(Run(*row.field, host).code, kNothingToReplace) << int(row.options->choice);
  }
  // Performed without dialog and without stored options.
  ScriptedHost host;
  host.scriptRunning = host.withoutDialog = true;
  EXPECT_EQ(Run(invoice_, host).code, kNothingToReplace);
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"old 5", "old 12", "old 40"}));
  // The template was set to -1 in SetUp and not since, so this covers the four runs above: they
  // were refused before a progress window was asked for.
  EXPECT_EQ(gProgressTemplate, -1) << "a walk began";
}

TEST_F(Replace, WithoutTheDialogTheStepsStoredOptionsAreUsed) {
  // With useEntryOptions set, the stored start "ignored 1" and increment 100 must not be used.
  // Counting starts at the field's own "S-07" in steps of 3, giving S-07, S-10 and S-13, and the
  // update stores S-16.
  MakeSerial(invoice_, "S-07", 3);
  // The step's options take the field's next value and increment.
  ReplaceOptions stored = Options(kSerialNumbers, "ignored 1", 100, 1, 1);
  ScriptedHost host;
  host.scriptRunning = host.withoutDialog = true;
  host.stepOptions = &stored;
  EXPECT_EQ(Run(invoice_, host).code, 0);
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"S-07", "S-10", "S-13"}));
  EXPECT_EQ(NextSerial(invoice_), "S-16");
  // With typed values the stored start and increment count.
  stored = Options(kSerialNumbers, "T0", 100, 0, 0);
  EXPECT_EQ(Run(invoice_, host).code, 0);
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"T0", "T100", "T200"}));
  // A running step with a dialog shows its stored options to the dialog.
  host.withoutDialog = false;
  ReplaceOptions typed = Options(kCurrentContents);
  host.answer = &typed;
  EXPECT_EQ(Run(invoice_, host).code, 0);
  EXPECT_TRUE(host.dialogs.at(0).scriptRunning);
}

TEST_F(Replace, CancelAndARefusingFieldChangeNothing) {
  // A host without an answer returns Cancel from its dialog, and the run reports that as a code. A
  // field that cannot be left ends the run earlier, before the dialog is opened, and marks the
  // outcome silent.
  ScriptedHost cancel;
  EXPECT_EQ(Run(invoice_, cancel).code, kOperationCancelled);
  ReplaceOptions chosen = Options(kCurrentContents);
  ScriptedHost refusing;
  refusing.answer = &chosen;
  refusing.leaves = false;
  ReplaceOutcome outcome = Run(invoice_, refusing);
  EXPECT_TRUE(outcome.silent);
  EXPECT_TRUE(refusing.dialogs.empty());
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"old 5", "old 12", "old 40"}));
}

TEST_F(Replace, AnAbortAfterTheFirstRecordKeepsItsChange) {
  gAbortPolls = 0;
  // True means go on: the first poll compares 1 < 2 and lets the walk continue, the second
  // compares 2 < 2 and stops it. What was written by then stays, since nothing is rolled back, and
  // the two records not reached are not counted as unchanged.
  services_.progress.checkUserAbort = [](ProgressHandle, int32_t) { return ++gAbortPolls < 2; };
  ReplaceOptions chosen = Options(kSerialNumbers, "N1");
  ScriptedHost host;
  host.answer = &chosen;
  ReplaceOutcome outcome = Run(invoice_, host);
  EXPECT_EQ(outcome.code, kOperationCancelled);
  EXPECT_EQ(outcome.unchanged, 0);
  EXPECT_EQ(Values(invoice_), (std::vector<std::string>{"N1", "old 12", "old 40"}));
}

TEST(ReplaceOptionsRecord, StoredBigEndianInMemoryNative) {
  ReplaceOptions options = Options(kSerialNumbers, "INV-0098", 0x01020304, 1, 1);
  options.reserved = 9;
  options.calculation = {0xAA, 0xBB, 0xCC};
  std::vector<uint8_t> stored = ReplaceOptionsBytes(options, ByteOrder::kStored);
  // 268 fixed bytes and three of calculation make 271. A reserved byte and three one-byte settings
  // come first, then the increment at 4 and the calculation's length at 8. The start value takes
  // 12 to 267, a length byte and room for 255 characters, and the calculation begins at 268.
  ASSERT_EQ(stored.size(), 271u);
  EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 12),
            (std::vector<uint8_t>{9, 1, 1, 1, 1, 2, 3, 4, 0, 0, 0, 3}));
  EXPECT_EQ(stored[12], 8);
  EXPECT_EQ(std::string(stored.begin() + 13, stored.begin() + 21), "INV-0098");
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + 268, stored.end()), options.calculation);
  std::vector<uint8_t> memory = ReplaceOptionsBytes(options, ByteOrder::kMemory);
  EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 4, memory.begin() + 12),
            (std::vector<uint8_t>{4, 3, 2, 1, 3, 0, 0, 0}));

  // Stored options read from a step: swapped into memory order in place.
  XHandle handle = nullptr;
  ASSERT_TRUE(_XPtrToHand(stored.data(), &handle, XSize(stored.size())));
  // The swap has to come once and before the read, because GetReplaceOptions takes the numbers in
  // memory order. Unswapped, the calculation's length 3 would read as 0x03000000 on a
  // little-endian processor.
  SwapReplaceOptions(handle);
  ReplaceOptions read;
  ASSERT_TRUE(GetReplaceOptions(handle, &read));
  EXPECT_EQ(read.increment, 0x01020304);
  EXPECT_EQ(read.calculation, options.calculation);
  EXPECT_EQ(PascalText(read.startValue), "INV-0098");
  EXPECT_EQ(read.reserved, 9);
  // The caller's handle is resized to the new calculation.
  read.calculation.clear();
  ASSERT_TRUE(PutReplaceOptions(&handle, read));
  EXPECT_EQ(XGetHandleSize(handle), kReplaceOptionsBytes);
  XDisposeHandle(handle);
}

TEST(ReplaceOptionsRecord, DamagedLengthsReadNoFurtherThanTheBytes) {
  ReplaceOptions options = Options(kCalculatedResult);
  options.calculation = {1, 2};
  std::vector<uint8_t> bytes = ReplaceOptionsBytes(options, ByteOrder::kStored);
  // Two calculation bytes follow the fixed part, but the length claims 3, or a value that turns
  // negative in signed 32-bit arithmetic. The read still succeeds, with an empty calculation, so
  // one damaged number does not cost the whole record.
  for (uint32_t length : {3u, 0xFFFFFFFFu, 0x80000000u}) {
    WriteBig32(&bytes[8], length);
    ReplaceOptions read;
    ASSERT_TRUE(ReadReplaceOptions(bytes.data(), bytes.size(), ByteOrder::kStored, &read));
    EXPECT_TRUE(read.calculation.empty()) << length;
  }
  ReplaceOptions read;
  EXPECT_FALSE(ReadReplaceOptions(bytes.data(), 267, ByteOrder::kStored, &read));
  XHandle tiny = _XNewHandle(3);
  SwapReplaceOptions(tiny);  // too short: left alone
  EXPECT_FALSE(GetReplaceOptions(tiny, &read));
  XDisposeHandle(tiny);
}

// The counter's "N-10" and 4 differ from the current contents and from the start values the tests
// store, so a shown text tells which source it came from.
ReplaceDialogFacts Facts(bool serialOptions = true) {
  ReplaceDialogFacts facts;
  facts.fieldName = "Invoice";
  facts.standardField = true;
  facts.recordCount = 3;
  facts.currentContents = "INV-0001";
  facts.serialEntryOptions = serialOptions;
  facts.serial.increment = 4;
  SetPascalText(facts.serial.next, "N-10");
  return facts;
}

TEST(ReplaceDialogRules, OpeningTextsAndButtons) {
  ReplaceDialogTexts texts{"<none>", "..."};
  ReplaceDialogFacts facts = Facts();
  facts.currentContents = "A text much longer than twenty-three";
  ReplaceDialogModel interactive(facts, nullptr, texts);
  EXPECT_EQ(interactive.FieldText(), "Invoice");
  EXPECT_EQ(interactive.CountText(), "3 ");
  EXPECT_EQ(interactive.ContentsText(), "A text much longer t...");
  EXPECT_EQ(interactive.ContentsText().size(), 23u);
  EXPECT_EQ(interactive.DefaultButton(), 2) << "Return hits Cancel in the command";
  EXPECT_EQ(interactive.OpeningRadio(), kCurrentContentsRadio);
  EXPECT_TRUE(interactive.OpeningUpdateChecked());
  EXPECT_EQ(interactive.ShownStartValue(), "N-10");
  EXPECT_EQ(interactive.ShownIncrement(), 4);

  facts.stepOptions = true;
  ReplaceDialogModel step(facts, nullptr, texts);
  EXPECT_EQ(step.FieldText(), "<none>");
  EXPECT_EQ(step.CountText(), "");
  EXPECT_EQ(step.ContentsText(), "<none>");
  EXPECT_EQ(step.DefaultButton(), 1) << "Return hits OK in step options";
  EXPECT_EQ(step.OpeningPopupEntry(), kUseEntryOptionsEntry);
  // A stored serial choice for a field that takes none shows the first radio.
  ReplaceOptions stored = Options(kSerialNumbers, "X1", 2);
  facts.serial.allowed = false;
  EXPECT_EQ(ReplaceDialogModel(facts, &stored, texts).OpeningRadio(), kCurrentContentsRadio);
  EXPECT_FALSE(ReplaceDialogModel(facts, &stored, texts).OpeningUpdateChecked()) << "update off in the options";
  facts.serial.allowed = true;
  EXPECT_EQ(ReplaceDialogModel(facts, &stored, texts).OpeningRadio(), kSerialNumbersRadio);
  EXPECT_EQ(ReplaceDialogModel(facts, &stored, texts).ShownStartValue(), "X1");
  // The stored "X1" stays in the record, but with useEntryOptions set the field's own next value
  // is shown in its place.
  stored.useEntryOptions = 1;
  EXPECT_EQ(ReplaceDialogModel(facts, &stored, texts).ShownStartValue(), "N-10");
}

TEST(ReplaceDialogRules, EnablingFollowsTheChoices) {
  ReplaceDialogTexts texts{"<none>", "..."};
  // In the fourth row the serial radio is chosen although the field takes no serial numbers: radio
  // and group go off, but the update box stays on, because it follows the chosen radio and the
  // field's serial entry options. The last two rows differ in the pop-up alone: values taken from
  // the entry options cannot be edited, so the group goes off.
  struct Row {
    bool stepOptions, serialOptions, allowed, chooseSerial;
    int popupEntry;
    bool serialRadio, group, updateBox;
  } rows[] = {
      {false, true, true, false, 1, true, false, false},
      {false, true, true, true, 1, true, true, true},
      {false, false, true, true, 1, true, true, false},
      {false, true, false, true, 1, false, false, true},
      {true, true, true, true, kUseEntryOptionsEntry, true, false, true},
      {true, true, true, true, kUseTypedValuesEntry, true, true, true},
  };
  for (const Row& row : rows) {
    ReplaceDialogFacts facts = Facts(row.serialOptions);
    facts.stepOptions = row.stepOptions;
    facts.serial.allowed = row.allowed;
    ReplaceDialogModel model(facts, nullptr, texts);
    ReplaceControls controls;
    controls.radio = row.chooseSerial ? kSerialNumbersRadio : kCurrentContentsRadio;
    controls.popupEntry = row.popupEntry;
    model.Read(controls);
    ReplaceEnabling on = model.Enable(controls);
    EXPECT_EQ(on.serialNumbers, row.serialRadio);
    EXPECT_EQ(on.serialGroup, row.group);
    EXPECT_EQ(on.updateBox, row.updateBox);
    EXPECT_TRUE(on.currentContents && on.calculatedResult && on.specifyButton);
  }
  ReplaceDialogFacts global = Facts();
  global.standardField = false;
  ReplaceControls controls;
  EXPECT_FALSE(ReplaceDialogModel(global, nullptr, texts).Enable(controls).calculatedResult);
}

TEST(ReplaceDialogRules, ControlsReadBackAndThePopUpKeepsTheTypedValues) {
  ReplaceDialogFacts facts = Facts();
  facts.stepOptions = true;
  ReplaceDialogModel model(facts, nullptr, {"<none>", "..."});
  ReplaceControls controls;
  controls.radio = kSerialNumbersRadio;
  controls.updateChecked = true;
  controls.increment = 40000;
  controls.startValue = "typed 1";
  controls.popupEntry = kUseTypedValuesEntry;
  model.Read(controls);
  EXPECT_EQ(model.options().increment, kLargestIncrement);
  EXPECT_EQ(model.options().choice, kSerialNumbers);
  EXPECT_EQ(model.options().updateEntryOptions, 1);
  EXPECT_EQ(model.options().useEntryOptions, 0);
  controls.popupEntry = kUseEntryOptionsEntry;
  // The controls already name the new pop-up entry but still hold the typed texts, as the dialog
  // finds them on a selection change. On the way back they hold "N-10" and 4, and reading those
  // must not replace the remembered "typed 1".
  model.Read(controls);
  model.PopupChanged(kUseEntryOptionsEntry);
  EXPECT_EQ(model.ShownStartValue(), "N-10");
  EXPECT_EQ(model.ShownIncrement(), 4);
  controls.startValue = "N-10";
  controls.increment = 4;
  controls.popupEntry = kUseTypedValuesEntry;
  model.Read(controls);
  model.PopupChanged(kUseTypedValuesEntry);
  EXPECT_EQ(model.ShownStartValue(), "typed 1");
  EXPECT_EQ(model.ShownIncrement(), kLargestIncrement);
  controls.increment = 0;
  model.Read(controls);
  EXPECT_EQ(model.options().increment, kSmallestIncrement);
}

TEST(StepOptionRules, TheNumberBlockKeepsItsSecondByte) {
  // A length byte of 0 or 1 means that no number is stored. Writing sets it to 5, for the kept
  // byte and four number bytes, and puts the number big-endian at 2 to 5. The two 0xEE bytes would
  // show a write past the block's six bytes.
  uint8_t block[8] = {0, 0x5A, 9, 9, 9, 9, 0xEE, 0xEE};
  int32_t number = -1;
  EXPECT_FALSE(ReadStepNumber(block, &number)) << "nothing stored";
  block[0] = 1;
  EXPECT_FALSE(ReadStepNumber(block, &number));
  WriteStepNumber(block, 7);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 8), (std::vector<uint8_t>{5, 0x5A, 0, 0, 0, 7, 0xEE, 0xEE}));
  ASSERT_TRUE(ReadStepNumber(block, &number));
  EXPECT_EQ(number, 7);
  WriteStepNumber(block, kLargestRecordNumber);
  ASSERT_TRUE(ReadStepNumber(block, &number));
  EXPECT_EQ(number, kLargestRecordNumber);
}

// The block as Python's struct reads it: the length, the kept byte and the
// number, big-endian.
TEST(StepOptionRules, TheNumberBlockReadsAsPythonsStructDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#else
  for (int32_t number : {7, 1, 65539, kLargestRecordNumber}) {
    uint8_t block[6] = {0, 0x5A, 9, 9, 9, 9};
    WriteStepNumber(block, number);
    char hex[13] = {};
    for (int i = 0; i < 6; ++i) std::snprintf(hex + 2 * i, 3, "%02x", block[i]);
    // The format ">BBI" reads two single bytes and a big-endian 32-bit number without padding, six
    // bytes in all. The number 7 arrives as 055a00000007 and is printed as "5 90 7", since 0x5A is
    // 90.
    const std::string command =
        std::string("python3 -c \"import struct, sys; print(*struct.unpack('>BBI', bytes.fromhex(sys.argv[1])))\" ") +
        hex;
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    // Closed before the assertion, so a failed read does not leave the pipe and its process
    // behind.
    pclose(pipe);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line), "5 90 " + std::to_string(number) + "\n") << hex;
  }
#endif
}

TEST(StepOptionRules, OmitCountsRepetitionsAndLabels) {
  struct Omit {
    int32_t count, remaining;
    bool fits;
  } omits[] = {{5, 3, false}, {3, 3, true}, {0, 3, true}, {1, 0, false}, {-2, 0, true}};
  for (const Omit& row : omits) EXPECT_EQ(OmitCountFits(row.count, row.remaining), row.fits) << row.count;
  for (auto [typed, kept] : {std::pair{0, 1}, {5000, 1000}, {-3, 1}, {17, 17}}) EXPECT_EQ(ClampRepetition(typed), kept);
  // Up to 15 characters a name stays whole. A longer one is cut to 14 and gets 0xC9, the ellipsis
  // of the Macintosh character set, so it is 15 long again; the quotes are not counted.
  EXPECT_EQ(ChoiceLabel("Name", 0xD2, 0xD3), "\xD2Name\xD3");
  EXPECT_EQ(ChoiceLabel("Invoice Number Of The Year", 0xD2, 0xD3), "\xD2Invoice Number\xC9\xD3");
  EXPECT_EQ(ChoiceLabel("Fifteen chars!!", '"', '"'), "\"Fifteen chars!!\"");
}

// A field shown through a relationship: the related records of every record
// of the set are written, the records themselves are not.
class ReplaceRelated : public core::testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    code_ = MakeField("Code", kStandardField, kTextType);
    parent_ = MakeField("Parent", kStandardField, kTextType);
    note_ = MakeField("Note", kStandardField, kTextType);
    // The relation joins the file to itself by matching a record's Parent with another's Code. So
    // c leads to a and d to b, a and b have an empty Parent, and e names a code that no record
    // has.
    RelationRecord relation;
    std::memcpy(relation.matchHere, parent_.data(), parent_.size());
    std::memcpy(relation.matchRelated, code_.data(), code_.size());
    ASSERT_TRUE(SetRelationEntry(&doc_, relationKey_, relation));
    RecordSet* set = OpenAll();
    for (const auto& [code, parent] : {std::pair{"a", ""}, {"b", ""}, {"c", "a"}, {"d", "b"}, {"e", "zz"}}) {
      ASSERT_EQ(RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(code_), code), 0);
      ASSERT_EQ(Write(set, Ref(parent_), parent), 0);
      ASSERT_EQ(Write(set, Ref(note_), std::string("note ") + code), 0);
      ASSERT_EQ(RecordSetUnlockCurrent(set), 0);
    }
    CloseRecordSet(&set);
  }
  void TearDown() override {
    UnloadRelationTable(&doc_);
    RulesTest::TearDown();
  }
  const uint8_t relationKey_[3] = {2, 1, 9};
  Bytes code_, parent_, note_;
};

TEST_F(ReplaceRelated, TheRelatedRecordsOfEveryRecordAreWritten) {
  ReplaceOptions chosen = Options(kSerialNumbers, "R1");
  ScriptedHost host;
  host.answer = &chosen;
  RecordSet* set = OpenAll();
  // Record 3 is c, which leads to a, so the dialog must show a's note and not c's own. In the walk
  // a and b lead nowhere and use up no number, c then gives R1 to a and d gives R2 to b. That e
  // matches nothing is no error.
  ASSERT_TRUE(RecordSetGoToIndex(set, 3));
  FieldRef reference;
  ASSERT_TRUE(FieldRefMake(&doc_, relationKey_, note_.data(), &reference));
  FormulaReplaceCalculation formulas;
  ReplaceOutcome outcome = ReplaceFieldContents(set, reference, host, formulas);
  EXPECT_EQ(outcome.code, 0);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].currentContents, "note a") << "the related record's value";
  std::vector<std::string> notes;
  for (int32_t i = 1; i <= 5; ++i) {
    ASSERT_TRUE(RecordSetGoToIndex(set, i));
    notes.push_back(Read(set, Ref(note_)));
  }
  CloseRecordSet(&set);
  // c's parent a, then d's parent b, in the order of their records.
  EXPECT_EQ(notes, (std::vector<std::string>{"R1", "R2", "note c", "note d", "note e"}));
}

}  // namespace
}  // namespace tabulo::replace
