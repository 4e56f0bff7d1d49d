// Registry access under the application's root, checked against Wine's own
// registry tool (reg.exe) in both directions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_support.h"
#include "xregistry.h"

namespace {

// The tests run XRegistry and CWinRegKey against one scratch key under HKEY_CURRENT_USER, and
// several confirm the outcome by running reg.exe through a pipe. The fixture sets the root and
// removes the scratch key before and after a test, so a test starts without a Tests key and may
// assert that one is absent. Section names passed to XRegistry are relative to the root, while
// reg.exe needs the whole path held in kTestKey. That path, the SetRoot names and the paths given
// to CWinRegKey must therefore change together.
constexpr const char* kTestKey = "HKCU\\Software\\Tabulo\\Tabulo Pro\\5.0\\Tests";

// Runs reg.exe; its output, and whether it succeeded.
struct RegResult {
  bool ok;
  std::string output;
};
RegResult Reg(const std::string& arguments) {
  // Error text goes into the same pipe, so an assertion that streams the output also shows why
  // reg.exe refused.
  std::string command = "reg " + arguments + " 2>&1";
  FILE* pipe = _popen(command.c_str(), "r");
  if (pipe == nullptr) return {false, ""};
  std::string output;
  // A line longer than 255 characters arrives in pieces; fgets ends each with a NUL, so appending
  // them rebuilds the text.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // _pclose waits for the command to end and returns its exit status, which reg.exe sets to 0 on
  // success.
  int status = _pclose(pipe);
  return {status == 0, output};
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    registry.SetRoot("Tabulo", "Tabulo Pro", "5.0");
    // Leftovers of an interrupted run would upset the tests that expect missing values or a newly
    // created key.
    RemoveTestKey();
  }
  void TearDown() override { RemoveTestKey(); }
  void RemoveTestKey() {
    CWinRegKey root;
    // On a first run the root key may not exist yet; Open then fails and there is nothing to
    // delete.
    if (root.Open(HKEY_CURRENT_USER, "Software\\Tabulo\\Tabulo Pro\\5.0") == ERROR_SUCCESS)
      root.RecurseDeleteKey("Tests");
  }
  XRegistry registry;
};

TEST_F(Registry, RootIsSoftwareAndThreeNames) {
  EXPECT_STREQ(registry.GetRoot(), "Software\\Tabulo\\Tabulo Pro\\5.0\\");
}

