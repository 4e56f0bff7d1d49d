// Files of the Web folder (the "Web" folder beside the host program): the
// full path of a name from a URL or request, shortcuts (".lnk" files) that
// stand in for missing files and folders along it, and opening such a file.
// A shortcut is followed only to a target inside the Web folder, except the
// Web folder's own shortcut beside the program, whose target then counts as
// the Web folder.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "qd_types.h"
#include "web_file_cache.h"

namespace tabulo::web {

// The Web folder's name ("Web"), and its path (beside the program).
std::string GetWebFolderName();
std::string WebFolderPath();

// The path of `name` below the Web folder (with the request folder `base`,
// or none), shortcuts along it followed; empty when it cannot be built or a
// component is neither there nor a shortcut to a place inside the folder.
std::string MakeWebPath(const std::string& name, const std::string& base);

// The resolved form of `path`, component by component; `webFolder` is the
// Web folder's own path (targets must lie inside it). `resolvedWebFolder`,
// when given, gets the Web folder's path after its own shortcut.
bool ResolveShortcutsInPath(const std::string& path, const std::string& webFolder, std::string* resolved,
                            std::string* resolvedWebFolder = nullptr);
// The target of a shortcut file (IShellLinkA); false when any step fails.
bool ResolveShortcut(const std::string& shortcut, std::string* target);

// 0 with `file` open for reading (shared for reading, sequential), or -1: an
// empty name, a name or request folder that is not a plain name (a NUL or
// control byte, ':', a component ending in '.' or a blank, a device name),
// or no such file, or a file that, every link of the file system followed,
// lies outside the Web folder. `opened`, when given, gets the final path of
// the file opened, shortcuts and links followed: what it is (a database
// file?) is judged by that name.
int16_t OpenWebFile(const std::string& name, HANDLE* file, const std::string& base, std::string* opened = nullptr);

// A Web folder file opened by `OpenWebFileCached`: its whole bytes when it
// is small enough to keep in the cache, else the file open for reading
// (the caller closes it); its final path and stamp either way.
struct WebFileRead {
  std::shared_ptr<const std::string> bytes;
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string opened;
  FileStamp stamp;
};
// As `OpenWebFile`, with the same names refused and the same checks of the
// file opened, through `cache`: a kept file whose stamp has not changed is
// not opened again. 0 or -1.
int16_t OpenWebFileCached(WebFileCache& cache, const std::string& name, const std::string& base, WebFileRead* read);

// The text of a fragment file of the Web folder for an XML reply (its name
// relative to the folder); false when it cannot be opened or read, or when
// it is a database file, also one reached through a shortcut.
bool ReadWebFragment(const std::string& relativePath, std::string& text);

// The file's last write time (a Windows file time); 0 when it cannot be read.
uint64_t GetFileWriteTime(HANDLE file);

// -1, 0 or 1 as the first text sorts before, with or after the second in the
// system's language, letter case ignored; -2 when they cannot be compared.
int CompareTextNoCase(const char* text1, const char* text2, int length1, int length2);

// Moves a rectangle down by `vertical` and right by `horizontal`.
void OffsetXNRect(XNRect& rect, int16_t vertical, int16_t horizontal);

}  // namespace tabulo::web
