// The plug-in host in the program; see plugin_wiring.h. The parts of the
// program the host services ask about (documents, windows, layouts, scripts,
// passwords) answer through ProgramHostApplication: the open documents are
// the document windows' files, and a document's window does the finds, found
// sets and reorders asked of it; the other parts say "none" until they give
// their answers.
#include "plugin_wiring.h"

#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>

#include "alert_wiring.h"
#include "browse_window.h"
#include "doc_fonts.h"
#include "doc_record.h"
#include "find_commands.h"
#include "windows_fonts.h"
#include "password_check_wiring.h"
#include "plugin_call_block.h"
#include "shell_state.h"
#include "storage_facade.h"
#include "store_cursor.h"
#include "plugin_core_seams.h"
#include "plugin_layout_services.h"
#include "plugin_modules_win.h"
#include "plugin_services.h"
#include "plugin_view_setup_storage.h"
#include "record_commands.h"
#include "subsystem_seams.h"
#include "window_layout.h"

namespace tabulo::app {
namespace {

// `name` is a Pascal string: its length in byte 0 and its characters from byte 1, while the
// characters of `spec` start at 0. Case is ignored byte by byte, as tolower sees it.
bool SameFileName(const uint8_t* name, const QVFS& spec) {
  if (name[0] != spec.nameLength) return false;
  for (int i = 0; i < spec.nameLength; ++i)
    if (std::tolower(name[i + 1]) != std::tolower(spec.name[i])) return false;
  return true;
}

// The file the document's window shows: a guest's file is the host's, which
// its storage slot does not name.
const QVFS* DocumentFile(core::DocRecord* document) {
  if (const shell::DocRecord* window = DocumentWindowOf(document))
    return reinterpret_cast<const QVFS*>(window->fileSpec);
  // Reached only for a document without a window. The callers check the result for null before
  // using it.
  return core::StoreFileSpec(document->mainSlot);
}

// A window command of browse mode on the window of `window`.
int16_t InWindow(core::DocRecord* window, int16_t (*command)(shell::DocRecord*)) {
  // The command's own result is passed through; kNoWindow is returned when the document has no
  // window, and the command is not run then.
  shell::DocRecord* doc = DocumentWindowOf(window);
  return doc ? command(doc) : hosts::HostApplication::kNoWindow;
}

class ProgramHostApplication : public hosts::HostApplication {
 public:
  // The document windows in the order of their slots.
  core::DocRecord* NextOpenDocument(core::DocRecord* after) override {
    shell::WindowTable* table = Shell()->windowTable.get();
    // The flag says that `after` lies behind us. Null starts with it set and so gives the first
    // document. With documents in slots 0, 2 and 5, passing the one in slot 2 skips slots 0 and 2
    // and returns the one in slot 5. A document no longer in the table is never met, so the result
    // is null and the walk ends.
    bool passed = after == nullptr;
    for (int slot = 0; table && slot < shell::kWindowSlotCount; ++slot) {
      if (table->WindowKindOf(slot) != shell::kDocumentWindowKind) continue;
      core::DocRecord* document = &table->Slot(slot).core;
      if (passed) return document;
      passed = document == after;
    }
    return nullptr;
  }
  core::DocRecord* FindOpenDocumentByName(const uint8_t* name) override {
    // Only the file name is compared, not the folder: of two open files with equal names, the one
    // in the lower slot is found.
    for (core::DocRecord* document = NextOpenDocument(nullptr); document; document = NextOpenDocument(document)) {
      const QVFS* file = DocumentFile(document);
      if (file && SameFileName(name, *file)) return document;
    }
    return nullptr;
  }
  // False, with `facts` untouched, when the document has no window.
  bool DocumentFacts(core::DocRecord* document, const uint8_t* plugInKey, hosts::HostDocumentFacts* facts) override {
    shell::DocRecord* window = DocumentWindowOf(document);
    if (!window) return false;
    // A guest's passwords are kept under its own slot.
    const passwords::PasswordDocument* access = app::WindowPasswords(window);
    // Without a password record the document reports no privileges at all.
    facts->privileges = access ? access->current.privileges : 0;
    facts->windowVisible = window->window && ::IsWindowVisible(static_cast<HWND>(window->window));
    facts->guest = core::KindOfSlot(document->mainSlot) == core::kSlotHosted;
    facts->plugInMarked = hosts::HasPlugInMark(document, plugInKey);
    if (const QVFS* file = DocumentFile(document)) {
      facts->fileName.assign(reinterpret_cast<const char*>(file->name), file->nameLength);
      // Nothing is put between the two parts, so the folder has to end with its own separator.
      // Without a file both names keep what the caller had in them.
      facts->fullPath = std::string(file->folder) + facts->fileName;
    }
    return true;
  }
  // The program's own alert state: suppressed alerts only record their
  // template; captured errors are kept instead of shown.
  uint8_t AlertMode() override {
    // Bit 0 stands for suppressed alerts and bit 1 for captured errors, so both together give 3.
    // SetAlertMode() reads the same bits.
    return uint8_t((Alerts().alertsSuppressed ? 1 : 0) | (ScriptErrors().errorCapture ? 2 : 0));
  }
  // Both flags are set from the mode, so 0 clears both; handing back a value read from AlertMode()
  // restores the earlier state. Higher bits are ignored.
  void SetAlertMode(uint8_t mode) override {
    Alerts().alertsSuppressed = (mode & 1) != 0;
    ScriptErrors().errorCapture = (mode & 2) != 0;
  }
  bool FirstMenuLayout(core::DocRecord* document, uint8_t key[6]) override {
    return hosts::FirstShownLayout(document, key);
  }
  std::optional<std::string> ReadDisabledPlugIns() override { return hosts::ReadDisabledPlugInsFromRegistry(); }
  // +732: a script of the document (its id key) performed to its end.
  intptr_t Service(int offset, intptr_t a, intptr_t b, intptr_t, intptr_t) override {
    // `a` is the document and `b` points to the script's id key; the last two arguments are not
    // used. Any other offset is answered with 0.
    if (offset == kPerformScriptService)
      return PerformScriptForPlugIn(reinterpret_cast<core::DocRecord*>(a), reinterpret_cast<const uint8_t*>(b)) ? 1 : 0;
    return 0;
  }
  static constexpr int kPerformScriptService = 732;