TEST_F(Registry, TextAndNumberAsTheRegistryToolSeesThem) {
  ASSERT_TRUE(registry.Write("Tests", "Name", "Tabulo value"));
  ASSERT_TRUE(registry.Write("Tests", "Count", 42));
  RegResult text = Reg(std::string("query \"") + kTestKey + "\" /v Name");
  ASSERT_TRUE(text.ok) << text.output;
  EXPECT_NE(text.output.find("REG_SZ"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("Tabulo value"), std::string::npos) << text.output;
  RegResult number = Reg(std::string("query \"") + kTestKey + "\" /v Count");
  ASSERT_TRUE(number.ok) << number.output;
  EXPECT_NE(number.output.find("REG_DWORD"), std::string::npos) << number.output;
  // reg.exe prints a DWORD in hexadecimal: 42 is 2 * 16 + 10, hence 0x2a.
  EXPECT_NE(number.output.find("0x2a"), std::string::npos) << number.output;
}

TEST_F(Registry, ReadsWhatTheRegistryToolWrote) {
  // The /f switch overwrites without asking; a prompt would leave the command waiting for input.
  ASSERT_TRUE(Reg(std::string("add \"") + kTestKey + "\\Sub\" /v Other /t REG_SZ /d \"from reg\" /f").ok);
  ASSERT_TRUE(Reg(std::string("add \"") + kTestKey + "\\Sub\" /v Number /t REG_DWORD /d 1234 /f").ok);
  XCString text;
  uint32_t size = 0;
  EXPECT_TRUE(registry.ReadSize("Tests\\Sub", "Other", text, size));
  EXPECT_STREQ(text, "from reg");
  EXPECT_EQ(size, 9u);  // the NUL counts
  int32_t number = 0;
  // The default -1 differs from the stored 1234, so a read that fell back to it could not pass.
  EXPECT_TRUE(registry.Read("Tests\\Sub", "Number", number, -1));
  EXPECT_EQ(number, 1234);
}

TEST_F(Registry, MissingValuesGiveTheDefault) {
  // The stale text shows that a failed read still overwrites its output, with an empty string when
  // no default is given.
  XCString text("stale");
  EXPECT_FALSE(registry.Read("Tests", "Missing", text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(registry.Read("Tests", "Missing", text, "fallback"));
  EXPECT_STREQ(text, "fallback");
  uint32_t size = 99;
  EXPECT_FALSE(registry.ReadSize("Tests", "Missing", text, size, "fallback"));
  // On the default path the size is the length of "fallback" without its NUL, 8, whereas the size
  // of a stored text includes the NUL.
  EXPECT_EQ(size, 8u);
  int32_t number = 0;
  EXPECT_FALSE(registry.Read("Tests", "Missing", number, 512));
  EXPECT_EQ(number, 512);
  EXPECT_FALSE(Reg(std::string("query \"") + kTestKey + "\"").ok);  // reads never create keys
}

TEST_F(Registry, ReadAndClearEmptiesOnlyAValueThatWasThere) {
  XCString text;
  // Clearing must not create a missing value as an empty one, which the query by reg.exe confirms.
  EXPECT_FALSE(registry.ReadAndClear("Tests", "Once", text));
  EXPECT_FALSE(Reg(std::string("query \"") + kTestKey + "\" /v Once").ok);
  registry.Write("Tests", "Once", "command line");
  EXPECT_TRUE(registry.ReadAndClear("Tests", "Once", text));
  EXPECT_STREQ(text, "command line");
  // Read succeeds although the text is empty: the value still exists and only its contents were
  // cleared.
  EXPECT_TRUE(registry.Read("Tests", "Once", text));
  EXPECT_STREQ(text, "");
}

TEST_F(Registry, AppendCreatesOrExtends) {
  EXPECT_TRUE(registry.Append("Tests", "List", "first"));
  XCString text;
  registry.Read("Tests", "List", text);
  EXPECT_STREQ(text, "first");
  // Append puts in no separator of its own; the semicolon is part of the text passed.
  EXPECT_TRUE(registry.Append("Tests", "List", ";second"));
  registry.Read("Tests", "List", text);
  EXPECT_STREQ(text, "first;second");
}

TEST_F(Registry, ReadSectionListsValueNamesLikeAProfileSection) {
  char buffer[64];
  // The filler makes terminators visible: a NUL found afterwards was written by the call.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(registry.ReadSection("Tests\\Empty", buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(registry.ReadSection("Tests\\Empty", buffer, sizeof buffer, "dflt"), 4);
  EXPECT_STREQ(buffer, "dflt");

  registry.Write("Tests\\Section", "A", "1");
  registry.Write("Tests\\Section", "BC", "2");
  std::memset(buffer, 'x', sizeof buffer);
  // The result counts each name with its NUL but not the closing one: "A" takes 2 and "BC" takes
  // 3, giving 5.
  ASSERT_EQ(registry.ReadSection("Tests\\Section", buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 6), std::string("A\0BC\0\0", 6));

  // Room for the first name only: the list still ends with two NULs.
  std::memset(buffer, 'x', sizeof buffer);
  // Both names and the closing NUL would need 6 bytes; in 4 only "A" and the two NULs go in, and
  // the result is 2.
  EXPECT_EQ(registry.ReadSection("Tests\\Section", buffer, 4), 2);
  EXPECT_EQ(std::string(buffer, 3), std::string("A\0\0", 3));
}

TEST_F(Registry, AppRegStringGivesTheStoredTextOrTheDefault) {
  char buffer[16];
  EXPECT_EQ(registry.GetAppRegStringImp("Tests", "Missing", "Z", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Z");
  EXPECT_EQ(registry.GetAppRegStringImp("Tests", "Missing", nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  registry.Write("Tests", "Sound", "30,11025,2048,4");
  // The text has 15 characters, so with its NUL it fills the 16-byte buffer exactly; the result
  // leaves the NUL out.
  EXPECT_EQ(registry.GetAppRegStringImp("Tests", "Sound", "x", buffer, sizeof buffer), 15);
  EXPECT_STREQ(buffer, "30,11025,2048,4");
  // A value longer than the buffer is not read; the default stands in.
  EXPECT_EQ(registry.GetAppRegStringImp("Tests", "Sound", "d", buffer, 8), 1);
  EXPECT_STREQ(buffer, "d");
}

TEST_F(Registry, WithoutARootOnlyTheDefaultIsGiven) {
  // SetRoot is left out on purpose. If a read fell through to HKEY_CURRENT_USER itself and created
  // the section there, the last query would find it.
  XRegistry unrooted;
  char buffer[16];
  EXPECT_EQ(unrooted.GetAppRegStringImp("TabuloStray", "Value", "dflt", buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(XRegistry::GetAppRegString("TabuloStray", "Value", "x", buffer, sizeof buffer), 1);  // no application
  EXPECT_FALSE(Reg("query \"HKCU\\TabuloStray\"").ok);
}

TEST_F(Registry, RecurseDeleteKeyRemovesNestedKeysAndValues) {
  // One branch is nested two levels deep and Deep also has a value of its own. RegDeleteKey does
  // not remove a key that still has subkeys, so the deletion has to work from the innermost keys
  // outwards.
  registry.Write("Tests\\Deep\\A\\B", "V", "1");
  registry.Write("Tests\\Deep\\C", "W", 2);
  registry.Write("Tests\\Deep", "X", "3");
  ASSERT_TRUE(Reg(std::string("query \"") + kTestKey + "\\Deep\\A\\B\"").ok);
  CWinRegKey tests;
  ASSERT_EQ(tests.Open(HKEY_CURRENT_USER, "Software\\Tabulo\\Tabulo Pro\\5.0\\Tests"), ERROR_SUCCESS);
  EXPECT_EQ(tests.RecurseDeleteKey("Deep"), ERROR_SUCCESS);
  EXPECT_FALSE(Reg(std::string("query \"") + kTestKey + "\\Deep\"").ok);
  EXPECT_TRUE(Reg(std::string("query \"") + kTestKey + "\"").ok);
  EXPECT_EQ(tests.RecurseDeleteKey("Deep"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, KeyOwnerClosesAndHandsOver) {
  CWinRegKey key;
  DWORD disposition = 0;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Tabulo\\Tabulo Pro\\5.0\\Tests\\Owner", nullptr, 0,
                       KEY_ALL_ACCESS, nullptr, &disposition),
            ERROR_SUCCESS);
  // SetUp removed the whole Tests key, so Create must report a new key and not an opened one.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(key.SetKeyValue("Child", "text", "Name"), ERROR_SUCCESS);
  // After Detach the object converts to a null handle and raw is the only copy, so it is attached
  // again before key serves as the parent of Child.
  HKEY raw = key.Detach();
  EXPECT_EQ(static_cast<HKEY>(key), nullptr);
  key.Attach(raw);
  DWORD size = 0;
  CWinRegKey child;
  ASSERT_EQ(child.Open(key, "Child"), ERROR_SUCCESS);
  // A null data pointer asks for the size alone: "text" takes 4 bytes and its NUL one more.
  EXPECT_EQ(child.QueryValue(nullptr, "Name", &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
}

}  // namespace
