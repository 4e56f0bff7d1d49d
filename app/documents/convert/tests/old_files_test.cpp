// Whole files of the earlier releases, made at test time by the test
// writers: the field name check, the conversion dialog's rules and the
// block conversion or copy with its stamp. The old file's bytes never
// change; the converted file reads as this release's and passes the
// engine's tree check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "convert_file_dialog.h"
#include "earlier_release_files.h"
#include "file/database_file.h"
#include "file_specs.h"
#include "new_document_keys.h"
#include "overlong_field_names.h"
#include "storage_fixture.h"
#include "version_check.h"
#include "version_stamp.h"

namespace tabulo::documents::convert {
namespace {

using engine::testing::EarlierReleaseContent;
using engine::testing::Pascal;
using engine::testing::Seg;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Stamp() { return std::string(reinterpret_cast<const char*>(kVersionStamp), kVersionStampLength); }

// The content of a small old file: its version and fields with the given names.
EarlierReleaseContent OldContent(const std::string& version, const std::vector<std::string>& names) {
  EarlierReleaseContent content;
  content.SetVersion(version);
  uint8_t serial = 0x81;
  for (const std::string& name : names) {
    std::string field = Seg(serial++);
    if (name != "<none>") content.Put({Seg(3), Seg(5), field, Seg(1)}, name);
    content.Put({Seg(3), Seg(5), field, Seg(2)}, Seg(1) + std::string(11, '\0'));
  }
  return content;
}

// A host whose dialog is worked by the test.
class ScriptedHost : public ConvertHost {
 public:
  std::function<bool(ConvertFileDialog&)> work;
  std::function<bool(const std::string&, QVFS*)> save;
  std::vector<int16_t> alerts;
  std::vector<std::string> offeredNames;
  std::string folder;

  bool RunDialog(ConvertFileDialog& dialog) override { return work(dialog); }
  std::string MakeUniqueFileName(const std::string&, const std::string& name, int suffixIndex) override {
    return name + (suffixIndex == kRenamedSuffixIndex ? " Old" : " Converted");
  }
  bool AskWhereToSave(const std::string& defaultName, const std::string&, QVFS* chosen) override {
    offeredNames.push_back(defaultName);
    return save(defaultName, chosen);
  }
  void Alert(int16_t id) override { alerts.push_back(id); }
  void SetAlertTexts(const std::string&, const std::string&) override {}
  int16_t MessageOfOSError(int16_t error) override { return error; }
};

class OldFiles : public core::testing::StorageTest {
 protected:
  std::string Path(const std::string& name) { return folder_.PathOf(name); }
  QVFS Spec(const std::string& name) { return folder_.Spec(name); }
  bool Exists(const std::string& name) { return std::filesystem::exists(Path(name)); }

