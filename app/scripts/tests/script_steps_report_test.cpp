// The printed lines of script steps: names, options in brackets, notes and
// the indentation of blocks, in the texts of the resource library.
#include "script_steps_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#ifdef _WIN32
#include <windows.h>

#include "xapp.h"
#endif

namespace tabulo::scripts {
namespace {

using browse::ReportEntry;
using browse::ReportParagraph;
using browse::ReportRun;

using scripts_dialog::ScriptStep;

// A step record: code, flags, and bytes at 6 (the field, layout or script
// key) and, for steps that name a field too, the option block at 22.
ScriptStep Step(uint8_t code, uint32_t flags, std::vector<uint8_t> at6 = {}, std::vector<uint8_t> at22 = {},
                std::string attached = {}) {
  ScriptStep step;
  step.record[0] = 255;
  step.record[1] = code;
  step.SetFlags(flags);
  std::copy(at6.begin(), at6.end(), step.record.begin() + 6);
  std::copy(at22.begin(), at22.end(), step.record.begin() + 22);
  step.attached = std::move(attached);
  return step;
}

std::vector<uint8_t> Pascal(const std::string& text) {
  std::vector<uint8_t> bytes{uint8_t(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

std::string TextOf(const ReportParagraph& paragraph) {
  std::string text;
  for (const ReportRun& run : paragraph) text += run.text;
  return text;
}

StepNamer Namer() {
  StepNamer namer;
  namer.field = [](const uint8_t* key) { return key[1] == 7 ? std::string("Amount") : std::string(); };
  namer.layout = [](const uint8_t* name) {
    const std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
    return asked == "Gone" ? std::string() : asked;
  };
  namer.script = [](const uint8_t* id) { return id[1] == 3 ? std::string("Monthly") : std::string(); };
  namer.relationship = [](const uint8_t* key) { return key[1] == 4 ? std::string("Lines") : std::string(); };
  // Reference 5 names a file of this machine, 6 one another copy hosts.
  namer.fileReference = [](const uint8_t* key) {
    return key[1] == 5 ? std::string("Archive.tq5") : key[1] == 6 ? std::string("Shared.tq5") : std::string();
  };
  namer.fileHost = [](const uint8_t* key) { return key[1] == 6 ? std::string("Server") : std::string(); };
  // Archive.tq5 can be had and holds script 3; Shared.tq5 cannot be had.
  namer.otherScript = [](const uint8_t* fileKey, const uint8_t* id) {
    return fileKey[1] == 5 && id[1] == 3 ? std::string("Nightly") : std::string();
  };
  // The stored text as typed (no names to rewrite).
  namer.formula = [](const std::string& text, const std::vector<uint8_t>&) { return text; };
  namer.sortOrder = [] {
    return std::vector<KeptSortField>{{"Amount", 0x01}, {"Name", 0x02}, {"City", 0x04}};
  };
  namer.findRequests = [] {
    return std::vector<KeptFindRequest>{{false, {{"Amount", ">10"}, {"Name", "Smith"}}}, {true, {{"City", "Paris"}}}};
  };
  namer.exportOrder = [] {
    return std::vector<KeptExportField>{
        {"Name", 1, 1, ""}, {"Due", 3, 2, ""}, {"Total", 2, 3, "City"}, {"Count", 2, 3, ""}, {"Rate", 2, 5, ""}};
  };
  namer.importOrder = [] {
    return std::vector<KeptExportField>{{"Name", 1, 1, ""}, {"Rate", 2, 5, ""}, {"Due", 3, 1, ""}};
  };
  namer.time = [](int16_t h, int16_t m, int16_t s, uint8_t, uint8_t) {
    return std::to_string(h) + "h" + std::to_string(m) + "m" + std::to_string(s) + "s";
  };
  return namer;
}

std::string BigEndian(uint32_t n) {
  return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

// A packed step calculation: result type, reserved, the text's length and
// offset, the code's length and offset (from byte 18), text, code.
std::string PackedCalc(const std::string& text, const std::string& code = "\x01\x02") {
  return std::string{1, 0} + BigEndian(uint32_t(text.size())) + BigEndian(0) + BigEndian(uint32_t(code.size())) +
         BigEndian(uint32_t(text.size())) + text + code;
}

// Replace options: choice, update and use of the entry options, increment,
// the calculation's length, the start value (256 bytes) and the calculation.
std::string ReplaceOptions(uint8_t choice, uint8_t update, uint8_t use, int32_t increment, const std::string& start,
                           const std::string& calc = {}) {
  std::string options{0, char(choice), char(update), char(use)};
  options += BigEndian(uint32_t(increment)) + BigEndian(uint32_t(calc.size()));
  std::string value(256, '\0');
  value[0] = char(start.size());
  value.replace(1, start.size(), start);
  return options + value + calc;
}

std::string BigEndian16(uint16_t n) { return std::string{char(n >> 8), char(n)}; }

// A value typed (Pascal at 16) or from a field (a value key at 0), with
// the from-the-field byte at 272: a URL's item, the start of a dialled
// number's.
std::string ValueItem(const std::vector<uint8_t>& field, const std::string& typed, bool fromField) {
  std::string item(273, '\0');
  std::copy(field.begin(), field.end(), item.begin());
  item[16] = char(typed.size());
  item.replace(17, typed.size(), typed);
  item[272] = char(fromField);
  return item;
}

// A pause: kind, field, hours, minutes, seconds, status and precision.
std::string PauseItem(uint8_t kind, const std::vector<uint8_t>& field, int16_t h, int16_t m, int16_t sec) {
  std::string item(27, '\0');
  item[0] = char(kind);
  std::copy(field.begin(), field.end(), item.begin() + 2);
  item.replace(18, 6, BigEndian16(uint16_t(h)) + BigEndian16(uint16_t(m)) + BigEndian16(uint16_t(sec)));
  item[24] = kind == 2 ? 0 : 4;
  item[25] = 2;
  return item;
}

// A message: three buttons of 34 bytes, then the text.
std::string MessageItem(const std::string& b1, const std::string& b2, const std::string& b3, const std::string& text) {
  std::string item;
  for (const std::string& b : {b1, b2, b3}) {
    std::string slot(34, '\0');
    slot[0] = char(b.size());
    slot.replace(1, b.size(), b);
    item += slot;
  }
  return item + text;
}

// A mail: To, CC and Subject (each from a field or typed), the attachment
// mark, the message from a field (length -1) or typed.
std::string MailItem(const std::string& to, const std::vector<uint8_t>& ccField, const std::string& subject,
                     bool attached, const std::vector<uint8_t>& messageField, const std::string& message) {
  std::string item(846, '\0');
  auto typed = [&](size_t at, const std::string& text) {
    item[at] = char(text.size());
    item.replace(at + 1, text.size(), text);
  };
  typed(18, to);
  if (!ccField.empty()) {
    item[274] = 1;
    std::copy(ccField.begin(), ccField.end(), item.begin() + 276);
  }
  typed(566, subject);
  if (attached) typed(822, "1");
  std::copy(messageField.begin(), messageField.end(), item.begin() + 828);
  item.replace(844, 2, BigEndian16(messageField.empty() ? uint16_t(message.size()) : uint16_t(0xFFFF)));
  return item + message + std::string(2, '\0');
}

// Commands for another program: service typed, topic the step's file (1),
// typed (2) or a field (0), commands typed.
std::string ExecuteItem(const std::string& service, uint16_t topicSource, const std::string& topic,
                        const std::string& commands) {
  std::string item(268, '\0');
  item.replace(0, 2, BigEndian16(1));
  item[2] = char(service.size());
  item.replace(3, service.size(), service);
  item.replace(132, 2, BigEndian16(topicSource));
  if (topicSource == 0) item.replace(134, 4, std::string{3, 7, 1, 0});
  else if (topicSource == 2) {
    item[134] = char(topic.size());
    item.replace(135, topic.size(), topic);
  }
  item.replace(264, 2, BigEndian16(1));
  item.replace(266, 2, BigEndian16(uint16_t(commands.size())));
  return item + commands + std::string(14, '\0');
}

// A document command: event, target from a field or typed, window shown.
std::string DocumentItem(const char* event, bool fromField, bool typed, bool shown, const std::string& data) {
  std::string item = std::string("aevt") + event + std::string(12, '\0');
  item[9] = char(fromField);
  item[11] = char(shown);
  item[12] = char(typed);
  item.replace(18, 2, BigEndian16(uint16_t(data.size())));
  return item + data + std::string(2, '\0');
}

// A dialled number: a field value key (16 bytes), the typed number (256),
// from the field, with the dialling preferences.
std::string DialItem(const std::vector<uint8_t>& field, const std::string& number, bool fromField, bool preferences) {
  std::string item(274, '\0');
  std::copy(field.begin(), field.end(), item.begin());
  item[16] = char(number.size());
  item.replace(17, number.size(), number);
  item[272] = char(fromField);
  item[273] = char(preferences);
  return item;
}

class ScriptStepsReport : public ::testing::Test {
 protected:
#ifdef _WIN32
  // Under Wine the texts and tables come from the resource library beside the test.
  static void SetUpTestSuite() { ASSERT_NE(XLoadResourceLibrary(), nullptr); }
#endif
};

TEST_F(ScriptStepsReport, StepNamesComeFromTheStepListAndUnknownCodesAreNamedAsUnknown) {
  EXPECT_EQ(StepName(1), "Perform Script");
  EXPECT_EQ(StepName(89), "Comment");
  EXPECT_EQ(StepName(40), "Close");
  EXPECT_EQ(StepName(66), "Hidden Step");
  EXPECT_EQ(StepName(0), "<Unknown>");
  EXPECT_EQ(StepName(112), "<Unknown>");
  EXPECT_EQ(StepKindFlags(6), 0x45u);
  EXPECT_EQ(StepKindFlags(115), 0u);
}

TEST_F(ScriptStepsReport, EachStepsLineAndNotes) {
  const std::vector<uint8_t> choice5of17 = {5, 5, 0, 0, 0, 17}, choiceNext = {5, 4, 0, 0, 0, 1};
  struct Case {
    ScriptStep step;
    std::string line, notes;
  } cases[] = {
      // No options in the step's kind: the name alone.
      {Step(93, 0), "Beep", ""},
      // Options but none set: empty brackets.
      {Step(6, 0), "Go to Layout [  ]", ""},
      {Step(6, 0x04 | 0x40, Pascal("Invoices")), "Go to Layout [ \"Invoices\" ]", "[ Refresh window ]"},
      {Step(6, 0x04, Pascal("Gone")), "Go to Layout [ <Unknown> ]", ""},
      {Step(6, 0x04, {0}), "Go to Layout [ Original layout ]", ""},
      // A layout number from a field.
      {Step(6, 0x04 | 0x01, {3, 7, 1, 0}), "Go to Layout [ Amount ]", "[ By field value ]"},
      // A record by number: the number inside, the choice as a note; other
      // choices remove the brackets.
      {Step(16, 0x02 | 0x20, choice5of17), "Go to Record/Request/Page [ 17 ]", "[ By number, Perform without dialog ]"},
      {Step(16, 0x02 | 0x2000, choiceNext), "Go to Record/Request/Page", "[ Next, Exit after last ]"},
      {Step(76, 0x01 | 0x4000, {3, 9, 1, 0}), "Set Field [ <Unknown> ]", ""},
      {Step(61, 0x01 | 0x4000, {3, 7, 1, 0}, {}, "two\rlines"), "Insert Text [ Amount, \"two lines\" ]", ""},
      {Step(1, 0x10 | 0x200, {1, 3}), "Perform Script [ \"Monthly\" ]", "[ Perform sub-scripts ]"},
      {Step(1, 0x10, {1, 4}), "Perform Script [ <Unknown> ]", ""},
      // Sort without the order kept with the script: no brackets; with it,
      // each field and its direction.
      {Step(39, 0x20), "Sort", "[ Perform without dialog ]"},
      {Step(39, 0x40 | 0x20), "Sort [ Sort order: Amount ascending; Name descending; City custom order ]",
       "[ Restore sort order, Perform without dialog ]"},
      // Find requests kept with the script: each request by number, an
      // omit request marked, each field with its criterion.
      {Step(28, 0), "Perform Find", ""},
      {Step(28, 0x40), "Perform Find [ Request 1: Amount >10, Name Smith; Request 2: Omit City Paris ]",
       "[ Restore find requests ]"},
      {Step(22, 0x20), "Enter Find Mode", "[ Pause ]"},
      // Calculations: the formula's text.
      {Step(68, 0x4000, {}, {}, PackedCalc("Amount > 10")), "If [ Amount > 10 ]", ""},
      {Step(72, 0x4000, {}, {}, PackedCalc("Amount = 0", "")), "Exit Loop If [ Amount = 0 ]", ""},
      {Step(76, 0x01 | 0x4000, {3, 7, 1, 0}, {}, PackedCalc("Amount * 2")), "Set Field [ Amount, Amount * 2 ]", ""},
      {Step(77, 0x4000, {}, {}, PackedCalc("Name &\r\"!\"")), "Insert Calculated Result [ Name & \"!\" ]", ""},
      // A calculation whose lengths run past its bytes shows nothing.
      {Step(68, 0x4000, {}, {}, PackedCalc("Amount").substr(0, 20)), "If [  ]", ""},
      // Replace: current contents, serial numbers with their settings, a calculation.
      {Step(91, 0x01 | 0x4000, {3, 7, 1, 0}, {}, ReplaceOptions(0, 0, 0, 1, "1")),
       "Replace [ Amount, Replace with current contents ]", ""},
      {Step(91, 0x01 | 0x4000 | 0x20, {3, 7, 1, 0}, {}, ReplaceOptions(1, 1, 0, -5, "A100")),
       "Replace [ Amount, Replace with serial numbers, using custom values, initial value A100, increment -5, "
       "update entry options ]",
       "[ Perform without dialog ]"},
      {Step(91, 0x4000, {}, {}, ReplaceOptions(1, 0, 1, 1, "1")),
       "Replace [ Replace with serial numbers, using entry options, initial value 1, increment 1 ]", ""},
      {Step(91, 0x4000, {}, {}, ReplaceOptions(2, 0, 0, 1, "1", PackedCalc("Amount + 1"))),
       "Replace [ Replace with Amount + 1 ]", ""},
      // A relationship by its key.
      {Step(74, 0x8000 | 0x40, {1, 4}), "Go to Related Record [ \"Lines\" ]", "[ Show only related records ]"},
      {Step(74, 0x8000, {1, 9}), "Go to Related Record [ <Unknown> ]", ""},
      // A number typed or from a field, and the dialling preferences.
      {Step(65, 0x4000, {}, {}, DialItem({}, "555-0123", false, true)),
       "Dial Phone [ Number: \"555-0123\", Use dialing preferences ]", ""},
      {Step(65, 0x4000 | 0x20, {}, {}, DialItem({3, 7, 1, 0}, "", true, false)), "Dial Phone [ Number: Amount ]",
       "[ Perform without dialog ]"},
      // The file a step refers to, or the text for none; another file's
      // script is named by its file.
      {Step(35, 0x08, {}, {1, 5}), "Import Records [ \"Archive.tq5\" ]", ""},
      {Step(36, 0x08, {}, {0}), "Export Records [ <No file> ]", ""},
      // Another file's script: the file, then the script as that file names
      // it, unknown when the file or the script cannot be had; a file hosted
      // elsewhere with its host.
      {Step(1, 0x10 | 0x08, {1, 3}, {1, 5}), "Perform Script [ \"Archive.tq5\", \"Nightly\" ]", ""},
      {Step(1, 0x10 | 0x08, {1, 4}, {1, 5}), "Perform Script [ \"Archive.tq5\", <Unknown> ]", ""},
      {Step(1, 0x10 | 0x08, {1, 3}, {1, 6}), "Perform Script [ \"Shared.tq5\" (Server), <Unknown> ]", ""},
      {Step(36, 0x08, {}, {1, 6}), "Export Records [ \"Shared.tq5\" (Server) ]", ""},
      {Step(1, 0x10 | 0x08, {1, 3}, {0}), "Perform Script [ <No file>, <Unknown> ]", ""},
      // Save a Copy: the kind of copy on a line of its own after the notes.
      {Step(37, 0x08 | 0x20, {1, 1}, {1, 5}), "Save a Copy as [ \"Archive.tq5\" ]",
       "[ Perform without dialog ]\nCopy rebuilt entry by entry"},
      {Step(37, 0x08, {1, 2}, {1, 5}), "Save a Copy as [ \"Archive.tq5\" ]", "Clone (no records)"},
      // An inserted object from a file, linked and shown as an icon, then its file.
      {Step(78, 0x4000 | 0x08, {}, {1, 5}, BigEndian(0x04 | 0x08 | 0x10)),
       "Insert Object [ Create from file, Display as icon, Link to file, \"Archive.tq5\" ]", ""},
      {Step(78, 0x4000, {}, {}, BigEndian(0)), "Insert Object [ Create new object ]", ""},
      {Step(31, 0x80 | 0x400), "Adjust Window", "[ Resize to Fit ]"},
      {Step(30, 0), "View As", "[ Cycle ]"},
      {Step(29, 0x80), "Show/Hide Status Area", "[ Show ]"},
      {Step(81, 0x40000, {2, 4}), "Scroll Window", "[ Page Down ]"},
      {Step(97, 0x800000, {1, 4}), "Set Zoom Level", "[ 100% ]"},
      {Step(80, 0x40), "Refresh Window", "[ Bring to front ]"},
      {Step(17, 0x01 | 0x1000, {3, 7, 2, 0}), "Go to Field [ Amount ]", "[ Select entire contents ]"},
      // Open URL: the address typed or a field's.
      {Step(111, 0x4000, {}, {}, ValueItem({}, "http://example.org/a", false)),
       "Open URL [ \"http://example.org/a\" ]", ""},
      {Step(111, 0x4000 | 0x20, {}, {}, ValueItem({3, 7, 1, 0}, "", true)), "Open URL [ Amount ]",
       "[ Perform without dialog ]"},
      // Show Message: the buttons with a text, then the message.
      {Step(87, 0x4000, {}, {}, MessageItem("OK", "", "Later", "Done\rnow")),
       "Show Message [ Buttons: \"OK\", \"Later\", Message: \"Done now\" ]", ""},
      {Step(87, 0x4000, {}, {}, MessageItem("", "", "", "")), "Show Message [  ]", ""},
      // Pause: a fixed time in the document's format, a field's time, or until continued.
      {Step(62, 0x4000, {}, {}, PauseItem(2, {}, 0, 1, 30)), "Pause/Resume Script [ 0h1m30s ]", ""},
      {Step(62, 0x4000, {}, {}, PauseItem(1, {3, 7, 1, 0}, 0, 0, 0)), "Pause/Resume Script [ Amount ]", ""},
      {Step(62, 0x4000, {}, {}, PauseItem(0, {}, 0, 0, 0)), "Pause/Resume Script [ Indefinitely ]", ""},
      // Send Mail: the parts set, the message from a field, a file attached.
      {Step(63, 0x4000 | 0x08, {}, {1, 5}, MailItem("ann@example.org", {3, 7, 1, 0}, "Totals", true, {3, 7, 1, 0}, "")),
       "Send Mail [ To: \"ann@example.org\", CC: Amount, Subject: \"Totals\", Message: Amount, Attach file, "
       "\"Archive.tq5\" ]",
       ""},
      {Step(63, 0x4000 | 0x20, {}, {}, MailItem("bo@example.org", {}, "", false, {}, "Hi\rall")),
       "Send Mail [ To: \"bo@example.org\", Message: \"Hi all\" ]", "[ Perform without dialog ]"},
      // Send DDE Execute: service, topic (the step's file, typed or a field), commands.
      {Step(64, 0x4000 | 0x08, {}, {1, 5}, ExecuteItem("Ledger", 1, "", "[Run]")),
       "Send DDE Execute [ Service: \"Ledger\", Topic: \"Archive.tq5\", Commands: \"[Run]\" ]", ""},
      {Step(64, 0x4000, {}, {}, ExecuteItem("Ledger", 2, "System", "a\rb")),
       "Send DDE Execute [ Service: \"Ledger\", Topic: \"System\", Commands: \"a b\" ]", ""},
      {Step(64, 0x4000, {}, {}, ExecuteItem("Ledger", 0, "", "x")),
       "Send DDE Execute [ Service: \"Ledger\", Topic: Amount, Commands: \"x\" ]", ""},
      // Open Document: open or print, its target typed, a field's or the step's file.
      {Step(57, 0x4000 | 0x08, {}, {1, 5}, DocumentItem("pdoc", false, false, true, "")),
       "Open Document [ Print, \"Archive.tq5\" ]", ""},
      {Step(57, 0x4000 | 0x08, {}, {1, 5}, DocumentItem("odoc", false, true, false, "notepad a.txt")),
       "Open Document [ Open, \"notepad a.txt\", Minimized ]", ""},
      {Step(57, 0x4000, {}, {}, DocumentItem("odoc", true, false, true, std::string{3, 7, 1, 0})),
       "Open Document [ Open, From field Amount ]", ""},
      // Export Records: the file, then the kept order's fields with their types.
      {Step(36, 0x08 | 0x40, {}, {1, 5}),
       "Export Records [ \"Archive.tq5\", Export order: Name (Text); Due (Calculation); Total (Summary by City); "
       "Count (Summary); Rate (Number) ]",
       "[ Restore export order ]"},
      // Import Records: the file, then the kept order's fields with their
      // types, a global field as global; without the kept order the file alone.
      {Step(35, 0x08 | 0x40, {}, {1, 5}),
       "Import Records [ \"Archive.tq5\", Import order: Name (Text); Rate (Global); Due (Date) ]",
       "[ Restore import order ]"},
      {Step(35, 0x40), "Import Records [ Import order: Name (Text); Rate (Global); Due (Date) ]",
       "[ Restore import order ]"},
      {Step(64, 0x4000 | 0x08, {}, {1, 6}, ExecuteItem("Ledger", 1, "", "x")),
       "Send DDE Execute [ Service: \"Ledger\", Topic: \"Shared.tq5\" (Server), Commands: \"x\" ]", ""},
      // A comment: the sign and its text, no brackets.
      {Step(89, 0x4000, {}, {}, "abc"), "# \"abc\"", ""},
      {Step(112, 0x40), "<Unknown>", "[ Refresh window ]"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ReportEntry> entries = ScriptStepEntries({c.step}, Namer());
    ASSERT_EQ(entries.size(), 1u);
    const std::vector<ReportParagraph>& paragraphs = entries[0].columns[0];
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(TextOf(paragraphs[0]), c.line);
    // The lines below the step, one per paragraph.
    std::string below;
    for (size_t k = 1; k < paragraphs.size(); ++k) below += (k > 1 ? "\n" : "") + TextOf(paragraphs[k]);
    EXPECT_EQ(below, c.notes);
    // The step's name is emphasised, the field it names set apart.
    if (c.step.code() != 89) {
      EXPECT_EQ(paragraphs[0][0].face, kStepNameFace);
    }
  }
}

TEST_F(ScriptStepsReport, BlocksIndentTheirStepsAndElseAndEndStandAtTheirOpeningLevel) {
  const std::vector<ScriptStep> steps = {Step(71, 0),     Step(68, 0x4000), Step(93, 0), Step(69, 0),
                                         Step(90, 0),     Step(70, 0),      Step(73, 0), Step(93, 0)};
  std::vector<ReportEntry> entries = ScriptStepEntries(steps, Namer());
  std::vector<std::pair<std::string, int>> shown;
  for (const ReportEntry& entry : entries) shown.push_back({TextOf(entry.columns[0][0]), entry.level});
  const std::vector<std::pair<std::string, int>> expected = {
      {"Loop", 0}, {"If [  ]", 1}, {"Beep", 2}, {"Else", 1}, {"Halt Script", 2}, {"End If", 1}, {"End Loop", 0}, {"Beep", 0}};
  EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace tabulo::scripts

namespace tabulo::scripts {
namespace {

// A profile whose texts are given.
class TextsProfile : public importers::CConnProfile {
 public:
  TextsProfile(std::string prompt, std::string display)
      : CConnProfile(importers::FileTypeId("XLS "), 1), prompt_(std::move(prompt)), display_(std::move(display)) {}
  void GetDisplayName(std::string* text, unsigned context) const override {
    *text = context == 2 ? display_ : std::string("wrong context");
  }
  void GetDisplayNamePrompt(std::string* text, unsigned context) const override {
    *text = context == 2 ? prompt_ : std::string("wrong context");
  }
  int LoadProfile(importers::ProfileStream&) override { return 1; }
  void SaveProfile(importers::ProfileStream&) const override {}

 private:
  std::string prompt_, display_;
};

// An import step's file is named by its type's profile: the prompt and the
// display name, or the prompt and the stored name, cut to 255; the type
// comes from bytes 7-10 of the step; no name from the profile keeps the
// stored one, and steps of other codes keep theirs.
TEST_F(ScriptStepsReport, AnImportStepsFileIsNamedByItsProfile) {
  EXPECT_EQ(ProfileFileName(TextsProfile("Sheet of ", ""), "Sales.xls"), "Sheet of Sales.xls");
  EXPECT_EQ(ProfileFileName(TextsProfile("", "Book"), "Sales.xls"), "Book");
  EXPECT_EQ(ProfileFileName(TextsProfile("", ""), "Sales.xls"), "Sales.xls");
  EXPECT_EQ(ProfileFileName(TextsProfile(std::string(200, 'p'), std::string(100, 'd')), "x").size(), 255u);

  StepNamer namer = Namer();
  namer.fileReference = [](const uint8_t*) { return std::string("Sales.xls"); };
  uint32_t typeAsked = 0;
  std::string shown = "Sheet of Sales.xls";
  namer.importFileName = [&](uint32_t type, const std::string& stored) {
    typeAsked = type;
    return stored == "Sales.xls" ? shown : std::string("wrong stored name");
  };
  const std::vector<uint8_t> xls = {4, 'X', 'L', 'S', ' '}, reference = {2, 1, 1};
  auto line = [&](uint8_t code) {
    return TextOf(ScriptStepEntries({Step(code, 0x08, xls, reference)}, namer)[0].columns[0][0]);
  };
  EXPECT_EQ(line(35), "Import Records [ \"Sheet of Sales.xls\" ]");
  EXPECT_EQ(typeAsked, exchange::MakeFileTypeCode("XLS "));
  shown.clear();
  EXPECT_EQ(line(35), "Import Records [ \"Sales.xls\" ]");
  shown = "Sheet of Sales.xls";
  typeAsked = 0;
  EXPECT_EQ(line(36), "Export Records [ \"Sales.xls\" ]");
  EXPECT_EQ(typeAsked, 0u) << "an export step asked for an import profile";
}

}  // namespace
}  // namespace tabulo::scripts
