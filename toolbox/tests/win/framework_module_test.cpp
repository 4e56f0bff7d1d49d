// The toolbox library as an extension library of the framework: with the
// framework's hooks installed, process attach puts one record for the library
// in the framework's chain and detach removes it; without them the chain is
// left alone. The system code set comes from the international library.
#include <gtest/gtest.h>

#include "afxwin.h"
#include "intl/xintl.h"
#include "toolbox_state.h"
#include "xml_framework_module.h"
#include "xml_library.h"

namespace {

int RecordsFor(HMODULE module) {
  int count = 0;
  for (CDynLinkLibrary* pDLL = AfxGetModuleState()->m_libraryList; pDLL != nullptr; pDLL = pDLL->m_pNextDLL)
    if (pDLL->m_hModule == module) ++count;
  return count;
}

// Attaches the library again as the given module and, at the end, once more
// as the test program with no hooks, as the other tests expect it.
class FrameworkModule : public ::testing::Test {
 protected:
  // A module other than the program's, so its record cannot be confused
  // with anything the program itself registered.
  const HMODULE library = GetModuleHandleA("gdi32.dll");
  void SetUp() override {
    ASSERT_NE(library, nullptr);
    XMLLibraryProcessDetach();
  }
  void TearDown() override {
    XMLLibraryProcessDetach();
    XMLSetExtensionModuleHooks(nullptr);
    ASSERT_TRUE(XMLLibraryProcessAttach(GetModuleHandleA(nullptr)));
  }
};

TEST_F(FrameworkModule, AttachJoinsTheChainAndDetachLeavesIt) {
  XMLInstallFrameworkModuleHooks();
  ASSERT_TRUE(XMLLibraryProcessAttach(library));
  EXPECT_EQ(RecordsFor(library), 1);
  ASSERT_NE(AfxGetModuleState()->m_libraryList, nullptr);
  EXPECT_EQ(AfxGetModuleState()->m_libraryList->m_hResource, library) << "its resources are searched";
  XMLLibraryProcessDetach();
  EXPECT_EQ(RecordsFor(library), 0);
  // A later load registers the library afresh.
  ASSERT_TRUE(XMLLibraryProcessAttach(library));
  EXPECT_EQ(RecordsFor(library), 1);
}

TEST_F(FrameworkModule, WithoutTheHooksTheChainIsUntouched) {
  CDynLinkLibrary* const before = AfxGetModuleState()->m_libraryList;
  ASSERT_TRUE(XMLLibraryProcessAttach(library));
  EXPECT_EQ(AfxGetModuleState()->m_libraryList, before);
  EXPECT_EQ(RecordsFor(library), 0);
}

TEST(SystemCodeSet, ComesFromTheInternationalLibrary) {
  CHARSETINFO info{};
  ASSERT_TRUE(TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(GetACP())), &info,
                                   TCI_SRCCODEPAGE));
  EXPECT_EQ(gSystemCodeSet, XWinCharSetToCodeSet(static_cast<int16_t>(info.ciCharset)));
}

}  // namespace
