// The full-screen start record and the decision the open takes on it.
#include <gtest/gtest.h>

#include "full_screen.h"

namespace tabulo::documents {
namespace {

TEST(FullScreenRecord, OnlyAValueOfExactly89BytesCounts) {
  std::vector<uint8_t> value = MakeFullScreenRecord("Invoices", true, true);
  // Must stop the test on failure, because the fixed offsets below would otherwise read outside
  // the value.
  ASSERT_EQ(value.size(), 89u);
  // The name is a length byte at 1 followed by its characters from 2; the two switches sit at 38
  // and 40.
  EXPECT_EQ(value[1], 8);
  EXPECT_EQ(std::string(value.begin() + 2, value.begin() + 10), "Invoices");
  EXPECT_EQ(value[38], 1);
  EXPECT_EQ(value[40], 1);
  FullScreenRecord record = ReadFullScreenRecord(value.data(), value.size());
  EXPECT_TRUE(record.StartsFullScreen());
  EXPECT_EQ(record.solution, "Invoices");
  for (size_t size : {88u, 90u, 0u}) {
    std::vector<uint8_t> other = value;
    other.resize(size, 0);
    EXPECT_FALSE(ReadFullScreenRecord(other.data(), other.size()).valid) << size;
  }
  // Either switch off: a record, but no full-screen start.
  for (size_t at : {kFirstSwitchAt, kSecondSwitchAt}) {
    std::vector<uint8_t> off = value;
    off[at] = 0;
    record = ReadFullScreenRecord(off.data(), off.size());
    EXPECT_TRUE(record.valid);
    EXPECT_FALSE(record.StartsFullScreen()) << at;
  }
  // A name's length byte that runs past the value reads no further than it.
  value[1] = 255;
  record = ReadFullScreenRecord(value.data(), value.size());
  // The value has 89 bytes and the name starts at 2, which leaves 87 to read.
  EXPECT_EQ(record.solution.size(), 87u);
  // A name too long for its room is cut before the first switch.
  EXPECT_EQ(ReadFullScreenRecord(MakeFullScreenRecord(std::string(50, 'x'), true, false).data(), 89).solution,
            std::string(36, 'x'));
}

// Answers from plain fields and counts what it is asked, so a case can check both the decision and
// whether the user was bothered.
class FakeHost : public FullScreenHost {
 public:
  bool InFullScreen() override { return fullScreen; }
  FullScreenRecord OpeningRecord() override { return record; }
  bool ScriptRunning() override { return script; }
  std::vector<OtherOpenDocument> OtherDocuments() override { return others; }
  bool ConfirmOtherSharedFiles() override {
    ++questions;
    return confirm;
  }
  void EnterFullScreen(const std::string& solution) override { entered.push_back(solution); }

