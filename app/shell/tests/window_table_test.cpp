// The window table's slots, the defaults and usage figures of the records a
// window stores, and temporary file names.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "doc_record.h"
#include "window_records.h"

namespace tabulo::shell {
namespace {

TEST(WindowTable, FreeSlotsAreFoundFromSlotZeroAndAFiftyFirstGetsNone) {
  // The table is kept on the heap rather than in the test's stack frame.
  auto table = std::make_unique<WindowTable>();
  EXPECT_EQ(table->FindFreeSlot(), 0);
  for (int i = 0; i < kWindowSlotCount; ++i) {
    int16_t slot = table->FindFreeSlot();
    ASSERT_EQ(slot, i);
    // The slot gets both a file slot and a window kind before the next search, which must then
    // move on to slot i + 1.
    table->Slot(slot).fileSlot = int16_t(100 + i);
    table->SetWindowKind(slot, kDocumentWindowKind);
  }
  EXPECT_EQ(table->FindFreeSlot(), -1);
  // With every other slot taken, the freed one must be the next found. Freeing also puts the free
  // mark back into its record.
  table->FreeSlot(17);
  EXPECT_EQ(table->FindFreeSlot(), 17);
  EXPECT_FALSE(table->InUse(17));
  EXPECT_EQ(table->Slot(17).fileSlot, kFreeSlotMark);
  // The index comes from the record's address, so a record that is not part of the table gives -1.
  EXPECT_EQ(table->IndexOf(&table->Slot(49)), 49);
  DocRecord outside;
  EXPECT_EQ(table->IndexOf(&outside), -1);
}

TEST(WindowRecords, ANewDocumentsWindowRecord) {
  StoredWindowRecord r;
  // The fill shows which bytes the call writes: a byte that still holds 0xAB afterwards was not
  // touched.
  std::memset(&r, 0xAB, sizeof r);
  WindowRecordDefaults defaults{{0, 0, 600, 800}, false, true};
  MakeDefaultWindowRecord(defaults, &r);
  EXPECT_EQ(r.length, 33);
  EXPECT_EQ(r.sortState, 0);
  EXPECT_EQ(r.viewBytes[0], 0);
  EXPECT_EQ(r.viewBytes[1], 0xAB);  // left as it was
  EXPECT_EQ(r.docFlags, 0x02010283u);
  EXPECT_EQ(r.rect[2], 600);
  EXPECT_EQ(r.rectCopy[3], 800);
  EXPECT_EQ(r.formatByte2, 0);  // the rulers in inches on a U.S. system
  EXPECT_EQ(r.formatByte3, 2);
  EXPECT_EQ(r.formatWord0, 6);
  EXPECT_EQ(r.scrollOrigin[1], 40);  // h
  EXPECT_EQ(r.scrollOrigin[0], 50);  // v
  defaults.appMaximized = true;
  MakeDefaultWindowRecord(defaults, &r);
  // The maximized application adds the single bit 0x00200000 to the flags; the rest stay as
  // before.
  EXPECT_EQ(r.docFlags, 0x02210283u);
  defaults.measuresInUSUnits = false;
  MakeDefaultWindowRecord(defaults, &r);
  EXPECT_EQ(r.formatByte2, 1);  // centimetres elsewhere
}

TEST(WindowRecords, AWindowsRecordKeepsItsStateBitsOnly) {
  DocRecord record;
  record.docFlags = 0x0C300001 | kDocShared;
  record.sortState = 2;
  record.scrollOrigin = {7, 9};
  // The first two format bytes form one word with the high byte first: 0 and 12 give the 12
  // expected in formatWord0.
  uint8_t view[2] = {1, 2}, format[6] = {0, 12, 3, 4, 5, 6};
  StoredWindowRecord r;
  ReadWindowRecordOf(record, {{1, 2, 3, 4}, true, false}, view, format, &r);
  // The low bit and the shared bit carry over from the record, and the minimized bit is set for
  // this window. The other bits of 0x0C300000 are not stored.
  EXPECT_EQ(r.docFlags, 0x00000001u | kDocShared | kDocWindowMinimized);
  EXPECT_EQ(r.sortState, 2);
  EXPECT_EQ(r.formatWord0, 12);
  EXPECT_EQ(r.scrollOrigin[0], 7);
}

TEST(WindowRecords, UsageFiguresOfOpensAndCloses) {
  DocInfoRecord info;
  MakeNewInfoRecord(1000, &info);
  DocOpenState state;
  state.creationStamp[0] = 1;
  state.creationStamp[1] = 2;
  int nt = PlatformIndex(SystemKind::kNT, 0x0A00);
  // The system's kind and version together choose the index, which later picks the platform's own
  // counters at longs[17 + index] and longs[38 + index].
  EXPECT_EQ(nt, 15);
  EXPECT_EQ(PlatformIndex(SystemKind::kNT, 0x0351), 4);
  EXPECT_EQ(PlatformIndex(SystemKind::kWin95, 0x040A), 5);
  EXPECT_EQ(PlatformIndex(SystemKind::kWin32s, 0x0300), 6);
  info.longs[5] = 3;  // guests left from a session that did not end cleanly
  // The first flag tells an open from a close, the second the host from a guest. On the host's
  // open the 3 leftover guests move to longs[4] and the current count in longs[5] starts again
  // from 0.
  UpdateUsageFigures({true, true, false, 5000, 0, 25, nt, 0x0A00}, state, &info);
  EXPECT_EQ(info.longs[8], 1u);
  EXPECT_EQ(info.longs[4], 3u);
  EXPECT_EQ(info.longs[5], 0u);
  EXPECT_EQ(info.longs[15], 0x0A00u);
  EXPECT_EQ(info.longs[16], 0x0A00u);
  EXPECT_EQ(info.longs[17 + 15], 1u);
  EXPECT_EQ(info.longs[7], 25u);
  EXPECT_EQ(info.longs[11], 1000u);
  // A close at 5090 of a file opened at 5000 adds 90 to the total, to the host's share and to this
  // platform's time. The size in longs[7] is replaced by 30, not added to.
  UpdateUsageFigures({false, true, false, 5090, 5000, 30, nt, 0x0A00}, state, &info);
  EXPECT_EQ(info.longs[1], 1u);
  EXPECT_EQ(info.longs[0], 90u);
  EXPECT_EQ(info.longs[2], 90u);
  EXPECT_EQ(info.longs[38 + 15], 90u);
  EXPECT_EQ(info.longs[7], 30u);
  // A guest: opens count, current guests follow, the largest number is kept.
  UpdateUsageFigures({true, false, false, 6000, 0, 0, nt, 0x0A00}, state, &info);
  UpdateUsageFigures({true, false, false, 6000, 0, 0, nt, 0x0A00}, state, &info);
  // Two guests came and one left: longs[3] keeps both opens, longs[5] falls back to 1, and
  // longs[6] keeps the peak of 2.
  UpdateUsageFigures({false, false, false, 6010, 6000, 0, nt, 0x0A00}, state, &info);
  EXPECT_EQ(info.longs[3], 2u);
  EXPECT_EQ(info.longs[5], 1u);
  EXPECT_EQ(info.longs[6], 2u);
  state.creationStamp[1] = 1;
  // The third flag keeps this open out of the count in longs[8], yet longs[11] still changes, from
  // 1000 to 1, now that both stamp words are 1.
  UpdateUsageFigures({true, true, true, 7000, 0, 0, nt, 0x0A00}, state, &info);
  EXPECT_EQ(info.longs[11], 1u);
  EXPECT_EQ(info.longs[8], 1u);  // not counted
}

TEST(WindowRecords, TemporaryFileNames) {
  struct Case {
    const char* name;
    int counter;
    const char* expected;
  } cases[] = {
      {"Sales 2000.TQ5", 0, "Sales_20000"},
      {"Sales 2000.TQ5", 12, "Sales_200012"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", 3, "ABCDEFGHIJKLMNOPQRSTUVWXYZAB3"},
      {"caf\x8e-au.lait.TQ5", 1, "caf__au1"},
      {"noextension", 7, "noextension7"},
  };
  // The name is cut at its first dot, each character that is not a plain letter or digit here
  // becomes an underscore, and the counter follows directly. A long name keeps 28 characters
  // before the counter, so the 40 letters end in "AB3".
  for (const Case& c : cases) EXPECT_EQ(MakeTempFileName(c.name, c.counter), c.expected) << c.name;
  std::set<std::string> taken = {"Sales_20000", "Sales_20001"};
  std::string name;
  // The callback returns true when a name can be used. Counters 0 and 1 are refused here, so 2 is
  // returned and its name stored.
  int counter = MakeUniqueTempFileName("Sales 2000.TQ5", [&](const std::string& n) { return !taken.count(n); },
                                       &name);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(name, "Sales_20002");
  // A callback that refuses every name must still let the search end, with -1 as the result.
  EXPECT_EQ(MakeUniqueTempFileName("x", [](const std::string&) { return false; }, &name), -1);
}

}  // namespace
}  // namespace tabulo::shell
