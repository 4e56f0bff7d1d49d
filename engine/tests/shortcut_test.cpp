// Windows shortcuts: opening a name that does not exist while a shortcut of
// that name exists opens the shortcut's target; a shortcut to a folder is
// refused when folders are not allowed. (Windows build only.)
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_test_folder.h"
#include "os/os_file_layer.h"

namespace tabulo::engine {
namespace {

using testing::ScratchFolder;

// Writes real .lnk files through the shell's COM objects and checks how the file layer follows
// them. The helper sets the target on an IShellLinkA, asks that object for IPersistFile to save
// it, and returns true only if the save succeeds; both interfaces are released before
// CoUninitialize. Each test asserts on the helper first, so a later failure does not come from a
// link that was not written.
bool MakeShortcut(const std::string& link, const std::string& target) {
  CoInitialize(nullptr);
  IShellLinkA* shellLink = nullptr;
  bool saved = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&shellLink)))) {
    shellLink->SetPath(target.c_str());
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      wchar_t wide[MAX_PATH];
      MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
      saved = SUCCEEDED(persist->Save(wide, TRUE));
      persist->Release();
    }
    shellLink->Release();
  }
  CoUninitialize();
  return saved;
}

TEST(Shortcuts, AMissingNameOpensItsShortcutsTarget) {
  ScratchFolder folder;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before OSOpen reaches it.
  std::ofstream(folder.PathOf("target.TQ5"), std::ios::binary) << "contents";
  ASSERT_TRUE(MakeShortcut(folder.PathOf("alias.lnk"), folder.PathOf("target.TQ5")));
  QVFS spec = folder.Spec("alias.TQ5");  // missing; "alias.lnk" exists
  OSHandle handle = nullptr;
  ASSERT_EQ(OSOpen(&spec, &handle, 1), kEngineNoErr);
  char buffer[8] = {};
  uint32_t count = 8;
  EXPECT_EQ(OSRead(handle, buffer, &count, 0), kEngineNoErr);
  // The 8 bytes fill the buffer and leave no terminator, hence the explicit length.
  EXPECT_EQ(std::string(buffer, 8), "contents");
  EXPECT_EQ(OSClose(handle), kEngineNoErr);
  // OSOpen rewrites the caller's spec: it went in as alias.TQ5 and now names the file really
  // opened.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name), spec.nameLength), "target.TQ5");
}

TEST(Shortcuts, AShortcutToAFolderIsRefused) {
  ScratchFolder folder;
  std::filesystem::create_directories(folder.PathOf("inner"));
  ASSERT_TRUE(MakeShortcut(folder.PathOf("dir.lnk"), folder.PathOf("inner")));
  char out[260];
  EXPECT_FALSE(Resolve95Shortcut(nullptr, folder.PathOf("dir.lnk").c_str(), out, false));
  // Accepting the same link here shows that the refusal above comes from the flag and not from an
  // unreadable link.
  EXPECT_TRUE(Resolve95Shortcut(nullptr, folder.PathOf("dir.lnk").c_str(), out, true));
  QVFS spec = folder.Spec("dir.TQ5");
  OSHandle handle = nullptr;
  EXPECT_EQ(OSOpen(&spec, &handle, 1), kErrFileNotFound);
}

}  // namespace
}  // namespace tabulo::engine
