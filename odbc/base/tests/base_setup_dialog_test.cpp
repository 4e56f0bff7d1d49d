// The setup dialog's logic over a pretend dialog that records its controls.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "base_setup_dialog.h"
#include "fake_setup_dialog.h"
#include "memory_profile.h"

namespace {

// Hidden and Elsewhere use control ids 340 and 350, which the fixture's dialog does not have, so
// no control can change their values. Add a row and the count of 6 passed in configured() must
// follow.
const SetupInfo kKeys[] = {
    {"Description", 402, kSetupEdit, "", "", 80, "", 0, 1},
    {"Remote", 306, kSetupCheck, "1", "0", 0, "URC", 1, 1},
    {"Sort", 320, kSetupListCombo, "  Fast, Slow,,Never", "Fast", 0, "SO", 1, 1},
    {"Mode", 330, kSetupRadio, "Shared", "", 0, "MO", 1, 1},
    {"Hidden", 340, kSetupNoControl, "", "keep", 0, "HI", 0, 1},
    {"Elsewhere", 350, kSetupListCombo, "A,B", "Slow mode", 0, "EL", 1, 1},
};

// Each item keeps a zero byte of its own and one more ends the list: "DSN=x" and "URC=1" become
// DSN=x, zero, URC=1, zero, zero.
std::string list(std::initializer_list<const char*> items) {
  std::string text;
  for (const char* item : items) text += std::string(item) + '\0';
  return text + '\0';
}

class SetupDialog : public ::testing::Test {
 protected:
  SetupDialog() : dialog({401, 402, 403, 306, 320, 330}) {}
  // The address of a local int stands for the owner window, because config() asks for the dialog
  // only when the window is not null. The returned setup has already been through config(), which
  // the dialog functions rely on for its name and values.
  std::unique_ptr<DSNInfoStruct> configured(uint16_t request, const std::string& attributes) {
    int window = 0;
    auto setup = std::make_unique<DSNInfoStruct>(&window, request, "Test Driver", attributes.data(), kKeys, 6, profile);
    bool show = false;
    EXPECT_TRUE(setup->config(show));
    EXPECT_TRUE(show);
    return setup;
  }

  MemoryProfile profile;
  FakeDialog dialog;
};

}  // namespace

TEST_F(SetupDialog, ControlsShowTheValues) {
  // The value "shared" differs from the radio row's "Shared" in case only, and control 330 must
  // still come up checked, so that comparison ignores case.
  auto setup = configured(kDsnAdd, list({"DSN=x", "URC=1", "MO=shared"}));
  ASSERT_EQ(BaseInitSetupDialog(dialog, *setup), kQeSuccess);
  EXPECT_EQ(dialog.controls[401].text, "x");
  EXPECT_EQ(dialog.controls[401].limit, 32);
  EXPECT_EQ(dialog.controls[402].limit, 80);
  EXPECT_TRUE(dialog.controls[306].checked);
  EXPECT_TRUE(dialog.controls[330].checked);
  // Blanks around an item are trimmed and the empty item between the two commas ends the list, so
  // Never is not offered.
  EXPECT_EQ(dialog.controls[320].choices, (std::vector<std::string>{"Fast", "Slow"}));
  EXPECT_EQ(dialog.controls[320].text, "Fast");
  // Adding a source whose name came with the request locks the name field. Configuring one leaves
  // it open, as ReadBackAndWrite shows.
  EXPECT_FALSE(dialog.controls[401].enabled);
  EXPECT_FALSE(dialog.controls[403].enabled);
}

TEST_F(SetupDialog, ReadBackAndWrite) {
  // The section has to exist beforehand so that the rename below has something to remove.
  profile.sources["x"]["Driver"] = "Test Driver";
  auto setup = configured(kDsnConfigure, list({"DSN=x"}));
  ASSERT_EQ(BaseInitSetupDialog(dialog, *setup), kQeSuccess);
  EXPECT_TRUE(dialog.controls[401].enabled);
  dialog.controls[401].text = "renamed";
  dialog.controls[402].text = "Sales figures";
  dialog.controls[306].checked = true;
  // A list value is cut at its first blank when written, so this becomes "Slow". The default "Slow
  // mode" of Elsewhere is cut the same way although it has no control.
  dialog.controls[320].text = "Slow  (careful)";
  dialog.controls[330].checked = false;
  ASSERT_EQ(BaseWriteValuesToIni(dialog, *setup), kQeSuccess);
  MemoryProfile::Section& section = profile.sources["renamed"];
  EXPECT_EQ(section["Driver"], "Test Driver");
  EXPECT_EQ(section["Description"], "Sales figures");
  EXPECT_EQ(section["Remote"], "1");
  EXPECT_EQ(section["Sort"], "Slow");
  // An unchecked radio button whose default is empty leaves no key behind. The test counts because
  // indexing a map would insert the key.
  EXPECT_EQ(section.count("Mode"), 0u);
  EXPECT_EQ(section["Hidden"], "keep");
  EXPECT_EQ(section["Elsewhere"], "Slow");
  EXPECT_TRUE(dialog.errors.empty());
  EXPECT_EQ(profile.sources.count("x"), 0u);
}

