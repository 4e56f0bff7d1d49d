// The installer's profile through the platform's installer library: unixODBC's
// odbcinst with its files in a folder of the build tree, or the Windows
// installer library (under Wine, its registry).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base_profile.h"

namespace {

void useBuildTreeFiles() {
#ifndef _WIN32
  // Never the machine's own files: the installer reads these variables on every call.
  // The test's working folder is in the build tree.
  static const std::string folder = [] {
    std::filesystem::path path = std::filesystem::absolute("odbc-profile-test");
    std::filesystem::create_directories(path);
    std::ofstream(path / "odbc.ini").close();
    std::ofstream(path / "odbcinst.ini").close();
    return path.string();
  }();
  setenv("ODBCSYSINI", folder.c_str(), 1);
  setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  setenv("HOME", folder.c_str(), 1);
#endif
}

}  // namespace

TEST(InstallerProfile, WritesAndReadsKeysOfADataSource) {
  useBuildTreeFiles();
  BaseProfile& profile = baseInstallerProfile();
  ASSERT_TRUE(profile.writeString("TabuloProfileCheck", "FetchChunkSize", "42", kOdbcIni));
  ASSERT_TRUE(profile.writeString("TabuloProfileCheck", "Description", "Sales figures", kOdbcIni));
  EXPECT_EQ(profile.getString("TabuloProfileCheck", "FetchChunkSize", kOdbcIni, 255), "42");
  EXPECT_EQ(profile.getString("TabuloProfileCheck", "Description", kOdbcIni, 5), "Sales");
  EXPECT_EQ(profile.getString("TabuloProfileCheck", "Missing", kOdbcIni, 255), "");
  EXPECT_EQ(profile.getString("NoSuchSection", "FetchChunkSize", kOdbcIni, 255), "");
}

TEST(InstallerProfile, AcceptableNames) {
  useBuildTreeFiles();
  BaseProfile& profile = baseInstallerProfile();
  EXPECT_TRUE(baseIsAcceptableDsn(profile, "Sales2"));
  for (const char* name : {"2Sales", "Sa;les", "Sa{les", "Sa=les", "", "Sales\tBook"})
    EXPECT_FALSE(baseIsAcceptableDsn(profile, name)) << name;
}

#ifndef _WIN32
// Wine's installer library answers TRUE to writing and removing a data source
// without doing either, so this runs where the installer is unixODBC's.
TEST(InstallerProfile, WritesAndRemovesADataSource) {
  useBuildTreeFiles();
  BaseProfile& profile = baseInstallerProfile();
  ASSERT_TRUE(profile.writeDsn("TabuloDsnCheck", "Tabulo Pro"));
  EXPECT_FALSE(profile.getString("TabuloDsnCheck", "Driver", kOdbcIni, 255).empty());
  ASSERT_TRUE(profile.writeString("TabuloDsnCheck", "MaxTextLength", "255", kOdbcIni));
  ASSERT_TRUE(profile.removeDsn("TabuloDsnCheck"));
  EXPECT_EQ(profile.getString("TabuloDsnCheck", "MaxTextLength", kOdbcIni, 255), "");
  EXPECT_EQ(profile.getString("TabuloDsnCheck", "Driver", kOdbcIni, 255), "");
}
#endif
