// Resources by type and number, command-line files and the registry reader
// (see xml_resources.h).
#include <cstring>
#include <string>

#include "afxwin.h"
#include "command_line_files.h"
#include "intl/xintl.h"
#include "scrap_formats.h"
#include "xml_resources.h"

namespace {

// Outcome of the latest XWinGetResource call, handed out by XResError. The next call overwrites
// it, so it must be read before another resource is asked for.
XErr gResourceError = 0;
XAppRegStrProc gRegistryReader = nullptr;
// Kept apart from the text so that an empty override still wins over the real command line.
bool gCommandLineOverridden = false;
std::string gCommandLineOverride;

constexpr int16_t kNumberZeroStandsFor = 0x7FFF;

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

HRSRC FindIn(HMODULE module, LPCSTR name, LPCSTR type) {
  // A null module finds nothing here, whereas FindResourceA would take null for the program's own
  // file.
  return module != nullptr ? FindResourceA(module, name, type) : nullptr;
}

// The override comes first, then the text MFC stored, then the process's own command line. Nothing
// is cached, so CountAppFiles and GetAppFiles parse it again on each call.
std::string CommandLineText() {
  if (gCommandLineOverridden) return gCommandLineOverride;
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_lpCmdLine != nullptr) return app->m_lpCmdLine;
  // The process's arguments: the command line after the program's name.
  const char* text = GetCommandLineA();
  // For "C:\My App\a.exe" b.txt the scan ends at the closing quote, steps over it and the blank,
  // and returns b.txt. An unquoted name ends at the first space or tab.
  const bool quoted = *text == '"';
  if (quoted) ++text;
  while (*text != '\0' && (quoted ? *text != '"' : (*text != ' ' && *text != '\t'))) ++text;
  if (quoted && *text == '"') ++text;
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

// Each component of the path replaced by its long name, as far as the
// components can be found; the result stays within 259 characters.
std::string LongPathOf(const std::string& path) {
  size_t position = 0;
  std::string resolved;
  if (path.compare(0, 2, "\\\\") == 0) {
    // A UNC path: server and share stand as they are.
    size_t share = path.find('\\', 2);
    // In \\srv\share\dir the first search stops at 5 and this one at 11, so \\srv\share is copied
    // without being looked up.
    share = share == std::string::npos ? path.size() : path.find('\\', share + 1);
    position = share == std::string::npos ? path.size() : share;
  } else if (path.size() >= 2 && path[1] == ':') {
    position = 2;
  }
  resolved = path.substr(0, position);
  while (position < path.size()) {
    if (path[position] == '\\') {
      resolved += '\\';
      ++position;
      continue;
    }
    size_t end = path.find('\\', position);
    if (end == std::string::npos) end = path.size();
    // cFileName holds a bare name without its folder, so the path is looked up one component at a
    // time, each behind the part already resolved.
    const std::string candidate = resolved + path.substr(position, end - position);
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(candidate.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      resolved += path.substr(position);  // the rest stays as written
      break;
    }
    FindClose(search);
    resolved += found.cFileName;
    position = end;
  }
  if (resolved.size() > 259) resolved.resize(259);
  return resolved;
}

}  // namespace

// Looks in the program's own module, then in the one MFC names. The result is a new handle with a
// copy of the data, which the caller gives back through XReleaseResource.
XHandle XWinGetResource(uint32_t type, int16_t number) {
  const std::string typeName = toolbox::FourCharText(type);
  LPCSTR name = MAKEINTRESOURCEA(number == 0 ? kNumberZeroStandsFor : number);
  HMODULE module = AfxGetInstanceHandle() != nullptr ? AfxGetInstanceHandle() : GetModuleHandleA(nullptr);
  HRSRC resource = FindIn(module, name, typeName.c_str());
  if (resource == nullptr) {
    module = AfxFindResourceHandle(name, typeName.c_str());
    resource = FindIn(module, name, typeName.c_str());
  }
  // The code is set ahead of the steps that can fail, so an early return already carries its
  // reason; 0 is stored once the copy is complete.
  gResourceError = kResourceNotFoundErr;
  if (resource == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return nullptr;
  const DWORD size = SizeofResource(module, resource);
  XHandle handle = _XNewHandle(static_cast<XSize>(size));
  gResourceError = kXMemFullErr;
  if (handle == nullptr) return nullptr;
  std::memcpy(*handle, data, size);
  gResourceError = 0;
  return handle;
}

void XReleaseResource(XHandle handle) { XDisposeHandle(handle); }
XErr XResError() { return gResourceError; }

void XAppFile::SetCommandLineForTesting(const char* text) {
  gCommandLineOverridden = text != nullptr;
  gCommandLineOverride = text != nullptr ? text : "";
}

void XAppFile::CountAppFiles(int16_t* message, int16_t* count) {
  const toolbox::CommandLineFiles files = toolbox::CountCommandLineFiles(CommandLineText(), IsLeadByte);
  *message = files.printRequested ? 1 : 0;
  *count = static_cast<int16_t>(files.count);
}

void XAppFile::GetAppFiles(int16_t index, XNAppFile* file) {
  std::memset(file->fileName, 0, sizeof file->fileName);
  file->zero = 0;
  file->found = 0;
  file->folder[0] = '\0';
  const std::string path = toolbox::CommandLineFile(CommandLineText(), index, IsLeadByte);
  if (path.empty()) return;
  std::string folder = LongPathOf(path);
  const size_t lastBackslash = folder.find_last_of('\\');
  std::string name = lastBackslash == std::string::npos ? folder : folder.substr(lastBackslash + 1);
  folder.resize(lastBackslash == std::string::npos ? 0 : lastBackslash + 1);
  // The length has to fit in the single byte in front of the name.
  if (name.size() > 255) name.resize(255);
  file->fileName[0] = static_cast<unsigned char>(name.size());
  std::memcpy(file->fileName + 1, name.data(), name.size());
  XMapText(file->fileName + 1, file->fileName[0], kXMapWinToMac, -1);
  std::strncpy(file->folder, folder.c_str(), sizeof file->folder - 1);
  file->folder[sizeof file->folder - 1] = '\0';
  file->found = 1;
}

// Nothing to clear, because the files are parsed from the command line whenever they are asked
// for.
void XAppFile::ClrAppFiles(int16_t) {}

void XMLRegistry::SetAppRegStrCBProc(XAppRegStrProc reader) { gRegistryReader = reader; }

void XMLRegistry::StripFileName(char* path) {
  std::string text = path;
  toolbox::StripFileNameOf(&text, IsLeadByte);
  // Only a terminator is written, which relies on the stripped text being the unchanged front of
  // the path.
  path[text.size()] = '\0';
}

int XMLRegistry::ReadAppRegString(const char* key, const char* valueName, const char* defaultValue, char* buffer,
                                  int bufferSize) {
  if (gRegistryReader != nullptr) return gRegistryReader(key, valueName, defaultValue, buffer, bufferSize);
  if (bufferSize <= 0) return 0;
  if (defaultValue == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator, which strncpy omits when it cuts: a buffer of 8 takes 7
  // characters, and 7 is returned.
  std::strncpy(buffer, defaultValue, static_cast<size_t>(bufferSize) - 1);
  buffer[bufferSize - 1] = '\0';
  return static_cast<int>(std::strlen(buffer));
}
