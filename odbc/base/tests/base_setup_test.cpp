// Data-source setup without a window: adding, configuring, renaming and
// removing data sources in a profile held in memory.
#include <gtest/gtest.h>

#include <string>

#include "base_setup.h"
#include "logon_test_connection.h"
#include "memory_profile.h"

namespace {

// The seventh field is the short name an attribute list may use and the fifth is the default:
// FCS=10 sets FetchChunkSize, which is 100 otherwise.
const SetupInfo kSetupKeys[] = {
    {"Description", 402, kSetupEdit, "", "", 80, "", 0, 1},
    {"FetchChunkSize", 315, kSetupEdit, "", "100", 5, "FCS", 1, 1},
    {"MaxTextLength", 308, kSetupEdit, "", "255", 5, "MTL", 0, 1},
    {"Password", 500, kSetupEdit, "", "", 32, "PWD", 1, 1},
};

// An installer attribute list: items divided by zero bytes, ended by an empty item.
std::string list(std::initializer_list<const char*> items) {
  std::string text;
  for (const char* item : items) text += std::string(item) + '\0';
  return text + '\0';
}

class Setup : public ::testing::Test {
 protected:
  // Each call builds a fresh setup, so only the profile carries anything from one run to the next.
  // Without a window config() does the whole job itself; with one it leaves the writing for later.
  bool run(uint16_t request, const std::string& attributes, bool* showDialog = nullptr, void* window = nullptr) {
    DSNInfoStruct setup(window, request, "Test Driver", attributes.data(), kSetupKeys, 4, profile);
    bool show = false;
    bool result = setup.config(show);
    if (showDialog != nullptr) *showDialog = show;
    return result;
  }
  // An empty answer does not tell a missing key from an empty one, so tests that care count the
  // keys in the section.
  std::string value(const char* section, const char* key) { return profile.getString(section, key, kOdbcIni, 255); }

  MemoryProfile profile;
};

}  // namespace

TEST_F(Setup, AddWithoutWindowWritesEveryKey) {
  // Starts as true so that the check below proves the answer was set to false.
  bool show = true;
  ASSERT_TRUE(run(kDsnAdd, list({"DSN=x", "FCS=10", "PWD=secret"}), &show));
  EXPECT_FALSE(show);
  ASSERT_EQ(profile.sources.count("x"), 1u);
  EXPECT_EQ(value("x", "Driver"), "Test Driver");
  EXPECT_EQ(value("x", "FetchChunkSize"), "10");
  EXPECT_EQ(value("x", "MaxTextLength"), "255");
  // An empty default is still written as a key, while a password is kept out of the profile under
  // its long and its short name, even when the request supplies one.
  EXPECT_EQ(profile.sources["x"].count("Description"), 1u);
  EXPECT_EQ(profile.sources["x"].count("Password"), 0u);
  EXPECT_EQ(profile.sources["x"].count("PWD"), 0u);
}

TEST_F(Setup, ConfigureKeepsProfileValuesAndIgnoresAParenthesisedItem) {
  profile.sources["x"]["Driver"] = "Test Driver";
  profile.sources["x"]["MaxTextLength"] = "1000";
  // A stored value that is empty gives way to the default 100, whereas the stored 1000 beats its
  // default of 255.
  profile.sources["x"]["FetchChunkSize"] = "";
  ASSERT_TRUE(run(kDsnConfigure, list({"DSN=x", "(old=1)", "Description=Sales"})));
  EXPECT_EQ(value("x", "MaxTextLength"), "1000");
  EXPECT_EQ(value("x", "FetchChunkSize"), "100");
  EXPECT_EQ(value("x", "Description"), "Sales");
  EXPECT_EQ(profile.sources["x"].count("(old"), 0u);
}

TEST_F(Setup, RenameRemovesTheOldSection) {
  profile.sources["old"]["Driver"] = "Test Driver";
  DSNInfoStruct setup(nullptr, kDsnConfigure, "Test Driver", list({"DSN=old"}).data(), kSetupKeys, 4, profile);
  bool show = false;
  ASSERT_TRUE(setup.config(show));
  // The new name has to be set after config() has read the old one and before the attributes are
  // written. The write then fills section "new" and drops "old".
  setup.setEditedName("new");
  ASSERT_TRUE(SetDSNAttributes(setup));
  EXPECT_EQ(profile.sources.count("old"), 0u);
  EXPECT_EQ(value("new", "Driver"), "Test Driver");
}

TEST_F(Setup, UnacceptableNamesAreRefused) {
  // The long name has 33 characters, one more than the 32 the dialog's name field allows. The
  // empty name and the parentheses are refused as well.
  for (const char* name : {"DSN=1abc", "DSN=a;b", "DSN=", "DSN=abcdefghijabcdefghijabcdefghijabc", "DSN=a(b)"}) {
    EXPECT_FALSE(run(kDsnAdd, list({name}))) << name;
  }
  // This name breaks none of the rules above, so it fails only because the profile itself says no.
  profile.refusedNames.insert("Refused");
  EXPECT_FALSE(run(kDsnAdd, list({"DSN=Refused"})));
  EXPECT_TRUE(profile.sources.empty());
}

TEST_F(Setup, RemoveNeverShowsADialog) {
  profile.sources["x"]["Driver"] = "Test Driver";
  bool show = true;
  // A window is passed on purpose: removal must go ahead without asking even when there is one.
  int marker = 0;
  EXPECT_TRUE(run(kDsnRemove, list({"DSN=x"}), &show, &marker));
  EXPECT_FALSE(show);
  EXPECT_EQ(profile.sources.count("x"), 0u);
  // The first run removed the source, so a second removal has nothing to find and fails.
  EXPECT_FALSE(run(kDsnRemove, list({"DSN=x"})));
}

TEST_F(Setup, AnOwnerWindowAsksForTheDialog) {
  bool show = false;
  int marker = 0;
  EXPECT_TRUE(run(kDsnAdd, list({"DSN=x"}), &show, &marker));
  EXPECT_TRUE(show);
  // With a window, config() only prepares the values and writes nothing.
  EXPECT_TRUE(profile.sources.empty());
}

TEST_F(Setup, WriteFailureFails) {
  profile.failWrites = true;
  EXPECT_FALSE(run(kDsnAdd, list({"DSN=x"})));
}

TEST_F(Setup, InfoValuesByControl) {
  // A null attribute list is accepted. config() fails for want of a name, yet the defaults are in
  // place, so control 315 reads "100".
  DSNInfoStruct setup(nullptr, kDsnAdd, "Test Driver", nullptr, kSetupKeys, 4, profile);
  bool show = false;
  EXPECT_FALSE(setup.config(show));  // no name
  ASSERT_NE(BaseGetInfoValue(setup, 315), nullptr);
  EXPECT_EQ(*BaseGetInfoValue(setup, 315), "100");
  EXPECT_EQ(BaseSetInfoValue(setup, 315, "7"), kQeSuccess);
  EXPECT_EQ(*BaseGetInfoValue(setup, 315), "7");
  EXPECT_EQ(BaseSetInfoValue(setup, 999, "7"), kQeFailure);
  // An unknown control gives a null pointer, so callers must test the result before using it.
  EXPECT_EQ(BaseGetInfoValue(setup, 999), nullptr);
}
