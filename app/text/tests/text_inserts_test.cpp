// The insert commands: date and time texts in three file formats against
// Python's datetime, the inserts put into the active field at its selection
// as one undo step, refused by a read-only field, and in layout mode only
// into a text object that could be started.
#include <gtest/gtest.h>

#include <cstring>

#include "insert_texts.h"
#include "memory_host.h"
#include "text_inserts.h"

namespace tabulo::fieldtext {
namespace {

// Writes a length byte followed by the characters, with no terminating zero, so " AM" becomes 3, '
// ', 'A', 'M'. The destination must hold one byte more than the text, and the length must fit in
// one byte.
void SetPascal(const char* text, uint8_t* dst) {
  dst[0] = static_cast<uint8_t>(std::strlen(text));
  std::memcpy(dst + 1, text, dst[0]);
}

// The three formats of the table, in its order.
TFileFormatRec TableFormat(int which) {
  // Value-initialised because the cases set only what differs: format 1 relies on the zero for its
  // 24-hour clock and empty suffixes, format 0 for having no leading zeroes.
  TFileFormatRec format{};
  format.recordLength = kFileFormatRecordLength;
  format.timeSeparator = ':';
  switch (which) {
    case 0:
      format.dateOrder = kDateOrderMonthDayYear;
      format.dateSeparator = '/';
      SetPascal(" AM", format.morningSuffix);
      SetPascal(" PM", format.eveningSuffix);
      format.twelveHourClock = 1;
      break;
    case 1:
      format.dateOrder = kDateOrderDayMonthYear;
      format.dateSeparator = '.';
      format.dayLeadingZero = format.monthLeadingZero = format.hourLeadingZero = 1;
      break;
    default:
      format.dateOrder = kDateOrderYearMonthDay;
      format.dateSeparator = '-';
      format.hourLeadingZero = 1;
      format.twelveHourClock = 1;
      SetPascal("am", format.morningSuffix);
      SetPascal("pm", format.eveningSuffix);
      break;
  }
  return format;
}

// A row carries six values; the seventh member is the same 1 for every row.
XNDateTimeRec ClockOf(const InsertTextRow& row) {
  return XNDateTimeRec{row.year, row.month, row.day, row.hour, row.minute, row.second, 1};
}

// Answers from fields the test sets, and logs in calls only the layout questions and the
// other-record request. Comparing the whole vector therefore also proves that none of the others
// was made.
class TableInserts : public TextInsertHost {
 public:
  int format = 0;
  XNDateTimeRec now{};
  bool mayEditLayout = true, layoutTextStarted = false;
  std::vector<std::string> calls;
  TFileFormatRec Formats(shell::DocRecord*) override { return TableFormat(format); }
  void Now(XNDateTimeRec* clock) override { *clock = now; }
  std::string UserName() override { return "Ada Byron"; }
  // The braces expose the item number the command passed, so 0xC81F must ask for item 4 to give
  // "{4}".
  std::string LayoutSymbol(int item) override { return "{" + std::to_string(item) + "}"; }
  bool MayEditLayout(shell::DocRecord*) override {
    calls.push_back("may edit layout");
    return mayEditLayout;
  }
  // Only reports the flag; it does not make any text active, so editingKind stays as the test left
  // it.
  bool StartLayoutText(shell::DocRecord*) override {
    calls.push_back("start text");
    return layoutTextStarted;
  }
  bool ChooseMergeField(shell::DocRecord*, std::string* name) override {
    *name = "City";
    return true;
  }
  void InsertFromOtherRecord(shell::DocRecord*, bool nextField) override {
    calls.push_back(nextField ? "other record, next field" : "other record");
  }
};

TEST(InsertTexts, DatesAndTimesAgreeWithPythonDatetime) {
  for (const InsertTextRow& row : kInsertTextRows) {
    for (int which = 0; which < 3; ++which) {
      SCOPED_TRACE(std::string(row.text[0][0]) + " " + row.text[0][1] + " format " + std::to_string(which));
      EXPECT_EQ(row.text[which][0], DateInsertText(ClockOf(row), TableFormat(which)));
      EXPECT_EQ(row.text[which][1], TimeInsertText(ClockOf(row), TableFormat(which)));
    }
  }
}

class InsertCommandsTest : public FieldTextFixture {
 protected:
  // Built anew for each test, but calls accumulates within one, hence the clearing between steps.
  TableInserts inserts_;
};

TEST_F(InsertCommandsTest, CommandsInsertAtTheSelectionAsOneUndoStep) {
  struct Case {
    uint16_t number;
    int format;
    std::string expected;  // with the table row's texts for date (D) and time (T)
  };
  // The same row supplies both the clock and the expected texts, so the two cannot drift apart.
  const InsertTextRow& row = kInsertTextRows[3];
  const Case cases[] = {
      {0xC05B, 0, row.text[0][0]}, {0xC05B, 1, row.text[1][0]}, {0xC05C, 0, row.text[0][1]},
      {0xC05C, 2, row.text[2][1]}, {0xC060, 0, "Ada Byron"},     {0xC81D, 0, "{1}"},
      {0xC81F, 0, "{4}"},          {0xC820, 0, "{5}"},           {0xC821, 0, "{2}"},
      {0xC822, 0, "{3}"},          {0xC81E, 0, "<<City>>"},
  };
  inserts_.now = ClockOf(row);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Load("Due: now");
    // Clears what the previous case recorded, so the undo below can only concern this insert.
    ResetUndoState(&host_.doc);
    // "Due: " takes offsets 0 to 4, so 5 to 8 covers exactly the three letters of "now".
    QTESetSelect(5, 8, Record());  // "now" is replaced
    inserts_.format = c.format;
    ASSERT_TRUE(TextInsertCommand(&host_.doc, c.number, inserts_));
    EXPECT_EQ("Due: " + c.expected, Text());
    EXPECT_EQ(kUndoInsert, host_.doc.undoKind);
    UndoCommand(&host_.doc);
    EXPECT_EQ("Due: now", Text());
    // A second undo puts the insert back, which shows that replacing the selection and inserting
    // count as one step.
    UndoCommand(&host_.doc);
    EXPECT_EQ("Due: " + c.expected, Text());
  }
}

TEST_F(InsertCommandsTest, AFieldThatMayNotChangeOrNoActiveTextRefuses) {
  Load("fixed");
  host_.active.stateBits = kActiveReadOnly;
  EXPECT_EQ(201, InsertTextIntoField(&host_.doc, "x", inserts_));
  EXPECT_EQ("fixed", Text());
  host_.active.stateBits = 0;
  // A document other than the active text's own is refused with 408, as is the right document when
  // nothing is being edited.
  shell::DocRecord other;
  EXPECT_EQ(408, InsertTextIntoField(&other, "x", inserts_));
  host_.active.editingKind = 0;
  EXPECT_EQ(408, InsertTextIntoField(&host_.doc, "x", inserts_));
  EXPECT_EQ("fixed", Text());
  // False means the number is not an insert command; a known command returns true even when its
  // insert is refused.
  EXPECT_FALSE(TextInsertCommand(&host_.doc, 0xC05D, inserts_));
}

TEST_F(InsertCommandsTest, TextBeyondTheEngineLimitIsCut) {
  // Leaves room for three characters, so of "12345" only "123" goes in ahead of the first 'a'. The
  // cut is not an error: the result is still 0.
  Load(std::string(kFieldTextLimit - 3, 'a'));
  QTESetSelect(0, 0, Record());
  EXPECT_EQ(0, InsertTextIntoField(&host_.doc, "12345", inserts_));
  EXPECT_EQ(kFieldTextLimit, QTEGetTextLen(Record()));
  EXPECT_EQ("123a", Text().substr(0, 4));
}

TEST_F(InsertCommandsTest, LayoutModeAsksFirstAndStartsATextObject) {
  host_.doc.mode = shell::kLayoutMode;
  Load("ab");
  host_.active.editingKind = 0;  // nothing being edited
  EXPECT_EQ(408, InsertTextIntoField(&host_.doc, "x", inserts_));
  // Permission comes before starting a text object; here the start fails, which gives the 408.
  EXPECT_EQ((std::vector<std::string>{"may edit layout", "start text"}), inserts_.calls);
  inserts_.calls.clear();
  inserts_.mayEditLayout = false;
  // Without permission the command still counts as handled, and no text object is started.
  EXPECT_TRUE(TextInsertCommand(&host_.doc, 0xC81E, inserts_));
  EXPECT_EQ(std::vector<std::string>{"may edit layout"}, inserts_.calls);
  inserts_.calls.clear();
  inserts_.mayEditLayout = true;
  host_.active.editingKind = 1;  // a text object being edited takes the text
  QTESetSelect(2, 2, Record());
  EXPECT_TRUE(TextInsertCommand(&host_.doc, 0xC81E, inserts_));
  EXPECT_EQ("ab<<City>>", Text());
  EXPECT_EQ(std::vector<std::string>{"may edit layout"}, inserts_.calls);
  inserts_.calls.clear();
  // The other-record command goes straight to the host, without the layout question.
  EXPECT_TRUE(TextInsertCommand(&host_.doc, 0xC05F, inserts_));
  EXPECT_EQ(std::vector<std::string>{"other record, next field"}, inserts_.calls);
}

}  // namespace
}  // namespace tabulo::fieldtext
