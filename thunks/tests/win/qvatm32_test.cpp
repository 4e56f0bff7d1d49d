// QVATM32 under the stand-in kernel: without a 16-bit side it refuses to
// load (the type manager is "not loaded"); with a recording 16-bit library
// each export reaches its call index with the 16-bit argument frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "atm_frame.h"
#include "recording_library.h"

namespace thunks_test {
namespace {

using NoArgumentCall = DWORD(WINAPI*)();
using FontCall = DWORD(WINAPI*)(const char*, int32_t, int32_t, int32_t, int32_t);

// The function type appears only in the return value, so callers must name it. A missing export
// gives null, which callers must check before calling.
template <typename Call>
Call Export(HMODULE module, const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Each test installs the recording library it needs. The removal in TearDown also runs after a
// fatal assertion has ended a test early, so the next test does not inherit a 16-bit side.
class TypeManagerThunks : public testing::Test {
 protected:
  void TearDown() override { RemoveRecordingLibrary(); }
};

TEST_F(TypeManagerThunks, WithoutASixteenBitSideTheLibraryDoesNotLoad) {
  RemoveRecordingLibrary();
  // The attach line is expected at the very start of the journal, so earlier entries must be
  // cleared before the load.
  ThunkServicesClearJournal();
  EXPECT_EQ(LoadLibraryA(BesideTestProgram("QVATM32.DLL").c_str()), nullptr);
  const std::string journal = Journal();
  const std::string attach =
      "ThunkConnect32 data=LS01 data16=\"QVATM16_ThunkData16\" library16=\"QVATM16.DLL\" "
      "library32=\"QVATM32.DLL\" module=QVATM32.DLL reason=1 -> 0\n";
  // Only the beginning is compared, so further journal lines may follow the failed connection.
  // Reason 1 is the process attach, and its answer 0 goes with the null module handle above.
  EXPECT_EQ(journal.substr(0, attach.size()), attach) << journal;
  EXPECT_EQ(GetModuleHandleA("QVATM32.DLL"), nullptr);
}

TEST_F(TypeManagerThunks, ExportsByOrdinalReachTheirCallIndexWithZeroExtendedAnswers) {
  // Installed before the load, because the connection to the 16-bit side is made while the library
  // attaches.
  InstallRecordingLibrary("QVATM16.DLL");
  ThunkServicesClearJournal();
  HMODULE module = LoadLibraryA(BesideTestProgram("QVATM32.DLL").c_str());
  ASSERT_NE(module, nullptr);
  struct Case {
    int ordinal;
    const char* name;
    DWORD callIndex;
  };
  // Ordinals and call indexes are separate numberings: ordinal 3 goes to index 2. Ordinal 2 is the
  // font query, which takes index 0 and has its own test below.
  const Case cases[] = {{1, "_QV32_ATMClearAllForce@0", 1},
                        {3, "_QV32_ATMForceExactWidth@0", 2},
                        {4, "_QV32_ATMProperlyLoaded@0", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoArgumentCall call = Export<NoArgumentCall>(module, c.name);
    ASSERT_NE(call, nullptr);
    // The name and the ordinal must lead to the same entry point, since a client may import by
    // either.
    EXPECT_EQ(reinterpret_cast<void*>(call),
              reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(c.ordinal))));
    const size_t before = RecordedCalls().size();
    // The recording side answers 0x8000 plus the index, which sets the top bit of a 16-bit value.
    // For index 1 a sign-extending thunk would return 0xFFFF8001 instead of 0x8001.
    EXPECT_EQ(call(), 0x8000u + c.callIndex);  // zero-extended, never 0xFFFF8000...
    ASSERT_EQ(RecordedCalls().size(), before + 1);
    EXPECT_EQ(RecordedCalls().back().index, c.callIndex);
    EXPECT_TRUE(RecordedCalls().back().frame.empty());
  }
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "_QV32_ATMFontAvailable@20")),
            reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(2))));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "QVATM16_ThunkConnect32")),
            reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(5))));
  // Freed before the journal is read, because the line with reason 0, the process detach, is
  // written only as the library unloads.
  FreeLibrary(module);
  EXPECT_NE(Journal().find("library32=\"QVATM32.DLL\" module=QVATM32.DLL reason=0 -> 1\n"),
            std::string::npos)
      << Journal();
}

TEST_F(TypeManagerThunks, FontNameTravelsAsA1616AddressForTheLengthOfTheCall) {
  InstallRecordingLibrary("QVATM16.DLL");
  HMODULE module = LoadLibraryA(BesideTestProgram("QVATM32.DLL").c_str());
  ASSERT_NE(module, nullptr);
  FontCall fontAvailable = Export<FontCall>(module, "_QV32_ATMFontAvailable@20");
  ASSERT_NE(fontAvailable, nullptr);
  struct Case {
    int32_t a, b, c, d;
  };
  // The second row has bits above the low 16 in a and c and a negative b, so an untruncated
  // argument would show: 0x12345678 must arrive as 0x5678.
  const Case cases[] = {{400, 0, 0, 0}, {0x12345678, -1, 0x10001, 7}};
  static const char kName[] = "Helvetica";
  for (const Case& c : cases) {
    // Cleared for each case because the whole journal is compared below, not just a part of it.
    ThunkServicesClearJournal();
    const size_t before = RecordedCalls().size();
    EXPECT_EQ(fontAvailable(kName, c.a, c.b, c.c, c.d), 0x8000u);
    ASSERT_EQ(RecordedCalls().size(), before + 1);
    const RecordedCall& call = RecordedCalls().back();
    EXPECT_EQ(call.index, 0u);
    // The size must match before the copy, which reads a full frame from the recorded bytes.
    ASSERT_EQ(call.frame.size(), sizeof(thunks::AtmFontFrame));
    thunks::AtmFontFrame frame;
    std::memcpy(&frame, call.frame.data(), sizeof frame);
    // During the call the name's 16:16 address stood for the caller's text;
    // afterwards the mapping is gone.
    ASSERT_EQ(call.flatAddress.size(), 1u);
    // Compares the address, not the text: the 16-bit side must see the caller's own buffer.
    EXPECT_EQ(call.flatAddress[0], static_cast<const void*>(kName));
    EXPECT_EQ(frame.values[0], static_cast<uint16_t>(c.a & 0xFFFF));
    EXPECT_EQ(frame.values[3], static_cast<uint16_t>(c.d & 0xFFFF));
    EXPECT_EQ(ThunkServicesFlatAddress(frame.fontName), nullptr);
    EXPECT_EQ(ThunkServicesMappingCount(), 0u);
    const std::string journal = Journal();
    char segmented[16];
    std::snprintf(segmented, sizeof segmented, "%04lX:%04lX",
                  static_cast<unsigned long>(frame.fontName >> 16),
                  static_cast<unsigned long>(frame.fontName & 0xFFFF));
    // The exact match requires one mapping and one unmapping of the same address and nothing else.
    // The segment is the high word: 0x100F0000 prints as 100F:0000.
    EXPECT_EQ(journal, "SMapLS_IP_EBP_8 -> " + std::string(segmented) + "\nSUnMapLS_IP_EBP_8 " +
                           segmented + "\n");
    EXPECT_NE(frame.fontName, 0u);
    WriteLayoutLine("atm_frame " + std::to_string(frame.fontName) + " " + std::to_string(c.a) +
                    " " + std::to_string(c.b) + " " + std::to_string(c.c) + " " +
                    std::to_string(c.d) + " " + Hex(call.frame.data(), call.frame.size()));
  }
  FreeLibrary(module);
}

}  // namespace
}  // namespace thunks_test