  // Works the dialog: OK with or without a new name; each save answer in turn.
  void Answer(ScriptedHost* host, bool rename, const std::string& newName, std::vector<std::string> saveAs) {
    host->work = [rename, newName](ConvertFileDialog& dialog) {
      dialog.Load();
      dialog.SetRename(rename);
      for (int tries = 0; tries < 3; ++tries)
        if (dialog.Ok(newName)) return true;
      return false;
    };
    auto answers = std::make_shared<std::vector<std::string>>(saveAs);
    host->save = [this, answers](const std::string&, QVFS* chosen) {
      if (answers->empty() || answers->front().empty()) return false;
      *chosen = Spec(answers->front());
      answers->erase(answers->begin());
      return true;
    };
  }
  // The converted file opened through the engine: its tree is sound.
  void ExpectSoundFile(const std::string& name) {
    QVFS spec = Spec(name);
    unsigned char version[256];
    EXPECT_EQ(LocalHBCheck(&spec, version), kEngineNoErr) << name;
  }
};

TEST_F(OldFiles, TheStampIsWhatTheEngineWritesInANewFile) {
  int16_t slot = NewFile("New.TQ5");
  EXPECT_EQ(core::StoreCloseFile(slot), 0);
  core::StoreFreeCursor(slot);
  EXPECT_EQ(FileBytes(Path("New.TQ5")).substr(512, 39), Stamp());
  EXPECT_EQ(Stamp().substr(13, 4), "DEVO");
  EXPECT_EQ(Stamp().substr(30, 7), "Pro 5.0");
}

TEST_F(OldFiles, FieldNamesOverSixtyCharactersAreRefused) {
  const struct {
    std::vector<std::string> names;
    bool refused;
  } kCases[] = {
      {{"Name", std::string(60, 'n')}, false},
      {{"Name", std::string(61, 'n')}, true},
      {{"Name", "<none>"}, true},
      {{}, false},
  };
  int n = 0;
  for (const auto& c : kCases) {
    std::string name = "Fields" + std::to_string(++n) + ".QV";
    std::string bytes = OldContent("Pro 2.0", c.names).SmallBlockFileBytes();
    ASSERT_FALSE(bytes.empty());
    WriteBytes(Path(name), bytes);
    int16_t slot = OpenFile(name, true);
    bool present = false;
    std::string versionText = ReadVersionText(slot, &present);
    EXPECT_EQ(ClassifyVersion(versionText, present), kVersionPreviousButOne) << versionText;
    EXPECT_EQ(HasOverlongFieldNames(slot), c.refused) << name;
    EXPECT_EQ(core::StoreCloseFile(slot), 0);
    core::StoreFreeCursor(slot);
  }
}

TEST_F(OldFiles, SmallBlockFileConvertedAfterRenaming) {
  std::string old = OldContent("Pro 2.0", {"Name", "City"}).SmallBlockFileBytes();
  WriteBytes(Path("SALES.QV"), old);
  ScriptedHost host;
  Answer(&host, true, "SALES OLD.QV", {"SALES.TQ5"});
  QVFS spec = Spec("SALES.QV");
  spec.callerBytes[0] = 0x5A;
  ASSERT_EQ(ConvertOldFileBlocks(host, &spec, kClassSmallBlocks), 0);
  EXPECT_EQ(host.offeredNames, std::vector<std::string>{"SALES.TQ5"});
  EXPECT_EQ(FileSpecName(spec), "SALES.TQ5");
  EXPECT_EQ(spec.callerBytes[0], 0x5A);
  EXPECT_EQ(FileUnderConversionName(), "SALES.QV");
  // The old bytes stand unchanged under the new name.
  EXPECT_FALSE(Exists("SALES.QV"));
  EXPECT_EQ(FileBytes(Path("SALES OLD.QV")), old);
  std::string made = FileBytes(Path("SALES.TQ5"));
  EXPECT_EQ(made.substr(512, 39), Stamp());
  ExpectSoundFile("SALES.TQ5");
  int16_t slot = OpenFile("SALES.TQ5", true);
  bool present = false;
  EXPECT_EQ(ReadVersionText(slot, &present), "Pro 2.0");
  EXPECT_FALSE(HasOverlongFieldNames(slot));
  EXPECT_EQ(core::StoreCloseFile(slot), 0);
  core::StoreFreeCursor(slot);
}

TEST_F(OldFiles, PreviousReleaseFileCopiedAndStamped) {
  QVFS oldSpec = Spec("Stock.tq3");
  ASSERT_EQ(OldContent("Pro 3.0", {"Item"}).WritePreviousReleaseFile(&oldSpec), 0);
  std::string old = FileBytes(Path("Stock.tq3"));
  ASSERT_EQ(old.substr(512 + 30, 7), "Pro 3.0");
  ScriptedHost host;
  Answer(&host, false, "", {"Stock.tq5"});
  QVFS spec = oldSpec;
  ASSERT_EQ(ConvertOldFileByCopy(host, &spec, kClassCopy), 0);
  EXPECT_EQ(FileSpecName(spec), "Stock.tq5");
  EXPECT_EQ(FileBytes(Path("Stock.tq3")), old);
  std::string made = FileBytes(Path("Stock.tq5"));
  ASSERT_EQ(made.size(), old.size());
  EXPECT_EQ(made.substr(512, 39), Stamp());
  // Only the stamp's version digit differs from the old file.
  EXPECT_EQ(made.substr(0, 546) + made.substr(547), old.substr(0, 546) + old.substr(547));
  ExpectSoundFile("Stock.tq5");
}

TEST_F(OldFiles, CancelRefusalsAndUniqueNames) {
  std::string old = OldContent("Pro 2.0", {"Name"}).SmallBlockFileBytes();
  WriteBytes(Path("ACCOUNT_.QV"), old);
  // Cancelling the save dialog after renaming puts the old name back.
  ScriptedHost cancel;
  Answer(&cancel, true, "ACCOUNT_ OLD.QV", {""});
  QVFS spec = Spec("ACCOUNT_.QV");
  EXPECT_EQ(ConvertOldFileBlocks(cancel, &spec, kClassSmallBlocks), kConvertCancelled);
  EXPECT_EQ(FileBytes(Path("ACCOUNT_.QV")), old);
  EXPECT_FALSE(Exists("ACCOUNT_ OLD.QV"));
  EXPECT_EQ(FileSpecName(spec), "ACCOUNT_.QV");
  // The old file itself is refused as the target (4001), the next choice taken.
  ScriptedHost self;
  Answer(&self, false, "", {"account_.qv", "ACCOUNT_.TQ5"});
  ASSERT_EQ(ConvertOldFileBlocks(self, &spec, kClassSmallBlocks), 0);
  EXPECT_EQ(self.alerts, std::vector<int16_t>{kAlertCannotOpenOld});
  EXPECT_EQ(FileBytes(Path("ACCOUNT_.QV")), old);
  ExpectSoundFile("ACCOUNT_.TQ5");
  // A name Win32s refuses keeps the dialog open with 4002.
  class Win32sHost : public ScriptedHost {
    bool Win32s() override { return true; }
  } shortNames;
  Answer(&shortNames, true, "BAD NAME.QV", {"X.TQ5"});
  QVFS again = Spec("ACCOUNT_.QV");
  EXPECT_EQ(ConvertOldFileBlocks(shortNames, &again, kClassSmallBlocks), kConvertCancelled);
  EXPECT_EQ(shortNames.alerts, (std::vector<int16_t>{kAlertCannotRename, kAlertCannotRename, kAlertCannotRename}));
  EXPECT_TRUE(Exists("ACCOUNT_.QV"));
  // Without renaming, a name with neither old extension is offered a unique name.
  WriteBytes(Path("Plain"), old);
  ScriptedHost plain;
  Answer(&plain, false, "", {""});
  QVFS plainSpec = Spec("Plain");
  EXPECT_EQ(ConvertOldFileBlocks(plain, &plainSpec, kClassSmallBlocks), kConvertCancelled);
  EXPECT_EQ(plain.offeredNames, std::vector<std::string>{"Plain Converted"});
  // A missing old file cannot be opened: 4001 each time.
  ScriptedHost missing;
  Answer(&missing, false, "", {"Gone.TQ5"});
  QVFS gone = Spec("Gone.QV");
  EXPECT_EQ(ConvertOldFileBlocks(missing, &gone, kClassSmallBlocks), kConvertCancelled);
  EXPECT_EQ(missing.alerts.size(), 3u);
  EXPECT_FALSE(Exists("Gone.TQ5"));
}

TEST_F(OldFiles, FailedBlockConversionUndoesTheRename) {
  std::string old = OldContent("Pro 2.0", {"Name"}).SmallBlockFileBytes();
  std::string damaged = old;
  damaged[512 + 1] = 1;  // the first leaf claims level 1
  WriteBytes(Path("Bad.QV"), damaged);
  ScriptedHost host;
  Answer(&host, true, "Bad Old.QV", {"Bad.TQ5"});
  QVFS spec = Spec("Bad.QV");
  EXPECT_EQ(ConvertOldFileBlocks(host, &spec, kClassSmallBlocks), 2000);
  EXPECT_EQ(FileBytes(Path("Bad.QV")), damaged);
  EXPECT_FALSE(Exists("Bad Old.QV"));
  EXPECT_FALSE(Exists("Bad.TQ5"));
  EXPECT_EQ(FileSpecName(spec), "Bad.QV");
}

}  // namespace
}  // namespace tabulo::documents::convert
