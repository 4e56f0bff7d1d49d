// Where the launcher finds system tools: the Windows folder, then the
// system folder, each as the system reports it.
#include "commands.h"

namespace launcher {
namespace {

void AddFolder(std::vector<std::string>& folders, UINT (WINAPI* locate)(LPSTR, UINT)) {
  char path[MAX_PATH] = "";
  const UINT length = locate(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  std::string folder(path, length);
  if (folder.back() != '\\') folder += '\\';
  folders.push_back(folder);
}

}  // namespace

std::vector<std::string> SystemToolFolders() {
  std::vector<std::string> folders;
  AddFolder(folders, GetWindowsDirectoryA);
  AddFolder(folders, GetSystemDirectoryA);
  return folders;
}

}  // namespace launcher
