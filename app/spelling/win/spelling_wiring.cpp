/*
 * Connects the spelling run to the speller library, the browse window, layout mode and the
 * settings kept with a document. A command builds a host that reads and stores the texts, puts a
 * run over it and hands both to one dialog routine, whose callbacks pull words from the run and
 * push replacements back. Checking while typing goes round the run and asks the library about the
 * last word directly. Both ways share one loaded pair of dictionaries and one typing handle, held
 * in globals. The defaults have to be located before documents are loaded, since each document
 * starts from a copy of them.
 */
#include "spelling_wiring.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afxwin.h"
#include "alert_wiring.h"
#include "browse_window.h"
#include "core_field_store.h"
#include "doc_preferences.h"
#include "event_log.h"
#include "fields/field_area.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_selection.h"
#include "layout_text_walk.h"
#include "loaded_layouts.h"
#include "merge_field_names.h"
#include "param_alert.h"
#include "portal_values.h"
#include "shell_state.h"
#include "spelling_settings.h"
#include "stored_values.h"
#include "speller_abi.h"
#include "spelling_run.h"
#include "intl/xintl.h"
#include "xapp.h"
#include "xregistry.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kPreferencesSection = 24072, kMainDictionaryValue = 10045, kUserDictionaryValue = 10046;
// The names list gives the main dictionary in item 4, or item 1 when that is empty, and the user
// dictionary in item 2. The titles list has item 1 for a typed word and item 2 for other checks.
constexpr int16_t kDictionaryNamesList = 25100, kDialogTitlesList = 25010, kSpellingMessagesList = 25101;
constexpr int16_t kSpellerTextAlert = 14151, kSpellerNumberAlert = 14152;
// Errors a script's error capture sees: the speller had something to say, no main dictionary.
constexpr int16_t kSpellerMessageError = 900, kNoMainDictionaryError = 901;
constexpr int16_t kAppFolderList = 1018, kDictionaryFolderItem = 9;
constexpr uint8_t kFieldReadOnly = 0x01;  // layout object state: the field may not be entered

