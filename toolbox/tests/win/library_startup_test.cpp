// Library start-up: platform flags (Wine reports the NT family; the other
// families are reached through an injected version query), the Win32s
// shared-instance branch, the resource instance and the palette holder.
#include <gtest/gtest.h>

#include "toolbox_state.h"
#include "xml_library.h"

namespace {

// The version that FakeVersion reports; ReattachAs sets both values before it attaches the
// library.
DWORD gPlatform = 0;
DWORD gMajor = 0;
bool FakeVersion(DWORD* platformId, DWORD* majorVersion) {
  *platformId = gPlatform;
  *majorVersion = gMajor;
  return true;
}

// Copies the flags and the resource instance when it is made and puts them back when it goes out
// of scope, also when a failed ASSERT leaves the test early. It has to be declared before the
// first change.
struct SavedFlags {
  unsigned char win32s = gIsWin32s, nt = gIsWinNT, win95 = gIsWin95Family, shell = gHasNewShell,
                shared = gSharedInstance;
  HINSTANCE resource = GetXMacLibResourceInstance();
  ~SavedFlags() {
    gIsWin32s = win32s;
    gIsWinNT = nt;
    gIsWin95Family = win95;
    gHasNewShell = shell;
    gSharedInstance = shared;
    // Written straight into the state, because SetXMacLibResourceInstance refuses in a shared
    // instance.
    toolbox::State().resourceInstance = resource;
  }
};

TEST(LibraryStartup, WineReportsTheNTFamily) {
  EXPECT_EQ(gIsWinNT, 1);
  EXPECT_EQ(gIsWin32s, 0);
  EXPECT_EQ(gIsWin95Family, 0);
  EXPECT_EQ(gHasNewShell, 1);
  EXPECT_EQ(gSharedInstance, 0);
  // The library registers a global atom at attach; the name read back below shows that it is the
  // right one.
  EXPECT_NE(toolbox::State().portAtom, 0);
  char name[16] = {0};
  GlobalGetAtomNameA(toolbox::State().portAtom, name, sizeof name);
  EXPECT_STREQ(name, "thePort");
}

// Detaches the running library and attaches it again under another family.
void ReattachAs(DWORD platform, DWORD major) {
  XMLLibraryProcessDetach();
  // Cleared first, so that a flag found set afterwards was set by this attach and not left from
  // the one before.
  gIsWin32s = gIsWinNT = gIsWin95Family = gHasNewShell = 0;
  gPlatform = platform;
  gMajor = major;
  toolbox::SetVersionQuery(FakeVersion);
  ASSERT_TRUE(XMLLibraryProcessAttach(GetModuleHandleA(nullptr)));
  // The fake version is needed just during the attach.
  toolbox::SetVersionQuery(nullptr);
}

TEST(LibraryStartup, OtherFamiliesThroughInjectedVersions) {
  SavedFlags saved;
  const struct {
    DWORD platform, major;
    unsigned char win32s, nt, win95, shell;
  } cases[] = {{2, 3, 0, 1, 0, 0}, {2, 4, 0, 1, 0, 1}, {1, 4, 0, 0, 1, 1}, {0, 3, 1, 0, 0, 0}};
  // Platform 2 is NT, 1 is the Windows 95 family and 0 is Win32s. The new shell comes with major
  // version 4, so NT 3 is expected without it.
  for (const auto& c : cases) {
    ReattachAs(c.platform, c.major);
    EXPECT_EQ(gIsWin32s, c.win32s) << c.platform << "." << c.major;
    EXPECT_EQ(gIsWinNT, c.nt) << c.platform << "." << c.major;
    EXPECT_EQ(gIsWin95Family, c.win95) << c.platform << "." << c.major;
    EXPECT_EQ(gHasNewShell, c.shell) << c.platform << "." << c.major;
    EXPECT_EQ(gSharedInstance, 0);
  }
  ReattachAs(2, 10);  // back to what Wine reports
}

TEST(LibraryStartup, SecondWin32sProcessIsSharedAndRefusesResources) {
  SavedFlags saved;
  const ATOM atom = toolbox::State().portAtom;
  gIsWin32s = 1;  // a first process attached under Win32s
  // There is no detach before this attach: with the Win32s flag already set, the library takes
  // itself for a second process sharing the first one's data.
  ASSERT_TRUE(XMLLibraryProcessAttach(GetModuleHandleA(nullptr)));
  EXPECT_EQ(gSharedInstance, 1);
  EXPECT_EQ(toolbox::State().portAtom, atom) << "no second atom";
  EXPECT_EQ(SetXMacLibResourceInstance(GetModuleHandleA(nullptr)), 0);
  XMLLibraryProcessDetach();  // a shared process deletes nothing
  char name[16] = {0};
  // The name can still be read, so the detach has left the first process's atom in place.
  EXPECT_GT(GlobalGetAtomNameA(atom, name, sizeof name), 0u);
}

TEST(LibraryStartup, ResourceInstanceIsAcceptedOnNT) {
  SavedFlags saved;
  HINSTANCE module = GetModuleHandleA(nullptr);
  EXPECT_EQ(SetXMacLibResourceInstance(module), 1);
  EXPECT_EQ(GetXMacLibResourceInstance(), module);
}

int gInitialiseCalls = 0;
// Counts its calls, so the test can tell a refusal by this hook from a load that failed before
// reaching it.
BOOL RefuseInitialise(HINSTANCE) {
  ++gInitialiseCalls;
  return FALSE;
}

TEST(LibraryStartup, ExtensionModuleFailureRefusesTheLoad) {
  SavedFlags saved;
  // The library is already attached when a test starts, so it must be detached before a fresh load
  // can be tried.
  XMLLibraryProcessDetach();
  const XMLExtensionModuleHooks hooks{RefuseInitialise, nullptr};
  XMLSetExtensionModuleHooks(&hooks);
  EXPECT_FALSE(XMLLibraryProcessAttach(GetModuleHandleA(nullptr)));
  EXPECT_EQ(gInitialiseCalls, 1);
  // The hooks are a local variable, so they are taken out before the function ends. The library is
  // then attached again for the tests that follow.
  XMLSetExtensionModuleHooks(nullptr);
  ASSERT_TRUE(XMLLibraryProcessAttach(GetModuleHandleA(nullptr)));
}

TEST(LibraryStartup, PaletteHolderIsMadeOnceAndFreedWithItsObject) {
  XMLPaletteHolder* holder = XMLGetPaletteHolder();
  EXPECT_EQ(XMLGetPaletteHolder(), holder);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // The holder takes over the brush, so the test does not delete it itself.
  holder->object = brush;
  XMLDestroyPaletteHolder();
  // GetObjectType returns 0 for a handle that no longer names an object.
  EXPECT_EQ(GetObjectType(brush), 0u) << "the held object was deleted";
}

TEST(LibraryStartup, CompatibilityCallsChangeNothing) {
  char byte = 'x';
  char* pointer = &byte;
  // The call gets a pointer to a pointer, the shape of a handle, and must leave the byte behind it
  // as it was.
  XDetachResource(&pointer);
  XNDialog::ResetAlertStage();
  EXPECT_EQ(byte, 'x');
}

}  // namespace
