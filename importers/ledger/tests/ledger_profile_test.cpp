// Connection profiles byte for byte: the base's ten bytes (type id in
// memory order, version and flags big-endian), the spreadsheet profile's
// choice, sheet index and name after them ("Sales", third sheet, field
// names: 02 02 00 05 Sales); loads of other types, short and lying forms
// refused with the choices back at their defaults; a name ending at a zero
// byte or cut to 63; the flags' masks and the base's empty answers.
#include <gtest/gtest.h>

#include "ledger_profile.h"

namespace tabulo::importers {
namespace {

const std::string kStoredSales("XLS \x00\x01\x00\x00\x00\x07\x02\x02\x00\x05Sales", 19);

TEST(ConnectionProfiles, SpreadsheetProfileBytes) {
  CLedgerConnProfile profile;
  profile.firstRowChoice = kFirstRowHoldsNames;
  profile.sheetIndex = 2;
  profile.sheetName = "Sales";
  profile.displayName = "Book.xls";
  ProfileStream stream;
  profile.SaveProfile(stream);
  EXPECT_EQ(stream.bytes(), kStoredSales);

  CLedgerConnProfile loaded;
  ProfileStream input(kStoredSales);
  ASSERT_EQ(loaded.LoadProfile(input), 1);
  EXPECT_EQ(loaded.firstRowChoice, kFirstRowHoldsNames);
  EXPECT_EQ(loaded.sheetIndex, 2);
  EXPECT_EQ(loaded.sheetName, "Sales");
  std::string display;
  loaded.GetDisplayName(&display, 2);
  EXPECT_EQ(display, "");  // not stored
}

TEST(ConnectionProfiles, RefusedFormsLeaveDefaults) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another type", "WKS " + kStoredSales.substr(4)},
      {"cut in the base", kStoredSales.substr(0, 7)},
      {"cut before the name's length", kStoredSales.substr(0, 12)},
      {"a name longer than the bytes", kStoredSales.substr(0, 16)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    CLedgerConnProfile profile;
    profile.firstRowChoice = kFirstRowIsData;
    profile.sheetIndex = 4;
    profile.sheetName = "Old";
    ProfileStream input(c.bytes);
    EXPECT_EQ(profile.LoadProfile(input), 0) << c.what;
    EXPECT_EQ(profile.firstRowChoice, kFirstRowUnchosen) << c.what;
    EXPECT_EQ(profile.sheetIndex, 0) << c.what;
    EXPECT_EQ(profile.sheetName, "") << c.what;
  }
}

TEST(ConnectionProfiles, NamesEndAtZeroAndAreCut) {
  CLedgerConnProfile profile;
  ProfileStream zero(kStoredSales.substr(0, 13) + std::string("\x05Sa\0es", 6));
  ASSERT_EQ(profile.LoadProfile(zero), 1);
  EXPECT_EQ(profile.sheetName, "Sa");
  ProfileStream longName(kStoredSales.substr(0, 13) + "\x46" + std::string(70, 'n'));
  ASSERT_EQ(profile.LoadProfile(longName), 1);
  EXPECT_EQ(profile.sheetName, std::string(63, 'n'));
}

class PlainProfile : public CConnProfile {
 public:
  using CConnProfile::CConnProfile;
  int LoadProfile(ProfileStream& stream) override { return CConnProfile::LoadProfile(stream); }
  void SaveProfile(ProfileStream& stream) const override { CConnProfile::SaveProfile(stream); }
};

TEST(ConnectionProfiles, BaseVersionFlagsAndAnswers) {
  PlainProfile unknown;
  ProfileStream sales(kStoredSales);
  EXPECT_EQ(unknown.LoadProfile(sales), 0);
  EXPECT_EQ(unknown.GetVersion(), 0);
  EXPECT_EQ(unknown.GetFlag(7), 1);

  PlainProfile profile(kLedgerTypeId, 1);
  ProfileStream version3(std::string("XLS \x00\x03\x00\x00\x00\x05", 10));
  ASSERT_EQ(profile.LoadProfile(version3), 1);
  EXPECT_EQ(profile.GetVersion(), 3);
  EXPECT_EQ(profile.GetFlag(2), 0);
  EXPECT_EQ(profile.GetFlag(6), 1);
  profile.SetFlag(7, 0);
  EXPECT_EQ(profile.GetFlag(7), 0);

  std::string text = "x";
  int flag = 9;
  profile.GetDisplayNamePrompt(&text, 2);
  EXPECT_EQ(text, "");
  EXPECT_EQ(profile.GetPrintString(2, &text, &flag), 0);
  EXPECT_EQ(flag, 9);
  EXPECT_EQ(profile.GetScriptString(2, &text), 0);
  QVFS file = {};
  EXPECT_EQ(profile.PreProcessFile(file, 2), 0);
}

}  // namespace
}  // namespace tabulo::importers
