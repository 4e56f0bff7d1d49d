// Stored file references over real drives of the system: the drives the
// test's driver made (folders of a temporary tree linked as drive letters,
// their labels in ".windows-label"), files made and moved with the system's
// calls, and references resolved through the program's own `WindowsVolumes`.
// TABULO_TEST_DRIVES names the drives: "M:ARCHIVE N:ARCHIVE O:" is two
// drives labelled ARCHIVE and one without a label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "core/xcore.h"
#include "editing_fixture.h"
#include "file_refs.h"
#include "stored_ref_items.h"
#include "windows_volumes.h"

// After the fixture: the system's headers define "pascal".
#include <windows.h>

namespace tabulo::documents {
namespace {

using namespace tabulo::core;

struct Drive {
  char letter;
  std::string label;
};

std::vector<Drive> TestDrives() {
  std::vector<Drive> drives;
  const char* text = std::getenv("TABULO_TEST_DRIVES");
  std::istringstream words(text != nullptr ? text : "");
  std::string word;
  while (words >> word)
    if (word.size() >= 2 && word[1] == ':') drives.push_back(Drive{word[0], word.substr(2)});
  return drives;
}

// Makes the folders of a path that end in "\".
void MakeFolders(const std::string& path) {
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
    ::CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
}

void MakeFile(const std::string& path) {
  MakeFolders(path);
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ::WriteFile(file, "QVPR", 4, &written, nullptr);
  ::CloseHandle(file);
}

void Move(const std::string& from, const std::string& to) {
  MakeFolders(to);
  ASSERT_TRUE(::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
      << from << " -> " << to << " error " << ::GetLastError();
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class DriveRefs : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    drives_ = TestDrives();
    ASSERT_EQ(drives_.size(), 3u) << "the driver names three drives";
    labelled_ = std::string(1, drives_[0].letter) + ":\\";
    sameLabel_ = std::string(1, drives_[1].letter) + ":\\";
    unlabelled_ = std::string(1, drives_[2].letter) + ":\\";
    ASSERT_EQ(drives_[0].label, drives_[1].label);
    ASSERT_TRUE(drives_[2].label.empty());
  }
  ReferringFile From(const std::string& path) { return ReferringFile{&doc_, path}; }

  std::vector<std::string> ItemTypes(const uint8_t* key) {
    std::vector<std::string> types;
    ItemList list;
    if (!CatalogGetItems(&doc_, kCatalogFileReferences, key, &list)) return types;
    for (int i = 0; i < list.itemCount; ++i)
      for (const char* name : {"FPTH", "SPAT", "RPTH", "SRPT", "NAME", "WSPC", "ZONE"})
        if (FourCharCode(name) == list.items[i].type) types.push_back(name);
    ItemListDispose(&list);
    return types;
  }
  std::string Item(const uint8_t* key, const char* type) {
    XHandle data = nullptr;
    int32_t length = 0;
    std::string text;
    if (CatalogGetObjectData(&doc_, kCatalogFileReferences, key, FourCharCode(type), &data, &length)) {
      text.assign(*data, size_t(length));
      XDisposeHandle(data);
    }
    return text;
  }
  void Store(const std::string& referring, const std::string& target, uint8_t* key) {
    const size_t slash = target.rfind('\\');
    std::string folder = target.substr(0, slash + 1);
    // The referring file exists, so that its short form can be made.
    if (!volumes_.FileExists(referring)) MakeFile(referring);
    std::memset(key, 0, 6);
    ASSERT_TRUE(StoreFileRef(From(referring), &folder, target.substr(slash + 1), volumes_, key)) << target;
  }
  void StoreItems(const std::vector<std::pair<const char*, std::string>>& items, uint8_t* key) {
    StoreRefItems(&doc_, items, key);
  }
  ResolvedFileRef Resolve(const std::string& referring, const uint8_t* key, bool stopAtNotFound = false) {
    ResolvedFileRef out;
    ResolveFileRef(From(referring), kCatalogFileReferences, key, volumes_, stopAtNotFound, {}, &out);
    return out;
  }

  std::vector<Drive> drives_;
  std::string labelled_, sameLabel_, unlabelled_;
  WindowsVolumes volumes_;
};

TEST_F(DriveRefs, TheSystemReportsTheDriversDrivesAndLabels) {
  const std::vector<char> letters = volumes_.Drives();
  for (const Drive& drive : drives_) {
    EXPECT_NE(std::find(letters.begin(), letters.end(), drive.letter), letters.end()) << drive.letter;
    std::string label;
    bool caseless = false;
    const bool asked = volumes_.Label(std::string(1, drive.letter) + ":\\", &label, &caseless);
    EXPECT_TRUE(asked) << drive.letter;
    EXPECT_EQ(label, drive.label) << drive.letter;
  }
}

// Typical relative paths, stored from a file in \A\B
// and found again after the whole tree moved to a folder of another drive.
TEST_F(DriveRefs, RelativePathsAreStoredAndFollowTheTreeToAnotherDrive) {
  const std::string referring = labelled_ + "A\\B\\R.TQ5";
  struct Case {
    const char* target;  // below the drive's root
    const char* relative;
  };
  const Case cases[] = {
      {"A\\C\\F.TQ5", "::C:F.TQ5"},
      {"A\\B\\E\\F.TQ5", ":E:F.TQ5"},
      {"A\\B\\F.TQ5", "F.TQ5"},
      {"X\\F.TQ5", ":::X:F.TQ5"},
  };
  std::vector<std::vector<uint8_t>> keys;
  for (const Case& c : cases) {
    MakeFile(labelled_ + c.target);
    uint8_t key[6];
    Store(referring, labelled_ + c.target, key);
    keys.emplace_back(key, key + 6);
    EXPECT_EQ(Item(key, "RPTH"), c.relative) << c.target;
    EXPECT_EQ(Item(key, "FPTH"), drives_[0].label + ":" + [&] {
      std::string path = c.target;
      for (char& ch : path)
        if (ch == '\\') ch = ':';
      return path;
    }()) << c.target;
    EXPECT_EQ(ItemTypes(key),
              (std::vector<std::string>{"FPTH", "SPAT", "RPTH", "SRPT", "NAME", "WSPC"})) << c.target;
  }
  // Everything moves, referring file included, to \MOVED on the drive
  // without a label: only the relative paths still lead to the files.
  const std::string moved = unlabelled_ + "MOVED\\";
  for (const Case& c : cases) Move(labelled_ + c.target, moved + c.target);
  for (size_t i = 0; i < keys.size(); ++i) {
    const ResolvedFileRef out = Resolve(moved + "A\\B\\R.TQ5", keys[i].data());
    EXPECT_EQ(out.result, 0) << cases[i].target;
    EXPECT_EQ(Upper(out.path()), Upper(moved + cases[i].target)) << cases[i].target;
  }
}

TEST_F(DriveRefs, AFileOnAnotherDriveOfTheSameLabelIsFoundByItsVolumePath) {
  MakeFile(labelled_ + "V\\W\\F.TQ5");
  uint8_t key[6];
  Store(labelled_ + "A\\R.TQ5", labelled_ + "V\\W\\F.TQ5", key);
  Move(labelled_ + "V\\W\\F.TQ5", sameLabel_ + "V\\W\\F.TQ5");
  const ResolvedFileRef out = Resolve(labelled_ + "A\\R.TQ5", key);
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(Upper(out.path()), Upper(sameLabel_ + "V\\W\\F.TQ5"));
}

TEST_F(DriveRefs, NoLabelGivesNoVolumePathAndAnotherDriveNoRelativePath) {
  MakeFile(unlabelled_ + "Q\\F.TQ5");
  uint8_t key[6];
  Store(labelled_ + "A\\R.TQ5", unlabelled_ + "Q\\F.TQ5", key);
  EXPECT_EQ(ItemTypes(key), (std::vector<std::string>{"NAME", "WSPC"}));
  Store(unlabelled_ + "A\\R.TQ5", unlabelled_ + "Q\\F.TQ5", key);
  EXPECT_EQ(ItemTypes(key), (std::vector<std::string>{"RPTH", "SRPT", "NAME", "WSPC"}));
  EXPECT_EQ(Item(key, "RPTH"), "::Q:F.TQ5");
}

TEST_F(DriveRefs, TheExtensionIsToggledBothWays) {
  const std::string folder = labelled_ + "T\\";
  struct Case {
    const char* stored;
    const char* onDisk;
  };
  const Case cases[] = {{"F.TQ5", "F"}, {"G", "G.TQ5"}};
  for (const Case& c : cases) {
    MakeFile(folder + c.stored);
    uint8_t key[6];
    Store(labelled_ + "R.TQ5", folder + c.stored, key);
    Move(folder + c.stored, folder + c.onDisk);
    const ResolvedFileRef out = Resolve(labelled_ + "R.TQ5", key);
    EXPECT_EQ(out.result, 0) << c.stored;
    EXPECT_EQ(Upper(out.path()), Upper(folder + c.onDisk)) << c.stored;
  }
}

TEST_F(DriveRefs, ClimbingAboveTheRootAndStoppingAtAMissingFile) {
  MakeFile(labelled_ + "X\\F.TQ5");
  uint8_t key[6];
  StoreItems({{"RPTH", ":::::X:F.TQ5"}}, key);
  ResolvedFileRef out = Resolve(labelled_ + "A\\R.TQ5", key);
  EXPECT_EQ(out.result, -120);
  // A missing relative candidate ends a search told to stop there, before
  // the folder item that would have found the file.
  StoreItems({{"RPTH", "::GONE:F.TQ5"},
              {"NAME", std::string("\x05") + "F.TQ5"},
              {"WSPC", labelled_ + "X\\" + '\0'}},
             key);
  out = Resolve(labelled_ + "A\\R.TQ5", key, true);
  EXPECT_EQ(out.result, -43);
  EXPECT_EQ(Upper(out.path()), Upper(labelled_ + "GONE\\F.TQ5"));
  out = Resolve(labelled_ + "A\\R.TQ5", key, false);
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(Upper(out.path()), Upper(labelled_ + "X\\F.TQ5"));
}

}  // namespace
}  // namespace tabulo::documents
