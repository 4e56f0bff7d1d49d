// The line of each kind of step against the texts the editor must show:
// no brackets for a kind without options, " []" for options none of which
// is set, the comment's "#text ", the field's repetition after its quoted
// name, a record choice's list item (the number alone for code 26), an
// unknown layout or script, names cut to 29 characters and "...", another
// file's host inside the quotes, the choices of the on/off and byte-7
// options and the attached texts and formulas; recomposing keeps the name
// and the "[" and rebuilds what is inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "step_line_text.h"
#include "step_resources.h"

namespace tabulo::scripts_dialog {
namespace {

// Built from the same quote constants the composer's header supplies, so the expected lines hold
// no quote characters of their own.
const std::string kOpen(1, char(kOpenQuote)), kClose(1, char(kCloseQuote));
std::string Q(const std::string& text) { return kOpen + text + kClose; }

// Lays out a step as the composer reads it: code at byte 1, option block length at byte 6, block
// from byte 7. A block {1, 2, 3} therefore gives bytes 6 to 9 the values 3, 1, 2, 3. The record
// length at byte 0 is not set here.
ScriptStep Step(uint8_t code, uint32_t flags, std::vector<uint8_t> block = {}, std::string attached = {}) {
  ScriptStep step;
  step.record[1] = code;
  step.SetFlags(flags);
  step.record[6] = uint8_t(block.size());
  std::copy(block.begin(), block.end(), step.record.begin() + 7);
  step.attached = std::move(attached);
  return step;
}

StepLineNames Names() {
  StepLineNames names;
  // The key starts at its length byte, which is byte 6 of the record. Block {1, 2, 3} has length
  // 3, so key[3] is 3 and the line ends in "-3"; block {1, 1} has length 2 and key[2] is 1, which
  // adds no suffix.
  names.field = [](const uint8_t* key, std::string* name, int* repetition) {
    if (key[0] == 0) {
      *name = "<Field Missing>";
      // The name is filled in even on failure: the line shows it as it is, without quotes.
      return false;
    }
    *name = "Amount";
    *repetition = key[key[0]];  // the fixture's keys end in the repetition
    return true;
  };
  // id[0] is the length and id[1] the first block byte, so block {7} is found while {8} fails and
  // gives "<Unknown>".
  names.script = [](const uint8_t* id, std::string* name) {
    if (id[0] == 0 || id[1] != 7) return false;
    *name = "Rank big orders";
    return true;
  };
  names.layout = [](const std::string& stored, std::string* name) {
    if (stored != "orders") return false;
    *name = "Orders";
    return true;
  };
  names.relationship = [](const uint8_t*) { return std::string("Customers"); };
  // The "calc:" prefix proves that the condition's text went through this lookup and was not
  // copied from the attached bytes.
  names.formula = [](const std::string& packed, std::string* text) {
    *text = "calc:" + packed;
    return true;
  };
  // Byte 22 picks the answer: 40 gives a name long enough to be cut, 9 adds a host, and anything
  // else would leave the host untouched.
  names.file = [](const ScriptStep& step, std::string* name, std::string* host) {
    *name = step.record[22] == 40 ? std::string(40, 'f') : "Other.TQ5";
    if (step.record[22] == 9) *host = "ann";
    return true;
  };
  return names;
}

struct LineCase {
  const char* what;
  std::string line;  // the row's text before
  ScriptStep step;
  std::string expected;
};

TEST(StepLineText, EachKindOfOption) {
  // Both 0x10, which the script rows use, and the file flag 0x08 are set; the expected line names
  // the other file and no script.
  ScriptStep otherFile = Step(1, 0x18);
  otherFile.record[22] = 9;
  ScriptStep longFile = Step(114, 0x8);
  longFile.record[22] = 40;
  // The first 102 attached bytes must not show: only "Ready?" and "Go" appear, with the return
  // turned into a space. The row with just those 102 bytes expects empty brackets.
  const std::string message = std::string(102, 'x') + "Ready?\rGo";
  // A flag bit's meaning depends on the code: 0x20 is "Perform without dialog" for 39 but "Pause"
  // for 22, and 0x80 is "Restore" for 31 but "Show" for 29. Keep code and flags together when
  // adding a row.
  const std::vector<LineCase> cases = {
      {"no options", StepNameForCode(2), Step(2, 0), "New Record/Request"},
      {"options none set", StepNameForCode(40), Step(40, 0), "Close []"},
      {"comment", StepNameForCode(89), Step(89, 0x4000, {}, "abc"), "#abc "},
      {"comment with a return", StepNameForCode(89), Step(89, 0x4000, {}, "a\rb"), "#a b "},
      {"kept settings, no dialog", StepNameForCode(39), Step(39, 0x60), "Sort [Restore, Perform without dialog]"},
      {"recomposed", "Sort [Restore, Perform without dialog]", Step(39, 0x40), "Sort [Restore]"},
      {"field repetition 3", StepNameForCode(17), Step(17, 0x1, {1, 2, 3}), "Go to Field [" + Q("Amount") + "-3]"},
      {"field repetition 1", StepNameForCode(17), Step(17, 0x1001, {1, 1}),
       "Go to Field [Select entire contents, " + Q("Amount") + "]"},
      {"field not named", StepNameForCode(17), Step(17, 0x1), "Go to Field [<Field Missing>]"},
      {"record choice", StepNameForCode(16), Step(16, 0x2, {5, 0, 0, 0, 17}),
       "Go to Record/Request/Page [By number]"},
      {"record number of code 26", "Number []", Step(26, 0x2, {5, 0, 0, 0, 17}), "Number [17]"},
      {"record choice, exit after last", StepNameForCode(16), Step(16, 0x2002, {4}),
       "Go to Record/Request/Page [Exit after last, Next]"},
      {"layout", StepNameForCode(6), Step(6, 0x4, {'o', 'r', 'd', 'e', 'r', 's'}), "Go to Layout [" + Q("Orders") + "]"},
      {"deleted layout", StepNameForCode(6), Step(6, 0x4, {'g', 'o', 'n', 'e'}), "Go to Layout [<Unknown>]"},
      {"layout the script started on", StepNameForCode(6), Step(6, 0x4), "Go to Layout [Original layout]"},
      {"script", StepNameForCode(1), Step(1, 0x10, {7}), "Perform Script [" + Q("Rank big orders") + "]"},
      {"script gone", StepNameForCode(1), Step(1, 0x210, {8}), "Perform Script [Perform sub-scripts, <Unknown>]"},
      {"script of another file", StepNameForCode(1), otherFile,
       "Perform Script [Other file: " + kOpen + "Other.TQ5 (ann)" + kClose + "]"},
      {"40-character file name", StepNameForCode(114), longFile, "Open [" + Q(std::string(29, 'f') + "...") + "]"},
      {"relationship", StepNameForCode(74), Step(74, 0x8000, {1}), "Go to Related Record [" + Q("Customers") + "]"},
      {"scroll choice", StepNameForCode(81), Step(81, 0x40000, {3}), "Scroll Window [Page Up]"},
      {"zoom choice", StepNameForCode(97), Step(97, 0x800000, {4}), "Set Zoom Level [100%]"},
      {"switch off", StepNameForCode(85), Step(85, 0x20000), "Allow User Abort [Off]"},
      {"switch on", StepNameForCode(85), Step(85, 0xA0000), "Allow User Abort [On]"},
      {"window restored", StepNameForCode(31), Step(31, 0x80), "Adjust Window [Restore]"},
      {"window fitted", StepNameForCode(31), Step(31, 0x480), "Adjust Window [Resize to Fit]"},
      {"window minimised", StepNameForCode(31), Step(31, 0), "Adjust Window [Minimize]"},
      {"status area toggled", StepNameForCode(29), Step(29, 0), "Show/Hide Status Area [Toggle]"},
      {"status area shown", StepNameForCode(29), Step(29, 0x80), "Show/Hide Status Area [Show]"},
      {"text into a field", StepNameForCode(61), Step(61, 0x4001, {1, 1}, "Hi\rthere"),
       "Insert Text [" + Q("Amount") + ", " + Q("Hi there") + "]"},
      {"message", StepNameForCode(87), Step(87, 0x4000, {}, message), "Show Message [" + Q("Ready? Go") + "]"},
      {"message without text", StepNameForCode(87), Step(87, 0x4000, {}, std::string(102, 'x')), "Show Message []"},
      {"condition", StepNameForCode(68), Step(68, 0x14000, {}, "A>1"), "If [" + Q("calc:A>1") + "]"},
      {"end of a block", StepNameForCode(70), Step(70, 0), "End If"},
      {"find mode paused", StepNameForCode(22), Step(22, 0x20), "Enter Find Mode [Pause]"},
  };
  for (const LineCase& c : cases) {
    // Code 26 has no entry in the name list, so its row brings its own "Number []" line and the
    // record choice bit 0x2 is added to its kind flags here.
    EXPECT_EQ(ComposeStepLine(c.line, c.step, StepKindFlagsOf(c.step.code()) | (c.step.code() == 26 ? 0x2 : 0), Names()),
              c.expected)
        << c.what;
  }
}

TEST(StepLineText, LongTextsAreCutToTheirMaximum) {
  // A comment keeps 239 characters unquoted (236 and "..."); the line
  // never passes 255.
  const std::string comment = ComposeStepLine("Comment", Step(89, 0x4000, {}, std::string(300, 'c')),
                                              StepKindFlagsOf(89), Names());
  // The limit covers the dots but not the "#" or the closing space: 236 + 3 is 239, and the whole
  // line is 241 characters.
  EXPECT_EQ(comment, "#" + std::string(236, 'c') + "... ");
  const std::string text = ComposeStepLine(StepNameForCode(61), Step(61, 0x4000, {}, std::string(300, 't')),
                                           StepKindFlagsOf(61), Names());
  // An attached text is held to 150 characters inside its quotes, 147 and the dots.
  EXPECT_EQ(text, "Insert Text [" + Q(std::string(147, 't') + "...") + "]");
  EXPECT_EQ(QuotedItem("abc", 3), Q("abc"));
  // The maximum includes the three dots, so at 3 a text of four characters keeps none of its own,
  // while "abc" just fits and stays whole.
  EXPECT_EQ(QuotedItem("abcd", 3), Q("..."));
}

TEST(StepLineText, NamesOfCodes) {
  // The hidden codes take the last names of the list; codes the order does
  // not hold and codes outside 1..114 the unknown text.
  EXPECT_EQ(StepNameForCode(1), "Perform Script");
  EXPECT_EQ(StepNameForCode(66), "Hidden Step");
  EXPECT_NE(StepKindFlagsOf(66) & kHiddenStepKind, 0u);
  // 26 lies inside 1..114 but is missing from the order, unlike 0 and 115, which fail on the range
  // itself.
  EXPECT_EQ(StepNameForCode(26), "<Unknown>");
  EXPECT_EQ(StepNameForCode(0), "<Unknown>");
  EXPECT_EQ(StepNameForCode(115), "<Unknown>");
  EXPECT_EQ(StepKindFlagsOf(115), 0u);
}

}  // namespace
}  // namespace tabulo::scripts_dialog
