// Files a document refers to through its stored file references, on the
// running system: references built from the drives and folders, resolved
// back after files have moved, the referenced file found among the windows
// or opened, and, when it is missing, located by the user in the open
// dialog, after which the stored reference names the new place.
#include "referenced_files_wiring.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "catalog/catalog.h"
#include "document_windows.h"
#include "event_log.h"
#include "file_refs.h"
#include "full_screen_wiring.h"
#include "hosted_files_wiring.h"
#include "hosts_dialog.h"
#include "open_document.h"
#include "open_save_dialogs.h"
#include "reference_network.h"
#include "step_files.h"
#include "referenced_files.h"
#include "referenced_open_nesting.h"
#include "subsystem_seams.h"
#include "windows_volumes.h"

namespace tabulo::app {
namespace {

using documents::WindowsVolumes;

constexpr uint32_t kLocatePrompt = 1517;
constexpr uint8_t kLocateOptions = 0x84;

documents::ReferencedOpenNesting gNesting;
// The files being opened for a referring document: while one's open waits
// on a dialog (a password, the locate dialog), a repaint asking for the
// same file does not open it a second time.
std::vector<std::string> gOpening;

bool BeingOpened(const std::string& name) {
  for (const std::string& each : gOpening)
    if (_stricmp(each.c_str(), name.c_str()) == 0) return true;
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The referring document as resolution sees it: its file's full path (none
// for a guest document, which has no local place), whether this copy offers
// it to guests, and the copy hosting it when it is a guest document.
struct Referring {
  explicit Referring(core::DocRecord* document) {
    from.document = document;
    shell::DocRecord* record = WindowOfDocument(document);
    if (record == nullptr) return;
    if (HostOfGuestDocument(*record, &host)) {
      from.host = &host;
    } else {
      from.path = PathOfDocWindow(*record);
      from.shared = FileOfferedToGuests(*record);
    }
  }
  Referring(const Referring&) = delete;
  Referring& operator=(const Referring&) = delete;
  documents::ReferringFile from;
  documents::RemoteFile host;
};

// The network as the running program answers it: the loaded transport while
// the network runs, and the documents open in windows.
// Without `askNodes` only the open documents answer (a lookup that never
// opens a file does not wait on the network).
documents::TransportReferenceNetwork ProgramNetwork(bool askNodes = true) {
  return documents::TransportReferenceNetwork(RunningHostTransport(), OwnNetworkZone(), OpenFileViews,
                                              RecordedHostOfFile, askNodes);
}

// Where a reference's file was found: a local path or a file another copy
// hosts.
struct FoundPlace {
  std::string path;
  bool remote = false;
  documents::RemoteFile hosted;
};

// The window holding the place's file; null when none does.
shell::DocRecord* OpenWindowOfPlace(const FoundPlace& place) {
  if (!place.remote) return WindowOpenOnPath(place.path);
  for (core::DocRecord* document : ProgramDocumentFiles().openDocuments()) {
    shell::DocRecord* record = WindowOfDocument(document);
    documents::RemoteFile held;
    if (record != nullptr && HostOfGuestDocument(*record, &held) && documents::SameRemoteFile(held, place.hosted))
      return record;
  }
  return nullptr;
}

hosts::ReferencedFiles* RememberedOf(core::DocRecord* document, bool create) {
  shell::DocRecord* record = WindowOfDocument(document);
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
  *path = PathOfDocWindow(*static_cast<shell::DocRecord*>(found));
  return documents::Remembered::kOpened;
}

// The best place of a reference's file: resolved, or the name beside the
// referring file when the reference cannot be read. False when the file
// failed before and is not to be asked for again.
bool ResolvedPlace(core::DocRecord* document, const uint8_t* reference, const std::string& name, FoundPlace* place,
                   bool askNodes) {
  WindowsVolumes volumes;
  documents::ResolvedFileRef resolved;
  const Referring referring(document);
  documents::TransportReferenceNetwork network = ProgramNetwork(askNodes);
  const bool any = documents::ResolveFileRef(
      referring.from, core::kCatalogFileReferences, reference, volumes, false,
      [document](const std::string& remembered, std::string* at) { return Remembered(document, remembered, at); },
      &resolved, &network);
  if (!any && resolved.result == documents::kPathFileNotFound && resolved.folder.empty() && !resolved.name.empty())
    return false;
  place->remote = any && resolved.remote;
  if (place->remote) place->hosted = resolved.hosted;
  place->path = any ? resolved.path() : FolderOf(referring.from.path) + name;
  return true;
}

// The stored reference names the located file now, when the referring
// document is local and may be written.
void RewriteReference(core::DocRecord* document, const uint8_t* reference, const std::string& path) {
  shell::DocRecord* record = WindowOfDocument(document);
  documents::RemoteFile host;
  if (record == nullptr || record->openState.readOnly || HostOfGuestDocument(*record, &host) || reference == nullptr ||
      reference[0] == 0)
    return;
  WindowsVolumes volumes;
  std::string folder = FolderOf(path);
  const Referring referring(document);
  documents::TransportReferenceNetwork network = ProgramNetwork();
  if (documents::UpdateFileRef(referring.from, &folder, NameOfPath(path), volumes, reference, &network))
    LogEvent("reference-updated %s", path.c_str());
}

}  // namespace

bool StoreProgramFileReference(core::DocRecord* document, const std::string& file, uint8_t* key) {
  // A bare name is the file of that name open in a window, else beside the
  // referring file. A guest document's file is named by its name and zone.
  std::string path = file;
  const Referring referring(document);
  if (file.find_first_of("\\/:") == std::string::npos) {
    shell::DocRecord* open = OpenWindowNamed(file);
    documents::RemoteFile hosted;
    if (open != nullptr && HostOfGuestDocument(*open, &hosted)) {
      const bool stored = documents::StoreRemoteFileRef(document, hosted, key);
      LogEvent("reference-stored %s zone %s %d", hosted.fileName.c_str(), hosted.zoneName.c_str(), stored ? 1 : 0);
      return stored;
    }
    path = open != nullptr ? PathOfDocWindow(*open) : FolderOf(referring.from.path) + file;
  }
  WindowsVolumes volumes;
  std::string folder = FolderOf(path);
  documents::TransportReferenceNetwork network = ProgramNetwork();
  return documents::StoreFileRef(referring.from, &folder, NameOfPath(path), volumes, key, &network);
}

bool StoredReferencePath(core::DocRecord* document, int16_t kind, const uint8_t* reference, std::string* path) {
  WindowsVolumes volumes;
  documents::ResolvedFileRef resolved;
  const Referring referring(document);
  const bool any = documents::ResolveFileRef(
      referring.from, kind, reference, volumes, false,
      [document](const std::string& remembered, std::string* at) { return Remembered(document, remembered, at); },
      &resolved);
  if (!any || resolved.result != 0) return false;
  *path = resolved.path();
  return true;
}

bool LocalPathOfStepFile(bool forCopy, std::string* path) {
  const shell::ScriptErrorState& script = ScriptErrors();
  core::DocRecord* document = script.runningDocument;
  if (shell::StepFileReference(script) == nullptr) return false;
  WindowsVolumes volumes;
  const Referring referring(document);
  // The files the document opened for its references tell where a damaged
  // file is; a copy is made where its reference leads, whatever is open.
  documents::RememberedLookup remembered;
  if (!forCopy)
    remembered = [document](const std::string& name, std::string* at) { return Remembered(document, name, at); };
  const bool found = documents::StepFilePath(
      referring.from, script, forCopy ? documents::StepFileUse::kCopy : documents::StepFileUse::kDamagedFile, volumes,
      remembered, path);
  LogEvent("step-file %s %s", forCopy ? "copy" : "damaged", found ? path->c_str() : "-");
  return found;
}

bool HostOfReferencedFile(core::DocRecord* document, const uint8_t* reference, std::string* host) {
  FoundPlace place;
  if (!ResolvedPlace(document, reference, std::string(), &place, true) || !place.remote) return false;
  *host = place.hosted.nodeName;
  return !host->empty();
}

core::DocRecord* FindReferencedWindow(core::DocRecord* document, const uint8_t* reference, const std::string& name) {
  FoundPlace place;
  if (!ResolvedPlace(document, reference, name, &place, false)) return nullptr;
  shell::DocRecord* open = OpenWindowOfPlace(place);
  return open != nullptr ? &open->core : nullptr;
}

core::DocRecord* FindOrOpenRelatedFile(core::DocRecord* document, const uint8_t* reference, const std::string& name) {
  return BackgroundOpenOfReference(document, reference, name,
                                    documents::kOptionNameMissingFile | documents::kOptionRemember, false);
}

core::DocRecord* BackgroundOpenOfReference(core::DocRecord* document, const uint8_t* reference,
                                            const std::string& name, uint8_t options, bool forgetFirst) {
  if (hosts::ReferencedFiles* list = forgetFirst ? RememberedOf(document, false) : nullptr)
    list->ForgetReferencedFile(PascalOf(name).data(), true);
  FoundPlace place;
  if (!ResolvedPlace(document, reference, name, &place, false)) return nullptr;
  if (shell::DocRecord* open = OpenWindowOfPlace(place)) return &open->core;
  // While windows close, a repaint that asks for a file just closed must not
  // open it again; nor one that asks for a file whose open is under way.
  if (DocumentWindowsClosing() || BeingOpened(name)) return nullptr;
  if (InFullScreen()) options |= documents::kOptionSkipFullScreen;
  shell::DocRecord* opened = OpenReferencedFile(document, reference, name, options, documents::kOpenInBackground);
  return opened != nullptr ? &opened->core : nullptr;
}

shell::DocRecord* OpenReferencedFile(core::DocRecord* from, const uint8_t* reference, const std::string& name,
                                     uint8_t options, uint8_t mode) {
  FoundPlace place;
  if (!ResolvedPlace(from, reference, name, &place, true)) return nullptr;
  if (shell::DocRecord* open = OpenWindowOfPlace(place)) return open;
  if (place.remote)
    LogEvent("reference-hosted %s %s %s", place.hosted.fileName.c_str(), place.hosted.nodeName.c_str(),
             place.hosted.zoneName.c_str());
  const std::vector<uint8_t> asked = PascalOf(name);
  documents::NestedOpenRefusal refusal;
  refusal.rememberNotFound = [&](const std::string&) {
    if (hosts::ReferencedFiles* list = RememberedOf(from, true)) list->RememberReferencedFile(nullptr, asked.data());
  };
  refusal.alert = [](int16_t code, const std::string& file) {
    LogEvent("referenced-open-refused %s nested %d", file.c_str(), documents::kReferencedOpenNestingLimit);
    Alerts().SetAlertParamTexts(file);
    ShowErrorAlert(code);
  };
  if (!gNesting.Enter(name, (options & documents::kOptionRemember) != 0, refusal)) return nullptr;
  gOpening.push_back(name);
  // The open itself is told whether the file is known to be a database,
  // whether to skip the full-screen check, and that a silent open shows no
  // alert for a missing file.
  const uint8_t passedOn =
      options & (documents::kOptionKnownDatabase | documents::kOptionSkipFullScreen | documents::kOptionSilent);
  shell::DocRecord* front = WindowOfDocument(from);
  int16_t result = 0;
  // A file another copy hosts is opened as a guest of that copy.
  shell::DocRecord* opened = place.remote ? OpenRemoteDocumentFile(place.hosted, std::string(), &result, mode, passedOn)
                                          : OpenDocumentWindow(place.path, &result, std::string(), mode, passedOn);
  bool located = false;
  if (opened == nullptr && !(options & documents::kOptionSilent) && result != documents::kOpenCancelled &&
      result != documents::kOpenTooManyFiles) {
    // Asked for again until a file opens or the user gives up.
    for (;;) {
      std::string chosen, type = "QVPR";
      bool newFile = false;
      const uint32_t prompt = (options & documents::kOptionNameMissingFile) ? kLocatePrompt : 0;
      if (!ChooseFileToOpen(&chosen, &type, &newFile, kLocateOptions, prompt, name) || chosen.empty()) break;
      if ((opened = WindowOpenOnPath(chosen)) == nullptr)
        opened = OpenDocumentWindow(chosen, &result, std::string(), mode, passedOn);
      if (opened != nullptr) {
        located = true;
        break;
      }
      if (result == documents::kOpenCancelled) break;
    }
  }
  gOpening.pop_back();
  gNesting.Leave();
  if (opened != nullptr) LogEvent("referenced-file-opened %s", NameOfPath(PathOfDocWindow(*opened)).c_str());
  else LogEvent("referenced-file-not-opened %s options 0x%02X", name.c_str(), unsigned(options));
  if (options & documents::kOptionRemember) {
    hosts::ReferencedFiles* list = RememberedOf(from, true);
    if (list != nullptr && opened == nullptr) list->RememberReferencedFile(nullptr, asked.data());
    else if (list != nullptr && located) list->RememberReferencedFile(opened, asked.data());
  }
  if (located) RewriteReference(from, reference, PathOfDocWindow(*opened));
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
  const std::vector<uint8_t> name = PascalOf(NameOfPath(PathOfDocWindow(closing)));
  for (core::DocRecord* document : ProgramDocumentFiles().openDocuments()) {
    hosts::ReferencedFiles* list = RememberedOf(document, false);
    void* found = nullptr;
    while (list != nullptr && list->FindReferencedFile(name.data(), &found) && found == &closing)
      list->ForgetReferencedFile(name.data(), true);
  }
}

}  // namespace tabulo::app
