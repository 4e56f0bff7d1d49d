// The driver's setup pages over pretend dialogs.
#include <gtest/gtest.h>

#include "driver_setup_pages.h"
#include "driver_tables.h"
#include "fake_setup_dialog.h"
#include "memory_profile.h"

namespace {

// Builds the setup of a new data source "Files" and a sheet over it, with one pretend dialog for
// each of the two pages. Tests put text and check marks straight into the dialogs' controls, call
// the sheet's handlers as the window would, and then look at the controls, the setup values or the
// profile.
class SetupPages : public ::testing::Test {
 protected:
  SetupPages()
      : general({401, 402, 403, kControlUseRemoteConnection, kControlServerAddress}),
        advanced({kControlMaxTextLength, kControlFileOpenCache, kControlFetchChunkSize, kControlIntlSort,
                  kControlAllAsText, kControlApplicationUsingThreads}),
        setup(&window, kDsnAdd, "Tabulo Pro", attributes, kDriverKeys, kDriverKeyCount, profile),
        sheet(setup) {
    // Starts false so that the check below proves config asked for the dialog. EXPECT is used
    // because googletest's ASSERT macros cannot stand in a constructor.
    bool show = false;
    EXPECT_TRUE(setup.config(show));
    EXPECT_TRUE(show);
  }

  // Members are initialized in the order declared here, not in that of the initializer list: setup
  // needs window, attributes and profile before it, and sheet needs setup.
  int window = 0;
  // The attribute list is a run of zero-terminated strings closed by an empty one, hence the
  // doubled zero.
  const char* attributes = "DSN=Files\0\0";
  MemoryProfile profile;
  FakeDialog general;
  FakeDialog advanced;
  DSNInfoStruct setup;
  DriverSetupSheet sheet;
};

}  // namespace

// The chunk size shown for a new data source is 100. The limit of 5 on the text length is in
// characters, enough for 65536.
TEST_F(SetupPages, NewDataSourceShowsTheKeyTableDefaults) {
  ASSERT_EQ(sheet.openAdvanced(advanced), kQeSuccess);
  EXPECT_EQ(advanced.controls[kControlFetchChunkSize].text, "100");
  EXPECT_EQ(advanced.controls[kControlMaxTextLength].text, "255");
  EXPECT_EQ(advanced.controls[kControlMaxTextLength].limit, 5);
  EXPECT_TRUE(advanced.controls[kControlApplicationUsingThreads].checked);
  EXPECT_FALSE(advanced.controls[kControlIntlSort].checked);
}

TEST_F(SetupPages, ServerAddressFollowsRemoteConnection) {
  ASSERT_EQ(sheet.openGeneral(general), kQeSuccess);
  EXPECT_FALSE(general.controls[kControlServerAddress].enabled);
  // Setting the field of a pretend control tells nobody, so the click handler is called by hand
  // after each change.
  general.controls[kControlUseRemoteConnection].checked = true;
  sheet.remoteConnectionClicked(general);
  EXPECT_TRUE(general.controls[kControlServerAddress].enabled);
  general.controls[kControlUseRemoteConnection].checked = false;
  sheet.remoteConnectionClicked(general);
  EXPECT_FALSE(general.controls[kControlServerAddress].enabled);
}

// With both pages opened, applying from the advanced page must collect the general page's controls
// too. The edits on both reach the profile in a single write.
TEST_F(SetupPages, ApplyFromAdvancedWritesOnceThroughGeneral) {
  ASSERT_EQ(sheet.openGeneral(general), kQeSuccess);
  ASSERT_EQ(sheet.openAdvanced(advanced), kQeSuccess);
  advanced.controls[kControlFetchChunkSize].text = "50";
  general.controls[kControlUseRemoteConnection].checked = true;
  general.controls[kControlServerAddress].text = "127.0.0.1";
  EXPECT_TRUE(sheet.advancedApply(advanced));
  EXPECT_TRUE(sheet.done());
  EXPECT_EQ(profile.dsnWrites, 1);
  MemoryProfile::Section& section = profile.sources["Files"];
  EXPECT_EQ(section["FetchChunkSize"], "50");
  EXPECT_EQ(section["UseRemoteConnection"], "1");
  EXPECT_EQ(section["ServerAddress"], "127.0.0.1");
}

// Here the general page was never opened, so the edit is kept in the setup's values and the
// profile stays unwritten.
TEST_F(SetupPages, ApplyWithoutTheGeneralPageOnlySaves) {
  ASSERT_EQ(sheet.openAdvanced(advanced), kQeSuccess);
  advanced.controls[kControlFetchChunkSize].text = "50";
  EXPECT_TRUE(sheet.advancedApply(advanced));
  EXPECT_EQ(profile.dsnWrites, 0);
  EXPECT_EQ(*BaseGetInfoValue(setup, kControlFetchChunkSize), "50");
}

// A refused name must leave one error on the page and the sheet not done, so the user can correct
// it.
TEST_F(SetupPages, InvalidNameKeepsTheSheetOpen) {
  ASSERT_EQ(sheet.openGeneral(general), kQeSuccess);
  general.controls[401].text = "2nd";
  EXPECT_FALSE(sheet.generalOk(general));
  EXPECT_FALSE(sheet.done());
  EXPECT_EQ(general.errors.size(), 1u);
}

TEST_F(SetupPages, AboutShowsTheVersion) {
  FakeDialog about({});
  ASSERT_EQ(sheet.openAbout(about), kQeSuccess);
  EXPECT_EQ(about.controls[kControlVersion].text, "03.11.0000");
}

// The last three characters are cut and "HLP" is appended. "DLL" leaves "QVQVP50." with its dot,
// while ".so" takes the dot along.
TEST(SetupHelp, HelpFileReplacesTheExtension) {
  EXPECT_EQ(driverHelpFile("QVQVP50.DLL"), "QVQVP50.HLP");
  EXPECT_EQ(driverHelpFile("qvqvp50.so"), "qvqvp50HLP");  // three characters, whatever the extension
}