// A string that cannot be loaded comes back empty, not as an error.
std::string Text(int16_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

// Item `index` (from 1) of a string list.
std::string ListText(int16_t list, int16_t index) {
  // XGetIndString counts from 0, hence the index less one. The result is a counted string, so its
  // length is taken from the string and not from a terminating null.
  XString text;
  XGetIndString(text, list, index - 1, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// An entry of the speller library looked up by name at each call; without
// the library or the entry, `missing` is the result.
template <typename Result, typename... Args>
Result CallSpeller(const char* name, Result missing, Args... args) {
  ShellState* state = Shell();
  if (state == nullptr || state->speller == nullptr) return missing;
  // The entry's signature is built from the argument types at the call, and nothing compares it
  // with the library. This is why callers cast to int32_t or BOOL: a bare size_t would be passed
  // as a size_t.
  auto entry = reinterpret_cast<Result (*)(Args...)>(::GetProcAddress(state->speller, name));
  return entry != nullptr ? entry(args...) : missing;
}
// For entries without a result. A missing entry is skipped silently, so callers must give their
// output variables a meaningful value first, as RunSpellingDialog does with its null dialog.
template <typename... Args>
void CallSpellerProcedure(const char* name, Args... args) {
  ShellState* state = Shell();
  if (state == nullptr || state->speller == nullptr) return;
  if (auto entry = reinterpret_cast<void (*)(Args...)>(::GetProcAddress(state->speller, name))) entry(args...);
}

bool FileExists(const std::string& path) {
  DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The text is mapped in place and keeps its length. CheckTypedKey relies on this: offsets found in
// the mapped text are used later in the stored one.
std::string Mapped(std::string text, int16_t direction) {
  if (!text.empty())
    XMapText(reinterpret_cast<unsigned char*>(&text[0]), int32_t(text.size()), direction, kXCharTabRoman);
  return text;
}

// The dictionary folders, in the order they are searched: the user's
// application-data folder, then the program's dictionary folder; each
// ends with a separator.
std::vector<std::string> DictionaryFolders() {
  std::vector<std::string> folders;
  char data[MAX_PATH] = {};
  if (XGetAppDataFolder(data, int32_t(sizeof data)) && data[0] != 0) {
    std::string folder(data);
    if (folder.back() != '\\') folder += '\\';
    folders.push_back(folder);
  }
  XCString folder;
  if (XGetAppFolder(folder, kAppFolderList, kDictionaryFolderItem)) folders.push_back(std::string(folder));
  return folders;
}

// The dictionary folder holding a file of this name (Windows set), or
// empty. A name with a folder in it is not looked for.
std::string DictionaryFolderHolding(const std::string& fileName) {
  if (fileName.empty() || fileName.find_first_of("\\/:") != std::string::npos) return std::string();
  // The first folder wins, so a file in the user's folder hides one of the same name in the
  // program's. Path and terminating null must fit in MAX_PATH, so 259 characters is the longest
  // path accepted.
  for (const std::string& folder : DictionaryFolders())
    if (folder.size() + fileName.size() < MAX_PATH && FileExists(folder + fileName)) return folder;
  return std::string();
}

// A dictionary's full path (Windows set); empty when none is named.
std::string DictionaryPath(const shell::DictionaryFile& file) {
  if (!shell::HasDictionary(file)) return std::string();
  // Only the name is kept in the Macintosh set. The folder is stored as Windows gave it and must
  // not be mapped.
  return std::string(file.folder) + Mapped(shell::DictionaryName(file), kXMapMacToWin);
}

// Splits after the last separator: "C:\Dict\main.dic" becomes the folder "C:\Dict\" and the name
// "main.dic", so that DictionaryPath can join them again without adding anything. A path without a
// separator clears the entry.
void SetDictionaryPath(shell::DictionaryFile* file, const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  if (path.empty() || cut == std::string::npos) {
    shell::SetDictionary(file, std::string(), std::string());
    return;
  }
  shell::SetDictionary(file, Mapped(path.substr(cut + 1), kXMapWinToMac), path.substr(0, cut + 1));
}

// An application dictionary: the path the registry names when that file
// exists, else the file of that name in the dictionary folders (whose path
// the registry then keeps); none when there is none.
void LocateDictionary(const std::string& fileName, int16_t valueName, shell::DictionaryFile* file) {
  XRegistry* registry = XGetAppRegistry();
  const std::string section = Text(kPreferencesSection), value = Text(valueName);
  if (registry != nullptr) {
    XCString stored;
    // A remembered path counts only while its file exists. After the file has been moved or
    // deleted the search below runs and the registry value is written anew.
    if (registry->Read(section.c_str(), value.c_str(), stored, "") && FileExists(std::string(stored))) {
      SetDictionaryPath(file, std::string(stored));
      return;
    }
  }
  const std::string folder = DictionaryFolderHolding(fileName);
  SetDictionaryPath(file, folder.empty() ? std::string() : folder + fileName);
  // Written only when the search found a file, so a failed search does not wipe out the remembered
  // path.
  if (!folder.empty() && registry != nullptr) registry->Write(section.c_str(), value.c_str(), (folder + fileName).c_str());
}

// Holds the built-in settings until InitSpellingDefaults adds the dictionaries found. Commands
// without a document use it directly.
shell::SpellingSettings gDefaults = shell::DefaultSpellingSettings();

// Stored text of a field in the window's current record: each place of a
// spelling run reads and stores through the core, in portal rows through
// the row's related record.
class WindowSpellHost : public browse::SpellWalkHost {
 public:
  WindowSpellHost(shell::DocRecord* doc, browse::RecordState* records, int16_t layoutId)
      : doc_(doc), records_(records), layoutId_(layoutId), store_(records->set()) {}
  int32_t RecordCount() override { return records_->Count(); }
  // Leaving the field comes first, and when either step fails the store keeps its record set.
  bool GoToRecord(int32_t position) override {
    // The field showing the last word belongs to the record being left.
    if (!browse::ExitBrowseField(doc_, true) || !browse::BrowseGoToRecord(doc_, position)) return false;
    store_.SetRecordSet(records_->set());
    return true;
  }
  std::vector<browse::SpellPlace> Places() override {
    std::vector<browse::SpellPlace> places;
    int16_t count = 0;
    layout::LayoutObjectRecord* objects = layout::LookupLayoutEntry(layoutId_, &count);
    for (int16_t i = 0; objects != nullptr && i < count; ++i) {
      const layout::LayoutObjectRecord& o = objects[i];
      // Fields dropped here are not checked at all. One that passes but fails MayReplace is still
      // checked, and its words are reported as refused.
      if (o.objectType != layout::kFieldObject || (o.stateFlags & kFieldReadOnly) != 0) continue;
      if (o.kind.field.dataType != core::kTextType && o.kind.field.dataType != core::kNumberType) continue;
      if (o.kind.field.storageKind == core::kSummaryField) continue;
      // A count of 0 or 1 both mean a single repetition.
      const int repetitions = o.kind.field.repetitions > 1 ? o.kind.field.repetitions : 1;
      int32_t rows = 0;
      if (o.portalIndex >= 0 && o.portalIndex < count) {
        bool creates = false;
        // Three related records in a portal that can create more are counted as 4 rows and walked
        // as 3. With no related record the count falls from 1 to 0, and the field is skipped.
        rows = browse::PortalRowCount(records_->set(), objects[o.portalIndex].tail.field.relationKey, &creates);
        if (creates) --rows;  // the extra empty row holds no record
        if (rows <= 0) continue;
      }
      // Outside a portal the loop runs once, with row 0; inside one it runs from row 1. Two
      // repetitions in three rows give six places, with both repetitions of a row before the next
      // row.
      for (int32_t row = o.portalIndex >= 0 ? 1 : 0; row <= rows; ++row)
        for (int r = 1; r <= repetitions; ++r) places.push_back({i, r, row});
    }
    return places;
  }
  bool Read(const browse::SpellPlace& place, std::string* text) override {
    const layout::LayoutObjectRecord* object = Object(place);
    // UseRow has to come before the read, because it sets the store to the record that this row
    // shows.
    return object != nullptr && store_.UseRow(*object, place.row) && store_.Read(*object, place.repetition, text);
  }
  // Answers 1 when the object, the leaving of the field or the row fails; otherwise the code is
  // the store's own.
  int16_t Store(const browse::SpellPlace& place, const std::string& text) override {
    const layout::LayoutObjectRecord* object = Object(place);
    // The field showing the word holds no edits (the window is disabled
    // while the dialog runs): it is left so that it shows the stored text
    // when the next word is selected.
    if (object == nullptr || !browse::ExitBrowseField(doc_, false) || !store_.UseRow(*object, place.row)) return 1;
    return store_.Store(*object, place.repetition, text);
  }
  // Decides only whether a found word can be replaced. Every condition must hold, and an object no
  // longer in the layout counts as not replaceable.
  bool MayReplace(const browse::SpellPlace& place) override {
    const layout::LayoutObjectRecord* o = Object(place);
    if (o == nullptr) return false;
    const uint8_t kind = o->kind.field.storageKind;
    return (kind == 1 || kind == 5) && (o->stateFlags & (layout::kStateNoAccess | layout::kStateReadOnly)) == 0 &&
           (o->kind.field.fieldOptions & 0x04) == 0;
  }
  // The word is shown selected in its field, entered in the current record.
  void Show(const browse::SpellPlace& place, size_t start, size_t length) override {
    LogEvent("spelling word at record %d field %d repetition %d row %d offset %d length %d",
             int(records_->Current()), int(place.object), place.repetition, int(place.row), int(start),
             int(length));
    browse::BrowseSelectFieldText(doc_, place.object, place.repetition, place.row, start, start + length);
  }
  // The high bit tells that Escape is down at this moment. The low bit, which can be left by an
  // earlier press, is masked out.
  bool Stopped() override { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

 private:
  // The layout's objects are looked up at each use, so no pointer to them is held while the dialog
  // runs. An index outside the layout gives null.
  const layout::LayoutObjectRecord* Object(const browse::SpellPlace& place) {
    int16_t count = 0;
    layout::LayoutObjectRecord* objects = layout::LookupLayoutEntry(layoutId_, &count);
    return objects != nullptr && place.object >= 0 && place.object < count ? &objects[place.object] : nullptr;
  }
  shell::DocRecord* doc_;
  browse::RecordState* records_;
  int16_t layoutId_;
  browse::CoreFieldStore store_;
};

// The run the dialog's callbacks serve (one dialog at a time).
struct ActiveRun {
  // Points to a run on the stack of the command that opened the dialog, and is not owned.
  // RunSpellingDialog clears it before that run ends, and the callbacks do nothing while it is
  // null.
  browse::SpellingRun* run = nullptr;
  void* dialog = nullptr;
  bool smartQuotes = false;
};
ActiveRun gActive;
// While this is true SetupDocumentSpelling returns at once, so it cannot unload the dictionaries
// under the dialog, and CheckLastWordOnCommit stays quiet when the dialog's own steps leave a
// field.
bool gDialogOpen = false;

// The buffer must hold kSpellTextSize bytes. Longer text is cut to leave room for the terminating
// null.
void CopyOut(char* buffer, const std::string& text) {
  const size_t n = std::min(text.size(), speller::kSpellTextSize - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// Called by the dialog for each further word. It answers 1 with the word and its context filled
// in, or 0 with both buffers untouched when the run is over or none is active.
int16_t NextWordCallback(char* word, char* context, int32_t* wordOffset, int32_t* suggestion,
                         speller::SpellScan* scan) {
  if (gActive.run == nullptr) return 0;
  // Takes the dialog's figures before Next runs, since the block after it overwrites them with the
  // new ones.
  if (scan != nullptr && gActive.dialog != nullptr) {
    scan->scanned = speller::DialogWord(gActive.dialog, speller::kDialogScannedAt);
    scan->refused = speller::DialogWord(gActive.dialog, speller::kDialogRefusedAt);
  }
  std::string found, around;
  int32_t offset = 0;
  const bool any = gActive.run->Next(&found, &around, &offset);
  // Done before the test for the end, so that the final counts reach the dialog too. Without a
  // word the refused mark is set back to 0.
  if (gActive.dialog != nullptr) {
    speller::SetDialogWord(gActive.dialog, speller::kDialogScannedAt, gActive.run->scanned());
    speller::SetDialogWord(gActive.dialog, speller::kDialogMisspelledAt, gActive.run->misspelled());
    speller::SetDialogWord(gActive.dialog, speller::kDialogRefusedAt, any && gActive.run->refused() ? 1 : 0);
  }
  if (!any) {
    LogEvent("spelling finished words %d questionable %d", int(gActive.run->scanned()),
             int(gActive.run->misspelled()));
    return 0;
  }
  CopyOut(word, found);
  CopyOut(context, around);
  if (wordOffset != nullptr) *wordOffset = offset;
  if (suggestion != nullptr) *suggestion = -1;
  LogEvent("spelling word [%s]%s", found.c_str(), gActive.run->refused() ? " refused" : "");
  return 1;
}

// The library's messages: alert 14152 with its number, else 14151 with its
// text; nothing is shown while a script captures errors.
int16_t ShowSpellingMessage(const std::string& text, int16_t number) {
  // The error is noted before any early return, so a script sees 900 even when no alert is shown.
  Alerts().NoteScriptError(kSpellerMessageError);
  LogEvent("spelling message [%s] %d", text.c_str(), int(number));
  const shell::ScriptErrorState& script = ScriptErrors();
  if (script.scriptRunning && script.errorCapture) return 0;
  if (number == 0 && text.empty()) return 0;
  // A counted string holds its length in one byte, hence the limit of 255. The number 42 becomes
  // the bytes 2, '4', '2', and a single zero byte serves as the empty string. Both strings must
  // live until the alert has run, as only pointers are passed.
  const std::string shown = number != 0 ? std::to_string(number) : text.substr(0, 255);
  const std::string counted = std::string(1, char(shown.size())) + shown, none(1, '\0');
  const auto* first = reinterpret_cast<const unsigned char*>(counted.data());
  const auto* empty = reinterpret_cast<const unsigned char*>(none.data());
  AlertRunner alert;
  alert.SetParamTexts(first, empty, empty, empty);
  return alert.Run(number != 0 ? kSpellerNumberAlert : kSpellerTextAlert, XAlertDialog::kNote);
}

// The library's text is in the Windows set and is mapped to the Macintosh set for the alert. A
// null text is taken as empty; with number 0 it then notes the error but shows nothing.
int16_t MessageCallback(const char* text, int16_t number) {
  std::string message = text != nullptr ? std::string(text).substr(0, 255) : std::string();
  return ShowSpellingMessage(Mapped(message, kXMapWinToMac), number);
}

void ReplaceCallback(char* replacement) {
  if (gActive.run == nullptr || replacement == nullptr) return;
  const int16_t code = gActive.run->Replace(replacement, gActive.smartQuotes);
  LogEvent("spelling replace [%s] code %d", replacement, int(code));
  // The library gets no result from this callback, so the beep is how the user learns that the
  // word was not replaced.
  if (code != 0) ::MessageBeep(MB_OK);
}

// The dictionaries the speller has loaded (one pair at a time), and the
// word found questionable while typing.
struct LoadedDictionaries {
  bool loaded = false;
  // Set to 1 for each dictionary that is named, then passed by address to the library when loading
  // and again when unloading.
  uint8_t main = 0, user = 0;
  int16_t language = 0;
  // The paths the loaded pair came from. They are compared only while loaded is true, so unloading
  // need not clear them.
  std::string mainPath, userPath;
  void* typingHandle = nullptr;
  // A word questioned while typing that CheckTypedWordCommand may still open. Start and length are
  // offsets in the whole text of the field.
  bool pending = false;
  size_t pendingStart = 0, pendingLength = 0;
};
LoadedDictionaries gLoaded;

void DestroyTypingCheck() {
  if (gLoaded.typingHandle != nullptr) CallSpellerProcedure("SP_DestroyAYT", gLoaded.typingHandle);
  gLoaded.typingHandle = nullptr;
}

void UnloadDictionaries() {
  if (!gLoaded.loaded) return;
  // The typing check goes before the dictionaries, so the library never has a typing handle left
  // over from an unloaded pair.
  DestroyTypingCheck();
  CallSpellerProcedure("SP_UnloadSpell", &gLoaded.main, &gLoaded.user);
  gLoaded.loaded = false;
  LogEvent("spelling dictionaries unloaded");
}

// The document's dictionaries; another document's loaded before give way.
bool LoadDictionaries(const shell::SpellingSettings& settings) {
  const std::string main = DictionaryPath(settings.mainDictionary), user = DictionaryPath(settings.userDictionary);
  // The library holds one pair, so a change in either path unloads both.
  if (gLoaded.loaded && (gLoaded.mainPath != main || gLoaded.userPath != user)) UnloadDictionaries();
  gLoaded.main = main.empty() ? 0 : 1;
  gLoaded.user = user.empty() ? 0 : 1;
  if (gLoaded.loaded) return true;
  // Here 0 means success, so the fallback of 1 turns a missing library into a failure. A main
  // dictionary is required, while the user path may be empty.
  if (main.empty() || CallSpeller<int16_t>("SP_LoadSpell", 1, main.c_str(), user.c_str(), int32_t(0), int32_t(0),
                                           &gLoaded.main, &gLoaded.user, &gLoaded.language) != 0) {
    LogEvent("spelling dictionaries not loaded");
    return false;
  }
  gLoaded.loaded = true;
  gLoaded.mainPath = main;
  gLoaded.userPath = user;
  LogEvent("spelling dictionaries loaded main [%s] user [%s]", main.c_str(), user.c_str());
  return true;
}

// The document must not be null, and its typing check must be on: whatever is not the beep is
// taken as the flash.
void SignalMisspelling(shell::DocRecord* doc) {
  if (shell::SpellingOf(*doc).typingCheck == shell::kTypingCheckBeep) {
    LogEvent("spelling signal beep");
    ::MessageBeep(MB_OK);
    return;
  }
  LogEvent("spelling signal flash");
  HWND main = AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->m_hWnd : nullptr;
  if (main == nullptr) return;
  // Two flashes of 100 ms with 10000 / 60 = 166 ms between them, so typing waits about 366 ms in
  // all.
  for (int i = 0; i < 2; ++i) {
    ::FlashWindow(main, TRUE);
    ::Sleep(100);
    ::FlashWindow(main, FALSE);
    if (i == 0) ::Sleep(10 * 1000 / 60);
  }
}

// The speller's search for the first questionable word of a text.
bool FindBadWordThroughSpeller(const std::string& text, int32_t* scanned, size_t* offset, size_t* length) {
  // Starting from 0 gives offset 0, length 0 and "nothing found" when the library is missing. The
  // caller's scanned count is left untouched in that case.
  int32_t at = 0, size = 0;
  speller::SpellScan scan;
  const bool found = CallSpeller<int16_t>("SP_FindBadWord", 0, text.c_str(), int32_t(text.size()), scanned, &at,
                                          &size, &scan) != 0;
  *offset = size_t(at);
  *length = size_t(size);
  return found;
}

// The speller's dialog over one run; false when the dictionaries cannot be
// loaded. The dialog comes back where it was last closed while that place
// is on the screen; its place is stored with the document unless the
// document's dialog mode keeps it only while the window is open.
bool RunSpellingDialog(shell::DocRecord* doc, browse::SpellingRun& run, bool typedWord) {
  shell::SpellingSettings settings = shell::SpellingOf(*doc);
  if (!LoadDictionaries(settings)) return false;
  shell::KeepPlacementOnScreen(&settings.dialogPlacement, ::GetSystemMetrics(SM_CXSCREEN),
                               ::GetSystemMetrics(SM_CYSCREEN));
  const shell::XNRect& at = settings.dialogPlacement;
  RECT placement = {at.left, at.top, at.right, at.bottom};
  // The option and the placement go in with the document's values and are passed again, by
  // address, when the dialog closes, so the values saved below are the library's last ones.
  uint8_t option = settings.dialogOption;
  void* dialog = nullptr;
  // Windows activated while the dialog is up leave the dictionaries loaded.
  gDialogOpen = true;
  CallSpellerProcedure("SP_OpenSpellDialog", &dialog, BOOL(gLoaded.user != 0),
                       BOOL(settings.dialogMode == shell::kDialogPlacementNotKept), option, &placement);
  // The flag must be taken back on this path as well, or typing checks would stay off for the rest
  // of the session.
  if (dialog == nullptr) {
    gDialogOpen = false;
    return false;
  }
  // The callbacks are in place before SP_DoSpellDialog, which takes over until the dialog ends and
  // draws its words from them.
  speller::SetDialogCallback<speller::NextWordCallback>(dialog, speller::kDialogNextWordAt, NextWordCallback);
  speller::SetDialogCallback<speller::MessageCallback>(dialog, speller::kDialogMessageAt, MessageCallback);
  speller::SetDialogCallback<speller::ReplaceCallback>(dialog, speller::kDialogReplaceAt, ReplaceCallback);
  gActive = {&run, dialog, (doc->settingsFlags & shell::kDocSettingsSmartQuotes) != 0};
  // The library takes char pointers, hence &title[0]. For the empty string, element 0 is its
  // terminating null.
  std::string title = ListText(kDialogTitlesList, typedWord ? 1 : 2), empty;
  LogEvent("spelling dialog open at %ld %ld", placement.left, placement.top);
  const int32_t counted = typedWord ? 1 : 0;
  const int16_t result = CallSpeller<int16_t>("SP_DoSpellDialog", 0, dialog, &title[0], &empty[0], counted, counted,
                                              BOOL(typedWord), int32_t(1), static_cast<HWND>(doc->window));
  CallSpellerProcedure("SP_CloseSpellDialog", dialog, &option, &placement);
  gActive = {};
  gDialogOpen = false;
  // Read again from the document instead of reusing the copy from the start, so that only the
  // option and the placement are overwritten.
  settings = shell::SpellingOf(*doc);
  settings.dialogOption = option;
  // The rectangle is listed top, left, bottom, right with 16-bit members, unlike RECT, which
  // begins with left.
  settings.dialogPlacement = {int16_t(placement.top), int16_t(placement.left), int16_t(placement.bottom),
                              int16_t(placement.right)};
  shell::SetSpellingOf(doc, settings);
  LogEvent("spelling dialog closed %d at %ld %ld %ld %ld", int(result), placement.left, placement.top,
           placement.right, placement.bottom);
  if (settings.dialogMode != shell::kDialogPlacementNotKept) StoreDocumentSpellSettings(doc);
  // With the typing check off the dictionaries were loaded for this dialog alone.
  if (settings.typingCheck == shell::kTypingCheckOff) UnloadDictionaries();
  // Replacements may have shifted the text, so the offsets of a pending word no longer hold.
  gLoaded.pending = false;
  return true;
}

}  // namespace

const shell::SpellingSettings& SpellingDefaults() { return gDefaults; }

void InitSpellingDefaults() {
  std::string mainName = ListText(kDictionaryNamesList, 4);
  if (mainName.empty()) mainName = ListText(kDictionaryNamesList, 1);
  // Starts afresh, so that a second call keeps nothing of the dictionaries found earlier.
  gDefaults = shell::DefaultSpellingSettings();
  LocateDictionary(mainName, kMainDictionaryValue, &gDefaults.mainDictionary);
  LocateDictionary(ListText(kDictionaryNamesList, 2), kUserDictionaryValue, &gDefaults.userDictionary);
  LogEvent("spelling dictionaries main [%s] user [%s]", DictionaryPath(gDefaults.mainDictionary).c_str(),
           DictionaryPath(gDefaults.userDictionary).c_str());
}

void LoadDocumentSpellSettings(shell::DocRecord* doc, bool guest) {
  shell::SpellingSettings settings = gDefaults;
  // For a guest the stored settings are not even read, and the application's defaults apply. The
  // copy above also supplies the values when nothing is stored.
  const bool stored = !guest && shell::GetStoredSpellSettings(*doc, shell::kSpellSettingsKey, &settings);
  if (stored) {
    const bool replaced = shell::ValidateDictionaries(&settings, gDefaults, [](const std::string& name) {
      return DictionaryFolderHolding(Mapped(name, kXMapMacToWin));
    });
    if (replaced) LogEvent("spelling dictionaries of the file replaced");
  }
  // The settings must be in the document before SetupDocumentSpelling, which takes them from there
  // and may switch the typing check off.
  shell::SetSpellingOf(doc, settings);
  LogEvent("spelling settings %s check %d dialog %d main [%s] user [%s]", stored ? "of the file" : "of the application",
           int(settings.typingCheck), int(settings.dialogMode), DictionaryPath(settings.mainDictionary).c_str(),
           DictionaryPath(settings.userDictionary).c_str());
  SetupDocumentSpelling(doc, true);
}

// Brings the library's state in line with the document's settings, and may be repeated: the old
// handle is always dropped and a new one made. The report flag decides only whether a missing main
// dictionary is told to the user.
void SetupDocumentSpelling(shell::DocRecord* doc, bool report) {
  if (doc == nullptr || gDialogOpen) return;
  shell::SpellingSettings settings = shell::SpellingOf(*doc);
  if (gLoaded.loaded && settings.typingCheck == shell::kTypingCheckOff) UnloadDictionaries();
  gLoaded.pending = false;
  DestroyTypingCheck();
  if (settings.typingCheck == shell::kTypingCheckOff) return;
  if (!shell::HasDictionary(settings.mainDictionary)) {
    if (report) ShowSpellingMessage(ListText(kSpellingMessagesList, 1), 0);
    Alerts().NoteScriptError(kNoMainDictionaryError);
    return;
  }
  bool ready = LoadDictionaries(settings);
  // Here -1 stands for a missing library. The handle is set to null before unloading, so that
  // DestroyTypingCheck does not pass on one that was never set up.
  if (ready && CallSpeller<int16_t>("SP_InitAYT", -1, &gLoaded.typingHandle) != 0) {
    gLoaded.typingHandle = nullptr;
    ready = false;
    UnloadDictionaries();
  }
  if (!ready) {
    // The check is switched off in the document's settings in memory, so later keystrokes return
    // early. Nothing is written to the file at this point.
    settings.typingCheck = shell::kTypingCheckOff;
    shell::SetSpellingOf(doc, settings);
  }
  LogEvent("spelling setup check %d", int(settings.typingCheck));
}

bool HasMainDictionary(const shell::DocRecord* doc) {
  return shell::HasDictionary(doc != nullptr ? shell::SpellingOf(*doc).mainDictionary : gDefaults.mainDictionary);
}
bool HasUserDictionary(const shell::DocRecord* doc) {
  return shell::HasDictionary(doc != nullptr ? shell::SpellingOf(*doc).userDictionary : gDefaults.userDictionary);
}

void StoreDocumentSpellSettings(shell::DocRecord* doc) {
  if (doc == nullptr || doc->core.readOnly) return;
  // A refusing disk has been told by the engine's alert; the settings stay
  // in force for this session only.
  if (shell::PutStoredSpellSettings(*doc, shell::kSpellSettingsKey, shell::SpellingOf(*doc)) != kEngineNoErr) {
    LogEvent("spelling settings not stored");
    return;
  }
  LogEvent("spelling settings stored");
}

bool CheckSpellingCommand(shell::DocRecord* doc, bool foundSet) {
  browse::RecordState* records = browse::BrowseRecords(doc);
  browse::BrowseSources sources{};
  if (doc == nullptr || doc->mode != shell::kBrowseMode || records == nullptr || records->Count() == 0 ||
      !browse::BrowseSourcesOf(doc, &sources) || sources.layout == nullptr)
    return false;
  // The field is left before the run starts, because the host reads the record through the core
  // and not from the field on screen. If the field cannot be left, the command ends here.
  if (!browse::ExitBrowseField(doc, true)) return false;
  // Goes to the first record before the host is built, as the host's store takes the window's
  // record set when it is made.
  if (foundSet && !browse::BrowseGoToRecord(doc, 1)) return false;
  WindowSpellHost host(doc, records, sources.layout->id);
  browse::SpellingRun run(host, foundSet ? browse::kSpellFoundSet : browse::kSpellRecord, FindBadWordThroughSpeller);
  const bool ran = RunSpellingDialog(doc, run, false);
  // Leaves the field in which the last word was shown. This and the refresh also happen when the
  // dialog could not be opened.
  browse::ExitBrowseField(doc, true);
  browse::BrowseRecordsChanged(doc);
  return ran;
}

bool CheckLayoutSpelling(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return false;
  // A text being typed is ended first, as a field is left before a record's check.
  EndLayoutTextEditing(doc);
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || !MayEditWindowLayout(doc, true)) return false;
  core::DocRecord* document = &doc->core;
  // Each word is shown by its text selected alone.
  browse::LayoutTextSpellHost host(
      layout->id, [document](const std::string& stored) { return browse::TypedMergeFields(document, stored); },
      [document](const std::string& typed) { return browse::StoredMergeFields(document, typed); },
      [doc, layout](int16_t object, size_t start, size_t length) {
        // The objects are fetched anew for each word, and the index is tested against their
        // present count before the flag is set.
        const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
        layout::DeselectAllObjects(objects);
        if (object >= 0 && object < objects.count) objects.records[object].stateFlags |= layout::kStateSelected;
        LogEvent("spelling layout word object %d offset %d length %d", int(object), int(start), int(length));
        layout_mode::Redraw(doc);
      });
  browse::SpellingRun run(host, browse::kSpellLayout, FindBadWordThroughSpeller);
  const bool ran = RunSpellingDialog(doc, run, false);
  // The changed texts are written with the layout's other changes when its
  // editing ends, as typed ones are.
  if (!host.changed().empty()) {
    layout->changed = true;
    LogEvent("spelling layout texts changed %d", int(host.changed().size()));
  }
  layout_mode::Redraw(doc);
  return ran;
}

void CheckTypedKey(shell::DocRecord* doc, uint32_t character, const std::string& text, size_t caret) {
  // The caret stands after the character just typed, so it is at least 1 here and caret - 1 below
  // cannot wrap. The document must not be null.
  if (shell::SpellingOf(*doc).typingCheck == shell::kTypingCheckOff || caret == 0 || caret > text.size()) return;
  // Backspace, Escape and the arrows end no word; a questionable word stays
  // pending only while the caret is not back inside it.
  if (character == 8 || (character >= 27 && character <= 31)) {
    // A pending word at 4 with length 3 survives while the caret is at 7 or beyond, and is dropped
    // at 6 or less.
    if (gLoaded.pending && caret < gLoaded.pendingStart + gLoaded.pendingLength) gLoaded.pending = false;
    return;
  }
  if (!gLoaded.loaded || gLoaded.typingHandle == nullptr) return;
  // Only the text up to the caret is looked at. For "the teh " with the caret at 8,
  // SP_FindLastWord gets the first 7 characters, and SP_SpellLastWord gets all 8 with the start it
  // found.
  std::string typed = Mapped(text.substr(0, caret), kXMapMacToWin);
  // The word before the character just typed.
  std::string before = typed.substr(0, caret - 1);
  int32_t start = CallSpeller<int32_t>("SP_FindLastWord", 0, before.empty() ? "" : &before[0], int32_t(caret - 1),
                                       &gLoaded.typingHandle);
  int32_t badStart = 0, badLength = 0;
  if (CallSpeller<int16_t>("SP_SpellLastWord", 0, &typed[0], int32_t(caret), &start, &badStart, &badLength,
                           &gLoaded.typingHandle) == 0)
    return;
  // The mapped text starts where the field's text starts and has the same length up to the caret,
  // so these offsets can be used in the field as they are.
  gLoaded.pending = true;
  gLoaded.pendingStart = size_t(badStart);
  gLoaded.pendingLength = size_t(badLength);
  LogEvent("spelling typed word [%s]", typed.substr(size_t(badStart), size_t(badLength)).c_str());
  SignalMisspelling(doc);
}

void CheckLastWordOnCommit(shell::DocRecord* doc, const std::string& text, size_t caret) {
  // A pending word belongs to the field being edited, so it is dropped on commit even when nothing
  // is checked.
  gLoaded.pending = false;
  if (doc == nullptr || gDialogOpen || shell::SpellingOf(*doc).typingCheck == shell::kTypingCheckOff ||
      !gLoaded.loaded || gLoaded.typingHandle == nullptr || caret > text.size())
    return;
  std::string typed = Mapped(text, kXMapMacToWin);
  std::string before = typed.substr(0, caret);
  const int32_t found = CallSpeller<int32_t>("SP_FindLastWord", 0, before.empty() ? "" : &before[0], int32_t(caret),
                                             &gLoaded.typingHandle);
  // Keeps the library's answer between 0 and the caret, so that the cut below cannot start past
  // the end: -1 becomes 0, and 12 with the caret at 8 becomes 8.
  const size_t start = size_t(std::max<int32_t>(0, std::min<int32_t>(found, int32_t(caret))));
  // From the word's start to one character past the caret; at the text's
  // end a space stands for that character.
  std::string word = typed.substr(start, std::min<size_t>(caret + 1, typed.size()) - start);
  if (caret + 1 > typed.size()) word += ' ';
  if (word.size() > 255) word.erase(0, word.size() - 255);
  // Without a space at the end the caret is still inside a word or before other punctuation, and
  // nothing is checked. A lone space holds no word.
  if (word.size() < 2 || word.back() != ' ') return;
  int32_t wordStart = 0, badStart = 0, badLength = 0;
  if (CallSpeller<int16_t>("SP_SpellLastWord", 0, &word[0], int32_t(word.size()), &wordStart, &badStart, &badLength,
                           &gLoaded.typingHandle) == 0)
    return;
  // These offsets count from the start of the cut word, not of the field, which is why no pending
  // word is recorded here.
  LogEvent("spelling committed word [%s]", word.substr(size_t(badStart), size_t(badLength)).c_str());
  SignalMisspelling(doc);
}

namespace {
// The selection of the field being edited: a replacement puts the changed
// selection back between the text around it.
class SelectionSpellHost : public browse::SpellWalkHost {
 public:
  SelectionSpellHost(shell::DocRecord* doc, int16_t index, std::string text, size_t start, size_t end)
      : doc_(doc), index_(index), text_(std::move(text)), start_(start), end_(end) {}
  int32_t RecordCount() override { return 1; }
  bool GoToRecord(int32_t) override { return true; }
  std::vector<browse::SpellPlace> Places() override { return {}; }
  bool Read(const browse::SpellPlace&, std::string* text) override {
    *text = text_.substr(start_, end_ - start_);
    return true;
  }
  int16_t Store(const browse::SpellPlace&, const std::string& selection) override {
    // In "a teh b" with the selection from 2 to 5, storing "their" gives "a their b" and moves the
    // end to 2 + 5 = 7. The next replacement then covers the whole new selection. When the field
    // refuses the text, the kept copy and the end stay as they were.
    std::string changed = text_.substr(0, start_) + selection + text_.substr(end_);
    if (!browse::BrowseReplaceFieldText(doc_, index_, changed)) return 1;
    text_ = changed;
    end_ = start_ + selection.size();
    return 0;
  }
  bool MayReplace(const browse::SpellPlace&) override { return true; }
  void Show(const browse::SpellPlace&, size_t start, size_t length) override {
    LogEvent("spelling word in the selection offset %d length %d", int(start), int(length));
    // The run counts from the start of the selection, so the start is added to get positions in
    // the field.
    browse::BrowseSelectInActiveField(doc_, start_ + start, start_ + start + length);
  }
  // After the run: a checked selection is selected again; after the word
  // just typed the caret stands one character past it.
  void Finish(bool typedWord) {
    if (typedWord) browse::BrowseSelectInActiveField(doc_, end_ + 1, end_ + 1);
    else browse::BrowseSelectInActiveField(doc_, start_, end_);
  }

 private:
  shell::DocRecord* doc_;
  int16_t index_;
  std::string text_;
  size_t start_, end_;
};
}  // namespace

bool CheckSelectionCommand(shell::DocRecord* doc) {
  int16_t index = -1;
  std::string text;
  size_t start = 0, end = 0;
  if (doc == nullptr || doc->mode != shell::kBrowseMode ||
      !browse::BrowseFieldSelection(doc, &index, &text, &start, &end) || start == end)
    return false;
  SelectionSpellHost host(doc, index, text, start, end);
  browse::SpellingRun run(host, browse::kSpellSelection, FindBadWordThroughSpeller);
  // The text must be the same slice that the host holds, since offsets found in it are used to
  // select in the field. The host ignores the place and stores by its own index.
  run.SetSelection({index, 1, 0}, text.substr(start, end - start));
  const bool ran = RunSpellingDialog(doc, run, false);
  if (ran) host.Finish(false);
  return ran;
}

bool CheckTypedWordCommand(shell::DocRecord* doc) {
  int16_t index = -1;
  std::string text;
  size_t start = 0, end = 0;
  // Only the field's text is used from this call. The selection it reports does not matter, as the
  // pending word sets the range.
  if (doc == nullptr || doc->mode != shell::kBrowseMode || !gLoaded.pending ||
      !browse::BrowseFieldSelection(doc, &index, &text, &start, &end))
    return false;
  const size_t wordStart = gLoaded.pendingStart, wordEnd = wordStart + gLoaded.pendingLength;
  // The text may have become shorter since the word was questioned, and a range past its end is
  // refused.
  if (wordEnd > text.size()) return false;
  SelectionSpellHost host(doc, index, text, wordStart, wordEnd);
  browse::SpellingRun run(host, browse::kSpellSelection, FindBadWordThroughSpeller);
  run.SetSelection({index, 1, 0}, text.substr(wordStart, wordEnd - wordStart));
  const bool ran = RunSpellingDialog(doc, run, true);
  if (ran) host.Finish(true);
  return ran;
}

void EditUserDictionaryCommand(shell::DocRecord* doc) {
  const shell::SpellingSettings settings = doc != nullptr ? shell::SpellingOf(*doc) : gDefaults;
  const std::string main = DictionaryPath(settings.mainDictionary), user = DictionaryPath(settings.userDictionary);
  uint8_t mainLoaded = main.empty() ? 0 : 1, userLoaded = user.empty() ? 0 : 1;
  // The flags ask for named dictionaries only while no pair is loaded. The language goes in as a
  // copy, so the call cannot change the value kept with the loaded pair.
  if (gLoaded.loaded) mainLoaded = userLoaded = 0;
  int16_t language = gLoaded.language;
  CallSpeller<int16_t>("SP_EditUserDictionary", 0, main.c_str(), user.c_str(), int32_t(0), int32_t(0), &mainLoaded,
                       &userLoaded, BOOL(!gLoaded.loaded), &language);
}

void ChooseDictionariesCommand(shell::DocRecord* doc) {
  if (doc == nullptr) return;
  shell::SpellingSettings settings = shell::SpellingOf(*doc);
  // Zeroed buffers and a copy of at most MAX_PATH - 1 characters keep both paths terminated. They
  // start with the present paths, which are split again below, so the choice stays the same if the
  // library is missing.
  char main[MAX_PATH] = {}, user[MAX_PATH] = {};
  std::strncpy(main, DictionaryPath(settings.mainDictionary).c_str(), MAX_PATH - 1);
  std::strncpy(user, DictionaryPath(settings.userDictionary).c_str(), MAX_PATH - 1);
  int16_t language = gLoaded.language;
  CallSpeller<int16_t>("SP_InstallDictionariesFull", 0, main, user, &settings.dictSetting1, &settings.dictSetting2,
                       BOOL(gLoaded.loaded), &language);
  SetDictionaryPath(&settings.mainDictionary, main);
  SetDictionaryPath(&settings.userDictionary, user);
  // A choice of another folder is looked for by its name in the dictionary folders.
  if (shell::HasDictionary(settings.mainDictionary))
    shell::ValidateDictionaries(&settings, gDefaults, [](const std::string& name) {
      return DictionaryFolderHolding(Mapped(name, kXMapMacToWin));
    });
  // The order matters: both calls below read the settings back from the document. The setup then
  // loads the new pair if the typing check is on, or unloads the old one if it is off.
  shell::SetSpellingOf(doc, settings);
  LogEvent("spelling dictionaries chosen main [%s] user [%s]", DictionaryPath(settings.mainDictionary).c_str(),
           DictionaryPath(settings.userDictionary).c_str());
  StoreDocumentSpellSettings(doc);
  SetupDocumentSpelling(doc, true);
}

}  // namespace tabulo::app
