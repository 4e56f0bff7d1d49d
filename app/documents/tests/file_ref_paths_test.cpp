// Path rules of stored file references over a table of drives: relative
// paths both ways, volume paths found on another drive, a drive without a
// label, climbing above the root and the drive kinds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "file_ref_paths.h"
#include "table_volumes.h"

namespace tabulo::documents {
namespace {

TEST(RelativeStoredPath, ClimbsAndDescendsFromTheReferringFolder) {
  struct Case {
    const char* target;
    const char* stored;
  };
  const Case cases[] = {
      {"C:\\A\\C\\F.TQ5", "::C:F.TQ5"},      {"C:\\A\\B\\E\\F.TQ5", ":E:F.TQ5"}, {"C:\\A\\B\\F.TQ5", "F.TQ5"},
      {"C:\\X\\F.TQ5", ":::X:F.TQ5"},        {"c:\\a\\b\\f.tq5", "F.TQ5"},      {"C:\\AB\\F.TQ5", ":::AB:F.TQ5"},
      {"D:\\A\\B\\F.TQ5", ""},               {"C:\\F.TQ5", ":::F.TQ5"},
  };
  for (const Case& c : cases) EXPECT_EQ(RelativeStoredPath("C:\\A\\B\\R.TQ5", c.target), c.stored) << c.target;
}

TEST(ConvertStoredPath, RelativePathsComeBackToTheTargets) {
  TableVolumes volumes;
  struct Case {
    const char* base;
    const char* stored;
    int16_t result;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\A\\B\\", "::C:F.TQ5", kPathFound, "C:\\A\\C\\", "F.TQ5"},
      {"C:\\A\\B\\", ":E:F.TQ5", kPathFound, "C:\\A\\B\\E\\", "F.TQ5"},
      {"C:\\A\\B\\", "F.TQ5", kPathFound, "C:\\A\\B\\", "F.TQ5"},
      {"C:\\A\\B\\", ":::X:F.TQ5", kPathFound, "C:\\X\\", "F.TQ5"},
      // Files moved together to another drive: the same stored path serves.
      {"E:\\Moved\\", "F.TQ5", kPathFound, "E:\\Moved\\", "F.TQ5"},
      {"E:\\Moved\\B\\", "::C:F.TQ5", kPathFound, "E:\\Moved\\C\\", "F.TQ5"},
      // Above the root.
      {"C:\\A\\", ":::X:F.TQ5", kPathFolderNotFound, "", ""},
  };
  for (const Case& c : cases) {
    StoredPathResult got = ConvertStoredPath(c.base, c.stored, volumes);
    EXPECT_EQ(got.result, c.result) << c.base << " " << c.stored;
    if (c.result != kPathFound) continue;
    EXPECT_EQ(got.folder, c.folder) << c.stored;
    EXPECT_EQ(got.name, c.name) << c.stored;
  }
  // Made and turned back: the target again.
  for (const char* target : {"C:\\A\\C\\F.TQ5", "C:\\A\\B\\E\\F.TQ5", "C:\\X\\Y\\Z\\F.TQ5"}) {
    StoredPathResult got = ConvertStoredPath("C:\\A\\B\\", RelativeStoredPath("C:\\A\\B\\R.TQ5", target), volumes);
    EXPECT_EQ(got.folder + got.name, [&] {
      std::string upper = target;
      for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      return upper;
    }()) << target;
  }
}

TEST(ConvertStoredPath, VolumePathsAreFoundByTheirLabelFromDriveCOn) {
  TableVolumes volumes;
  volumes.labels = {{'A', "DATA"}, {'C', "SYSTEM"}, {'E', "data"}, {'F', "DATA"}};
  volumes.files = {"A:\\Sales\\F.TQ5", "F:\\Sales\\F.TQ5"};
  std::string stored = "DATA:Sales:F.TQ5";
  StoredPathResult got = ConvertStoredPath("", stored, volumes);
  EXPECT_EQ(got.result, kPathFound);  // E has the label too (no case on this volume) but not the file
  EXPECT_EQ(got.folder, "F:\\Sales\\");
  EXPECT_EQ(got.name, "F.TQ5");
  volumes.files.clear();
  EXPECT_EQ(ConvertStoredPath("", stored, volumes).result, kPathFileNotFound);
  EXPECT_EQ(ConvertStoredPath("", "NOSUCH:Sales:F.TQ5", volumes).result, kPathFolderNotFound);
}

TEST(VolumePath, TheLabelThenTheFolders) {
  TableVolumes volumes;
  volumes.labels = {{'C', "SYSTEM"}};
  EXPECT_EQ(VolumePath("C:\\A\\B\\", "F.TQ5", volumes), "SYSTEM:A:B:F.TQ5");
  EXPECT_EQ(VolumePath("C:\\", "F.TQ5", volumes), "SYSTEM:F.TQ5");
  volumes.labels['D'] = "";
  EXPECT_EQ(VolumePath("D:\\A\\", "F.TQ5", volumes), "");  // no label, no volume path
  EXPECT_EQ(VolumePath("G:\\A\\", "F.TQ5", volumes), "");  // not asked
  // Made and found again on the drive of that label.
  volumes.files = {"C:\\A\\B\\F.TQ5"};
  StoredPathResult got = ConvertStoredPath("", VolumePath("C:\\A\\B\\", "F.TQ5", volumes), volumes);
  EXPECT_EQ(got.result, kPathFound);
  EXPECT_EQ(got.folder + got.name, "C:\\A\\B\\F.TQ5");
}

TEST(DriveKindOf, SystemTypesAndNetworkNames) {
  EXPECT_EQ(DriveKindOf(2, "A:\\"), 1);
  EXPECT_EQ(DriveKindOf(5, "D:\\"), 1);
  EXPECT_EQ(DriveKindOf(3, "C:\\"), 2);
  EXPECT_EQ(DriveKindOf(6, "R:\\"), 2);
  EXPECT_EQ(DriveKindOf(4, "N:\\"), 3);
  EXPECT_EQ(DriveKindOf(0, "\\\\server\\share\\"), 3);
  EXPECT_EQ(DriveKindOf(1, "Q:\\"), 0);
}

}  // namespace
}  // namespace tabulo::documents