  std::string PrefsUserName() override { return Shell()->userName; }
  // The number means two things: without a document it is looked up directly as a system font,
  // with one it is the document's own number and is translated through the window first. The name
  // is empty when the font services or the window are missing.
  std::string FontName(core::DocRecord* document, int16_t font) override {
    WindowsFontServices* fonts = Shell()->fonts.get();
    if (!fonts) return {};
    if (!document) return fonts->GetFontName(font);
    shell::DocRecord* window = DocumentWindowOf(document);
    if (!window) return {};
    return fonts->GetFontName(DocSystemFont(window, font));
  }
  passwords::PasswordDocument* DocumentPasswords(core::DocRecord* document) override {
    shell::DocRecord* window = DocumentWindowOf(document);
    return app::WindowPasswords(window);
  }

  bool EndActiveEdit(bool ask) override { return ExitActiveField(true, ask); }
  // A find asked for from browse mode runs the stored requests: the window
  // goes to find mode first, which keeps them.
  int16_t PerformFind(core::DocRecord* window) override {
    shell::DocRecord* doc = DocumentWindowOf(window);
    if (!doc) return kNoWindow;
    // A window already in find mode is not switched again. When the switch is refused, the caller
    // gets kNoWindow although the window exists.
    if (doc->mode != shell::kFindMode && !SetDocWindowMode(doc, shell::kFindMode)) return kNoWindow;
    return browse::PerformFind(doc);
  }
  int16_t ShowAllRecords(core::DocRecord* window) override { return InWindow(window, browse::ShowAllRecords); }
  int16_t ResetFindRequests(core::DocRecord* window) override { return InWindow(window, browse::ResetFindRequests); }
  int16_t ShowFoundRecords(core::DocRecord* window) override { return InWindow(window, browse::ShowFoundList); }
  int16_t ResetFoundSetToAll(core::DocRecord* window) override {
    return InWindow(window, browse::ResetFoundSetToAll);
  }
  bool ReorderWindowRecords(core::DocRecord* window,
                            const std::function<void(core::RecordSet*)>& reorder) override {
    shell::DocRecord* doc = DocumentWindowOf(window);
    // BrowseReorderRecords() expects a callback that reports success, while `reorder` returns
    // nothing; the wrapper therefore reports true each time. Without a window `reorder` is not
    // called and the result is false.
    return doc && browse::BrowseReorderRecords(doc, [&](core::RecordSet* shown) {
             reorder(shown);
             return true;
           });
  }
  void ShowErrorAlert(int16_t code) override { app::ShowErrorAlert(code); }
  // The open runs as a step performed without dialogs would.
  int16_t OpenDocumentByPath(const std::string& path, core::DocRecord** document) override {
    const uint32_t options = ScriptErrors().stepOptions;
    // The flag is added to the options already set, and the saved value is put back right after
    // the open, so later steps do not inherit it.
    ScriptErrors().stepOptions = options | shell::kStepNoConfirm;
    int16_t result = kNoWindow;
    shell::DocRecord* opened = OpenDocumentFile(path, &result);
    ScriptErrors().stepOptions = options;
    *document = opened ? &opened->core : nullptr;
    // An opened document gives 0 whatever `result` holds. A failed open that left 0 there is
    // reported as kNoWindow, so that it does not look like a success.
    return opened ? 0 : (result ? result : kNoWindow);
  }
  void CloseDocumentWindow(core::DocRecord* window) override {
    shell::DocRecord* doc = DocumentWindowOf(window);
    // On the front document the active field is left first; if that is refused the window stays
    // open, and the caller is not told. Other windows go straight to the checked close.
    if (!doc || (doc == FrontDocument() && !ExitActiveField(true, true))) return;
    CloseDocWindowChecked(doc);
  }
  bool ResolveFileReference(core::DocRecord* document, int16_t kind, const uint8_t* key,
                            std::string* path) override {
    return ResolveStoredReferencePath(document, kind, key, path);
  }
  bool CurrentLayoutKey(core::DocRecord* window, uint8_t key[6]) override {
    shell::DocRecord* doc = DocumentWindowOf(window);
    browse::BrowseSources sources{};
    if (!doc || !browse::BrowseSourcesOf(doc, &sources) || !sources.layout) return false;
    std::memcpy(key, sources.layout->key, sizeof sources.layout->key);
    // A key whose first byte is 0 counts as no layout: the result is false even though `key` has
    // been written by then.
    return key[0] > 0;
  }
};

// The order of the members matters: the host is built on the modules and the notices on the host,
// and destruction runs the other way round.
struct ProgramPlugIns {
  hosts::WindowsPlugInModules modules;
  hosts::PlugInHost host{modules, hosts::ReadDisabledPlugInsFromRegistry};
  hosts::PlugInNoticeSender notices{host};
  ProgramHostApplication application;
  // Filled by LoadPlugIns(), which hands the table on by pointer; as a member of the static object
  // it stays in place after that call returns.
  void* services[kPlugInServiceCount] = {};
};

// Built at the first call from any function below and kept until the program exits, so the
// references these functions return stay valid that long.
ProgramPlugIns& PlugIns() {
  static ProgramPlugIns plugIns;
  return plugIns;
}

}  // namespace

tabulo::core::PlugInNotices& ProgramPlugInNotices() { return PlugIns().notices; }

hosts::HostApplication& ProgramPlugInApplication() { return PlugIns().application; }

hosts::PlugInHost& ProgramPlugInHost() { return PlugIns().host; }

// `index` counts all the host's records, disabled ones included. An index past the end gives an
// empty string.
std::string PlugInString(size_t index, int number) {
  ProgramPlugIns& plugIns = PlugIns();
  if (index >= plugIns.host.records().size()) return {};
  return plugIns.modules.ModuleString(plugIns.host.records()[index].moduleHandle, number);
}

void LoadPlugIns() {
  ProgramPlugIns& plugIns = PlugIns();
  // The table must be filled before the next line passes it to the loading of the plug-ins.
  hosts::BuildPlugInServices(&plugIns.application, &plugIns.host, plugIns.services);
  plugIns.host.LoadPlugIns(hosts::PlugInFolderBesideProgram(), plugIns.services);
}

void UnloadPlugIns() { PlugIns().host.UnloadPlugIns(); }

std::vector<std::pair<std::string, std::vector<std::string>>> EnabledPlugInFunctions() {
  std::vector<std::pair<std::string, std::vector<std::string>>> offered;
  hosts::PlugInHost& host = PlugIns().host;
  for (size_t index = 0; index < host.records().size(); ++index) {
    const hosts::PlugInRecord& record = host.records()[index];
    // Skipped records leave no gap in the result, so a position in this list is not an index for
    // PlugInString(): with record 0 disabled, record 1 comes first here.
    if (record.enabled && record.functionCount > 0) offered.emplace_back(record.name, host.FunctionsOf(index));
  }
  return offered;
}

// The level is narrowed to one byte, so only 0 to 255 arrive unchanged; 256 would arrive as 0.
void IdlePlugIns(int level) { PlugIns().host.IdlePlugIns(uint8_t(level)); }

unsigned PlugInWakeUpMessage() {
  // Windows gives every program that registers this name the same number for the session. The
  // static asks once and keeps the answer, including the 0 of a failed registration.
  static const UINT message = ::RegisterWindowMessageA(kPlugInWakeUpMessageName);
  return message;
}

}  // namespace tabulo::app
