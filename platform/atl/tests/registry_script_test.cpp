/*
 * Tests the script reader on text alone, with no registry involved. One test walks through the
 * tree made from a well-formed script, one checks the two escapes, and one feeds broken scripts
 * that must each be refused with a message. All share the same two variables.
 */
#include "registry_script.h"

#include <gtest/gtest.h>

namespace tabulo::atl {
namespace {

const std::map<std::wstring, std::wstring> kVariables = {{L"MODULE", L"C:\\Prog\\QVPRO50.exe"}, {L"NAME", L"QVPRO50"}};

// The script mixes the forms on purpose: bare and quoted names, a default value beside named ones,
// marks, nesting, and a second root written on one line.
TEST(RegistryScript, KeysValuesAndMarks) {
  const std::wstring script =
      L"HKCR\n{\n  NoRemove AppID\n  {\n    '{F3C895A3-079B-11D2-8E10-006008242015}' = s '%NAME%'\n"
      L"    'QVPRO50.EXE'\n    {\n      val AppID = s '{5B22F8A0-B367-11CF-A968-0020AF3437D0}'\n"
      L"      val Count = d '12'\n    }\n  }\n  ForceRemove Delete Old\n}\nHKLM { Software { val Path = s '%MODULE%' } }";
  std::vector<ScriptRoot> roots;
  std::wstring error;
  ASSERT_TRUE(ParseRegistryScript(script, kVariables, &roots, &error)) << std::string(error.begin(), error.end());
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].root, L"HKCR");
  ASSERT_EQ(roots[0].keys.size(), 2u);
  const ScriptKey& appId = roots[0].keys[0];
  EXPECT_EQ(appId.name, L"AppID");
  EXPECT_TRUE(appId.noRemove);
  EXPECT_FALSE(appId.forceRemove);
  // The braces hold only sub-keys, so the parent itself gets no value.
  EXPECT_TRUE(appId.values.empty());
  // The first sub-key has a value but no braces. The quoted name after it is read ahead, given
  // back and read again as the second sub-key.
  ASSERT_EQ(appId.subKeys.size(), 2u);
  EXPECT_EQ(appId.subKeys[0].name, L"{F3C895A3-079B-11D2-8E10-006008242015}");
  ASSERT_EQ(appId.subKeys[0].values.size(), 1u);
  // A value written straight after the key's name is the default one and has an empty name.
  EXPECT_EQ(appId.subKeys[0].values[0].name, L"");
  EXPECT_EQ(appId.subKeys[0].values[0].text, L"QVPRO50");
  const ScriptKey& exe = appId.subKeys[1];
  EXPECT_EQ(exe.name, L"QVPRO50.EXE");
  ASSERT_EQ(exe.values.size(), 2u);
  EXPECT_EQ(exe.values[0].name, L"AppID");
  EXPECT_EQ(exe.values[0].kind, L's');
  EXPECT_EQ(exe.values[0].text, L"{5B22F8A0-B367-11CF-A968-0020AF3437D0}");
  EXPECT_EQ(exe.values[1].name, L"Count");
  EXPECT_EQ(exe.values[1].kind, L'd');
  // Numbers are checked for digits but delivered as text.
  EXPECT_EQ(exe.values[1].text, L"12");
  const ScriptKey& old = roots[0].keys[1];
  EXPECT_EQ(old.name, L"Old");
  EXPECT_TRUE(old.forceRemove);
  // Both marks before the name are kept, and neither is taken for the name.
  EXPECT_TRUE(old.deleteOnly);
  EXPECT_TRUE(old.subKeys.empty());
  ASSERT_EQ(roots[1].keys.size(), 1u);
  ASSERT_EQ(roots[1].keys[0].values.size(), 1u);
  // Backslashes in a variable's value pass through unchanged.
  EXPECT_EQ(roots[1].keys[0].values[0].text, L"C:\\Prog\\QVPRO50.exe");
}

TEST(RegistryScript, QuotesAndPercentSigns) {
  std::vector<ScriptRoot> roots;
  // Also covers a null `error`, which the parser accepts. The doubled quote is resolved while the
  // token is cut, the doubled percent sign afterwards.
  ASSERT_TRUE(ParseRegistryScript(L"HKCU { 'it''s' = s '100%% of %NAME%' }", kVariables, &roots, nullptr));
  ASSERT_EQ(roots[0].keys.size(), 1u);
  EXPECT_EQ(roots[0].keys[0].name, L"it's");
  EXPECT_EQ(roots[0].keys[0].values[0].text, L"100% of QVPRO50");
}

TEST(RegistryScript, MalformedScriptsAreRefused) {
  const wchar_t* bad[] = {
      L"HKCR { Key = s 'open",           // unterminated text
      L"HKCR { Key { }",                 // missing brace
      L"HKCR { Key = x 'a' }",           // unknown kind
      L"HKCR { Key = d '1a' }",          // not a number
      L"HKCR { val Name = s 'a' }",      // value at a root
      L"HKCR { Key = s '%UNKNOWN%' }",   // variable not given
      L"HKCR { = s 'a' }",               // no key name
      L"HKCR Key",                       // no braces
  };
  for (const wchar_t* script : bad) {
    std::vector<ScriptRoot> roots;
    std::wstring error;
    // The script's length is printed to help find the failing entry.
    EXPECT_FALSE(ParseRegistryScript(script, kVariables, &roots, &error)) << std::wstring(script).size();
    // A refusal without a message would leave the caller no place to look.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tabulo::atl
