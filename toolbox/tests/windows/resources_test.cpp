// Resources by four-character type (in the program, and through the
// framework's resource chain), files named on the command line resolved to
// their long names, the registry reader, and cutting file names off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "afxwin.h"
#include "scrap_formats.h"
#include "xml_resources.h"

namespace {

using toolbox::FourCharType;

// Takes every byte of the handle, so a trailing zero in a resource would show as a difference.
std::string Contents(XHandle handle) { return std::string(*handle, *handle + XGetHandleSize(handle)); }

TEST(Resources, AreFoundByTypeAndNumber) {
  XHandle country = XWinGetResource(FourCharType("CTRY"), 1);
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(Contents(country), "CTRY one");
  XReleaseResource(country);
  // Number 0 stands for 32767.
  XHandle picture = XWinGetResource(FourCharType("PICT"), 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(Contents(picture), "PICT");
  XReleaseResource(picture);
  EXPECT_EQ(XWinGetResource(FourCharType("CTRY"), 2), nullptr);
  EXPECT_EQ(XResError(), kResourceNotFoundErr);
}

TEST(Resources, AResourceOnlyInALibraryIsFoundThroughTheChain) {
  // The lookup must fail before the library is linked; otherwise the later success would say
  // nothing about the chain.
  EXPECT_EQ(XWinGetResource(FourCharType("NETC"), 128), nullptr);
  HMODULE library = LoadLibraryExA("toolbox_chain_resources.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(library, nullptr);
  AFX_EXTENSION_MODULE module;
  ASSERT_TRUE(AfxInitExtensionModule(module, library));
  CDynLinkLibrary* link = new CDynLinkLibrary(module);
  XHandle found = XWinGetResource(FourCharType("NETC"), 128);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Contents(found), "only in the chain");
  XReleaseResource(found);
  // The link is deleted before the library is unloaded, so that no chain entry outlives its
  // module.
  delete link;
  FreeLibrary(library);
}

// Makes a file whose folder and name both contain spaces, and keeps its short path for an unquoted
// command line. The test of the long names relies on a volume that stores short names; elsewhere
// GetShortPathNameA returns the long form, spaces included.
class AppFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char temporary[MAX_PATH];
    GetTempPathA(sizeof temporary, temporary);
    folder = std::string(temporary) + "Tabulo Long Folder Name";
    CreateDirectoryA(folder.c_str(), nullptr);
    file = folder + "\\Customer List.TQ5";
    HANDLE created = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(created);
    char shortPath[MAX_PATH];
    ASSERT_GT(GetShortPathNameA(file.c_str(), shortPath, sizeof shortPath), 0u);
    shortFile = shortPath;
  }
  void TearDown() override {
    XAppFile::SetCommandLineForTesting(nullptr);
    // The file goes first, as only an empty folder can be removed.
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  std::string folder, file, shortFile;
};

TEST_F(AppFiles, ThePrintSwitchAndTwoPathsGiveTwoFilesInTheirFolders) {
  const std::string line = "/p C:\\windows\\win.ini " + shortFile;
  XAppFile::SetCommandLineForTesting(line.c_str());
  int16_t message = -1, count = -1;
  XAppFile::CountAppFiles(&message, &count);
  EXPECT_EQ(message, 1);
  EXPECT_EQ(count, 2);
  XNAppFile record{};
  // Files are numbered from 1, so 2 asks for the path after win.ini.
  XAppFile::GetAppFiles(2, &record);
  EXPECT_EQ(record.found, 1);
  // The short form on the command line comes back in its long names.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record.fileName) + 1, record.fileName[0]), "Customer List.TQ5");
  char longFolder[MAX_PATH];
  // The temporary folder may itself be given in short form, so the expected folder is expanded as
  // well. It keeps its closing backslash.
  GetLongPathNameA((folder + "\\").c_str(), longFolder, sizeof longFolder);
  EXPECT_STREQ(record.folder, longFolder);
  // A number past the count clears the record: not found, a name of length 0 and an empty folder.
  XAppFile::GetAppFiles(3, &record);
  EXPECT_EQ(record.found, 0);
  EXPECT_EQ(record.fileName[0], 0);
  EXPECT_STREQ(record.folder, "");
}

TEST_F(AppFiles, NoPrintSwitchGivesMessageZero) {
  XAppFile::SetCommandLineForTesting("\\\\server\\share\\a.tq5");
  int16_t message = -1, count = -1;
  XAppFile::CountAppFiles(&message, &count);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(count, 1);
}

// Answers with the key and value name joined by a slash, so the test can see that both were passed
// on. The default is ignored.
int gReaderCalls = 0;
int TestReader(const char* key, const char* valueName, const char*, char* buffer, int bufferSize) {
  ++gReaderCalls;
  return std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s/%s", key, valueName);
}

TEST(AppRegistry, TheStoredReaderAnswersElseTheDefault) {
  char buffer[32];
  // The result is the length without the closing zero: 5 for "11025", and 0 when there is neither
  // a reader nor a default.
  EXPECT_EQ(XMLRegistry::ReadAppRegString("Sound", "Rate", "11025", buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "11025");
  EXPECT_EQ(XMLRegistry::ReadAppRegString("Sound", "Rate", nullptr, buffer, sizeof buffer), 0);
  XMLRegistry::SetAppRegStrCBProc(TestReader);
  EXPECT_EQ(XMLRegistry::ReadAppRegString("Sound", "Rate", "11025", buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "Sound/Rate");
  // One call in three reads: the first two came before the reader was stored.
  EXPECT_EQ(gReaderCalls, 1);
  XMLRegistry::SetAppRegStrCBProc(nullptr);
  // A writable array, because the name is cut off in place, together with the backslash before it.
  char path[] = "C:\\DIR\\FILE";
  XMLRegistry::StripFileName(path);
  EXPECT_STREQ(path, "C:\\DIR");
}

}  // namespace
