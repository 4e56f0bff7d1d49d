// Files a document refers to through its stored file references, on the
// running system: references built from the drives and folders, resolved
// back after files have moved, the referenced file found among the windows
// or opened, and, when it is missing, located by the user in the open
// dialog, after which the stored reference names the new place.
#include <windows.h>

#include <cstring>
#include <memory>

#include "alert_wiring.h"
#include "catalog/catalog.h"
#include "event_log.h"
#include "file_refs.h"
#include "full_screen_wiring.h"
#include "open_document.h"
#include "open_save_dialogs.h"
#include "referenced_files.h"
#include "subsystem_seams.h"
#include "windows_volumes.h"

namespace tabulo::app {
namespace {

using documents::WindowsVolumes;

constexpr int kNestingLimit = 3;
constexpr int16_t kNestedTooDeepAlert = 815;
constexpr uint32_t kLocatePrompt = 1517;
constexpr uint8_t kLocateOptions = 0x84;

int gNestedOpens = 0;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

documents::ReferringFile ReferringOf(core::DocRecord* document) {
  shell::DocRecord* record = DocumentWindowOf(document);
  return documents::ReferringFile{document, record != nullptr ? DocumentFilePath(*record) : std::string()};
}

hosts::ReferencedFiles* RememberedOf(core::DocRecord* document, bool create) {
  shell::DocRecord* record = DocumentWindowOf(document);
  if (record == nullptr) return nullptr;
  if (record->referencedFiles == nullptr && create) record->referencedFiles = new hosts::ReferencedFiles;
  return static_cast<hosts::ReferencedFiles*>(record->referencedFiles);
}

// Names are kept as Pascal strings.
std::vector<uint8_t> PascalOf(const std::string& name) {
  std::vector<uint8_t> text(1 + (name.size() > 255 ? 255 : name.size()));
  text[0] = uint8_t(text.size() - 1);
  std::memcpy(text.data() + 1, name.data(), text.size() - 1);
  return text;
}

// What the referring document remembers of a name: the window of the
// document opened for it, or a failure.
documents::Remembered Remembered(core::DocRecord* document, const std::string& name, std::string* path) {
  hosts::ReferencedFiles* list = RememberedOf(document, false);
  void* found = nullptr;
  if (list == nullptr || !list->FindReferencedFile(PascalOf(name).data(), &found)) return documents::Remembered::kNothing;
  if (found == nullptr) return documents::Remembered::kFailed;
  *path = DocumentFilePath(*static_cast<shell::DocRecord*>(found));
  return documents::Remembered::kOpened;
}

// The best place of a reference's file: resolved, or the name beside the
// referring file when the reference cannot be read. False when the file
// failed before and is not to be asked for again.
bool ResolvedPath(core::DocRecord* document, const uint8_t* reference, const std::string& name, std::string* path) {
  WindowsVolumes volumes;
  documents::ResolvedFileRef resolved;
  const documents::ReferringFile from = ReferringOf(document);
  const bool any = documents::ResolveFileRef(
      from, core::kCatalogFileReferences, reference, volumes, false,
      [document](const std::string& remembered, std::string* at) { return Remembered(document, remembered, at); },
      &resolved);
  if (!any && resolved.result == documents::kPathFileNotFound && resolved.folder.empty() && !resolved.name.empty())
    return false;
  *path = any ? resolved.path() : FolderOf(from.path) + name;
  return true;
}

// The stored reference names the located file now, when the referring
// document may be written.
void RewriteReference(core::DocRecord* document, const uint8_t* reference, const std::string& path) {
  shell::DocRecord* record = DocumentWindowOf(document);
  if (record == nullptr || record->openState.readOnly || reference == nullptr || reference[0] == 0) return;
  WindowsVolumes volumes;
  std::string folder = FolderOf(path);
  if (documents::UpdateFileRef(ReferringOf(document), &folder, NameOfPath(path), volumes, reference))
    LogEvent("reference-updated %s", path.c_str());
}

}  // namespace

bool StoreProgramFileReference(core::DocRecord* document, const std::string& file, uint8_t* key) {
  // A bare name is the file of that name open in a window, else beside the
  // referring file.
  std::string path = file;
  if (file.find_first_of("\\/:") == std::string::npos) {
    shell::DocRecord* open = OpenWindowNamed(file);
    path = open != nullptr ? DocumentFilePath(*open) : FolderOf(ReferringOf(document).path) + file;
  }
  WindowsVolumes volumes;
  std::string folder = FolderOf(path);
  return documents::StoreFileRef(ReferringOf(document), &folder, NameOfPath(path), volumes, key);
}

bool ResolveStoredReferencePath(core::DocRecord* document, int16_t kind, const uint8_t* reference, std::string* path) {
  WindowsVolumes volumes;
  documents::ResolvedFileRef resolved;
  const bool any = documents::ResolveFileRef(
      ReferringOf(document), kind, reference, volumes, false,
      [document](const std::string& remembered, std::string* at) { return Remembered(document, remembered, at); },
      &resolved);
  if (!any || resolved.result != 0) return false;
  *path = resolved.path();
  return true;
}

core::DocRecord* FindReferencedWindow(core::DocRecord* document, const uint8_t* reference, const std::string& name) {
  std::string path;
  if (!ResolvedPath(document, reference, name, &path)) return nullptr;
  shell::DocRecord* open = OpenWindowOfPath(path);
  return open != nullptr ? &open->core : nullptr;
}

core::DocRecord* FindOrOpenRelatedFile(core::DocRecord* document, const uint8_t* reference, const std::string& name) {
  std::string path;
  if (!ResolvedPath(document, reference, name, &path)) return nullptr;
  if (shell::DocRecord* open = OpenWindowOfPath(path)) return &open->core;
  // While windows close, a repaint that asks for a file just closed must not
  // open it again.
  if (DocumentWindowsClosing()) return nullptr;
  uint8_t options = documents::kOptionNameMissingFile | documents::kOptionRemember;
  if (InFullScreen()) options |= documents::kOptionSkipFullScreen;
  shell::DocRecord* opened = OpenReferencedFile(document, reference, name, options, documents::kOpenInBackground);
  return opened != nullptr ? &opened->core : nullptr;
}

shell::DocRecord* OpenReferencedFile(core::DocRecord* from, const uint8_t* reference, const std::string& name,
                                     uint8_t options, uint8_t mode) {
  std::string path;
  if (!ResolvedPath(from, reference, name, &path)) return nullptr;
  if (shell::DocRecord* open = OpenWindowOfPath(path)) return open;
  const std::vector<uint8_t> asked = PascalOf(name);
  if (gNestedOpens >= kNestingLimit) {
    if ((options & documents::kOptionRemember) && RememberedOf(from, true))
      RememberedOf(from, true)->RememberReferencedFile(nullptr, asked.data());
    Alerts().SetAlertParamTexts(name);
    ShowErrorAlert(kNestedTooDeepAlert);
    return nullptr;
  }
  ++gNestedOpens;
  // The open itself is told whether the file is known to be a database and
  // whether to skip the full-screen check.
  const uint8_t passedOn = options & (documents::kOptionKnownDatabase | documents::kOptionSkipFullScreen);
  shell::DocRecord* front = DocumentWindowOf(from);
  int16_t result = 0;
  shell::DocRecord* opened = OpenDocumentFile(path, &result, std::string(), mode, passedOn);
  bool located = false;
  if (opened == nullptr && !(options & documents::kOptionSilent) && result != documents::kOpenCancelled &&
      result != documents::kOpenTooManyFiles) {
    // Asked for again until a file opens or the user gives up.
    for (;;) {
      std::string chosen, type = "QVPR";
      bool newFile = false;
      const uint32_t prompt = (options & documents::kOptionNameMissingFile) ? kLocatePrompt : 0;
      if (!ChooseFileToOpen(&chosen, &type, &newFile, kLocateOptions, prompt, name) || chosen.empty()) break;
      if ((opened = OpenWindowOfPath(chosen)) == nullptr)
        opened = OpenDocumentFile(chosen, &result, std::string(), mode, passedOn);
      if (opened != nullptr) {
        located = true;
        break;
      }
      if (result == documents::kOpenCancelled) break;
    }
  }
  --gNestedOpens;
  if (opened != nullptr) LogEvent("referenced-file-opened %s", NameOfPath(DocumentFilePath(*opened)).c_str());
  if (options & documents::kOptionRemember) {
    hosts::ReferencedFiles* list = RememberedOf(from, true);
    if (list != nullptr && opened == nullptr) list->RememberReferencedFile(nullptr, asked.data());
    else if (list != nullptr && located) list->RememberReferencedFile(opened, asked.data());
  }
  if (located) RewriteReference(from, reference, DocumentFilePath(*opened));
  // The window of the file that refers stays in front (a file opened in the
  // background never took the activation).
  if (opened != nullptr && mode == documents::kOpenOrdinary && front != nullptr && front->window != nullptr)
    ::BringWindowToTop(static_cast<HWND>(front->window));
  return opened;
}

void ForgetReferencedFiles(shell::DocRecord& closing) {
  delete static_cast<hosts::ReferencedFiles*>(closing.referencedFiles);
  closing.referencedFiles = nullptr;
  // Other documents' entries for this one go with it.
  const std::vector<uint8_t> name = PascalOf(NameOfPath(DocumentFilePath(closing)));
  for (core::DocRecord* document : ProgramDocumentFiles().openDocuments()) {
    hosts::ReferencedFiles* list = RememberedOf(document, false);
    void* found = nullptr;
    while (list != nullptr && list->FindReferencedFile(name.data(), &found) && found == &closing)
      list->ForgetReferencedFile(name.data(), true);
  }
}

}  // namespace tabulo::app