TEST_F(SetupDialog, InvalidNameShowsTheMessageBox) {
  auto setup = configured(kDsnAdd, list({"DSN=x"}));
  // A leading digit, a semicolon and an empty name are each refused before anything is written, so
  // one setup can serve all three tries.
  for (const char* name : {"9lives", "semi;colon", ""}) {
    dialog.controls[401].text = name;
    EXPECT_EQ(BaseWriteValuesToIni(dialog, *setup), kQeFailure) << name;
  }
  ASSERT_EQ(dialog.errors.size(), 3u);
  EXPECT_EQ(dialog.errors[0], std::string("Error: ") + kInvalidDsnMessage);
  EXPECT_TRUE(profile.sources.empty());
}

TEST_F(SetupDialog, TranslatorChoiceAddsThreeKeys) {
  profile.sources["x"]["Driver"] = "Test Driver";
  profile.sources["x"]["TranslationName"] = "Old";
  auto setup = configured(kDsnConfigure, list({"DSN=x"}));
  ASSERT_EQ(BaseGetTranslator(dialog, *setup), kQeSuccess);  // cancelled
  // The stored name is what the chooser is offered first, ahead of the bar.
  EXPECT_EQ(dialog.offered, "Old|");
  EXPECT_EQ(setup->keyCount(), 6);
  dialog.translatorChosen = true;
  dialog.chosenName = "Upper";
  dialog.chosenPath = "/opt/upper.so";
  ASSERT_EQ(BaseGetTranslator(dialog, *setup), kQeSuccess);
  // Every choice appends three rows instead of replacing the earlier ones, so the count goes 6, 9,
  // 12, and a cancelled choice adds none.
  ASSERT_EQ(setup->keyCount(), 9);
  dialog.chosenPath = "";
  ASSERT_EQ(BaseGetTranslator(dialog, *setup), kQeSuccess);
  ASSERT_EQ(setup->keyCount(), 12);
  ASSERT_TRUE(SetDSNAttributes(*setup));
  // The last choice wins: an empty path clears all three.
  EXPECT_EQ(profile.sources["x"]["TranslationName"], "");
  EXPECT_EQ(profile.sources["x"]["TranslationDll"], "");
  EXPECT_EQ(profile.sources["x"]["TranslationOption"], "");
  // The table's own rows stay in front when it grows.
  EXPECT_STREQ(setup->keys()[0].longKey, "Description");
}

TEST_F(SetupDialog, AboutPageShowsTheDriverFile) {
  std::string path = "qvtest.bin";  // in the test's working folder
  {
    // The inner block closes the file, so its five bytes are on disk before the dialog asks for
    // the size.
    std::ofstream file(path, std::ios::binary);
    file << "12345";
  }
  // A source being added has no section yet, so the file comes from the driver's entry. The second
  // half configures an existing source, whose own Driver value is used.
  profile.drivers["Test Driver"]["Driver"] = path;
  auto setup = configured(kDsnAdd, list({"DSN=new"}));
  ASSERT_EQ(BaseInitAboutDialog(dialog, *setup), kQeSuccess);
  EXPECT_EQ(dialog.controls[605].text, path);
  EXPECT_EQ(dialog.controls[607].text.size(), 10u);
  EXPECT_EQ(dialog.controls[608].text, "5 bytes");
  EXPECT_FALSE(dialog.controls[609].text.empty());
  EXPECT_FALSE(dialog.controls[616].text.empty());
  EXPECT_TRUE(dialog.controls[612].shown);
  std::remove(path.c_str());

  FakeDialog other({});
  profile.sources["new"]["Driver"] = "/nowhere/other.so";
  auto second = configured(kDsnConfigure, list({"DSN=new"}));
  ASSERT_EQ(BaseInitAboutDialog(other, *second), kQeSuccess);
  EXPECT_EQ(other.controls[605].text, "/nowhere/other.so");
  // The path does not exist, so the size control is never touched and controls 612 to 615 are
  // hidden.
  EXPECT_EQ(other.controls.count(608), 0u);
  for (uint16_t id = 612; id <= 615; ++id) EXPECT_FALSE(other.controls[id].shown) << id;
}