  // Confirming is the default, so a case that must not ask sets it to false: a stray question
  // would then change the result too.
  bool fullScreen = false, script = false, confirm = true;
  FullScreenRecord record;
  std::vector<OtherOpenDocument> others;
  int questions = 0;
  std::vector<std::string> entered;
};

// Goes through the stored bytes and back, so the cases use records as reading yields them.
FullScreenRecord Record(const std::string& solution, bool first = true, bool second = true) {
  std::vector<uint8_t> value = MakeFullScreenRecord(solution, first, second);
  return ReadFullScreenRecord(value.data(), value.size());
}

// Left out, the record is a default one, standing for a file that has none.
OtherOpenDocument Other(bool local, bool writable, bool hosted, FullScreenRecord record = {}) {
  OtherOpenDocument other;
  other.local = local;
  other.writable = writable;
  other.hosted = hosted;
  other.record = record;
  return other;
}

struct Case {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and must set up
  // the host they are given.
  void (*arrange)(FakeHost&);
  bool plainMode, check;
  uint32_t privileges;
  int16_t result;
  int questions;
  bool entered;
};

// Of the privilege bits, 0x0008 prevents the full-screen start, and 0x0367 is a mix that lacks
// exactly that bit. While already in full screen, a file without a record gets 817 unless the
// check is skipped; a record with both switches off is enough to pass.
const Case kCases[] = {
    {"no record: opens normally", [](FakeHost&) {}, true, true, 0, 0, 0, false},
    {"record with both switches: full screen", [](FakeHost& h) { h.record = Record("Sales"); }, true, true, 0, 0, 0,
     true},
    {"first switch off", [](FakeHost& h) { h.record = Record("Sales", false, true); }, true, true, 0, 0, 0, false},
    {"second switch off", [](FakeHost& h) { h.record = Record("Sales", true, false); }, true, true, 0, 0, 0, false},
    {"opened for another document", [](FakeHost& h) { h.record = Record("Sales"); }, false, true, 0, 0, 0, false},
    {"a privilege that opens as usual", [](FakeHost& h) { h.record = Record("Sales"); }, true, true, 0x0008, 0, 0,
     false},
    {"other privileges do not stop it", [](FakeHost& h) { h.record = Record("Sales"); }, true, true, 0x0367, 0, 0,
     true},
    {"full screen: a file without a record is refused", [](FakeHost& h) { h.fullScreen = true; }, true, true, 0, 817,
     0, false},
    {"full screen: refused in any mode", [](FakeHost& h) { h.fullScreen = true; }, false, true, 0, 817, 0, false},
    {"full screen: a file with a record opens", [](FakeHost& h) { h.fullScreen = true, h.record = Record("X", 0, 0); },
     true, true, 0, 0, 0, false},
    {"full screen: skipping the check lets it through", [](FakeHost& h) { h.fullScreen = true; }, true, false, 0, 0,
     0, false},
    {"another hosted file: asked, confirmed",
     [](FakeHost& h) {
       h.record = Record("Sales");
       h.others = {Other(true, true, true)};
     },
     true, true, 0, 0, 1, true},
    {"another hosted file: declined",
     [](FakeHost& h) {
       h.record = Record("Sales");
       h.others = {Other(true, true, true)};
       // Declining gives 1 and leaves full screen unentered, where the confirmed case before it
       // gives 0.
       h.confirm = false;
     },
     true, true, 0, 1, 1, false},
    {"no question while a script runs",
     [](FakeHost& h) {
       h.record = Record("Sales");
       h.others = {Other(true, true, true)};
       // The answer would be no, so the result of 0 shows that it was never asked for.
       h.confirm = false;
       h.script = true;
     },
     true, true, 0, 0, 0, true},
    {"files of the same solution, read-only, guest or unshared files ask nothing",
     [](FakeHost& h) {
       h.record = Record("Sales");
       // Each entry misses one condition for asking: the first has the same solution, even with
       // its switches off, the second is not writable, the third is not local and the fourth is
       // not hosted.
       h.others = {Other(true, true, true, Record("Sales", false, false)), Other(true, false, true),
                   Other(false, true, true), Other(true, true, false)};
       h.confirm = false;
     },
     true, true, 0, 0, 0, true},
    {"another solution's file, or one named in other letter case, asks once",
     [](FakeHost& h) {
       h.record = Record("Sales");
       // Both files call for the question, as solution names are compared with their letter case,
       // yet it is put once for all of them.
       h.others = {Other(true, true, true, Record("SALES")), Other(true, true, true, Record("Stock"))};
     },
     true, true, 0, 0, 1, true},
};

TEST(CheckFullScreenStart, RecordModePrivilegesAndOtherFiles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    c.arrange(host);
    EXPECT_EQ(CheckFullScreenStart(host, c.plainMode, c.check, c.privileges), c.result);
    EXPECT_EQ(host.questions, c.questions);
    // Stops the case before entered[0] is read from an empty list.
    ASSERT_EQ(host.entered.size(), c.entered ? 1u : 0u);
    if (c.entered) {
      EXPECT_EQ(host.entered[0], host.record.solution);
    }
  }
}

}  // namespace
}  // namespace tabulo::documents
