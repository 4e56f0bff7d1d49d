/*
 * Connects the record and selection commands to a speller library whose entries are found by name
 * while the program runs. A command builds a host that reads and stores text, wraps it in a
 * spelling run and hands that to the library's dialog. The library then calls back for the next
 * questionable word and for replacements, and the callbacks reach the run through one shared
 * record. Checking after a typed key skips the run and asks the library directly. Both ways load
 * the dictionaries at first use from the paths settled by InitSpellingDefaults, which therefore
 * has to come first.
 */
#include "spelling_wiring.h"

#include <windows.h>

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
#include "loaded_layouts.h"
#include "portal_values.h"
#include "shell_state.h"
#include "speller_abi.h"
#include "spelling_run.h"
#include "intl/xintl.h"
#include "xapp.h"
#include "xregistry.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

// These are resource ids, not registry names: Text turns them into the section and value names
// that the registry calls use.
constexpr int16_t kPreferencesSection = 24072, kMainDictionaryValue = 10045, kUserDictionaryValue = 10046;
constexpr int16_t kDictionaryNamesList = 25100, kDialogTitlesList = 25010;
constexpr int16_t kAppFolderList = 1018, kDictionaryFolderItem = 9;
constexpr uint8_t kFieldReadOnly = 0x01;  // layout object state: the field may not be entered

std::string Text(int16_t id) {
  XCString text;
  return XLoadString(text, uint32_t(id)) ? std::string(text) : std::string();
}

// Item `index` (from 1) of a string list.
std::string ListText(int16_t list, int16_t index) {
  // Callers count items from 1 and XGetIndString from 0, so item 4 is asked for as 3.
  XString text;
  XGetIndString(text, list, index - 1, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// An entry of the speller library looked up by name at each call; without
// the library or the entry, `missing` is the result.
template <typename Result, typename... Args>
Result CallSpeller(const char* name, Result missing, Args... args) {
  // The entry's signature is taken from the argument types at the call, with nothing to check it
  // against the library. That is why callers write int32_t(0) or BOOL(TRUE): a plain literal of
  // another type would call the entry with the wrong parameters.
  ShellState* state = Shell();
  if (state == nullptr || state->speller == nullptr) return missing;
  auto entry = reinterpret_cast<Result (*)(Args...)>(::GetProcAddress(state->speller, name));
  return entry != nullptr ? entry(args...) : missing;
}
template <typename... Args>
void CallSpellerProcedure(const char* name, Args... args) {
  ShellState* state = Shell();
  if (state == nullptr || state->speller == nullptr) return;
  if (auto entry = reinterpret_cast<void (*)(Args...)>(::GetProcAddress(state->speller, name))) entry(args...);
}

// An empty path and a folder both count as no file.
bool FileExists(const std::string& path) {
  DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A dictionary: the path the registry names when that file exists, else
// the file of that name in the user's application-data folder, else in the
// program's dictionary folder (whose path the registry then keeps); empty
// when there is none. A name with a folder in it is not looked for.
std::string LocateDictionary(const std::string& fileName, int16_t valueName) {
  XRegistry* registry = XGetAppRegistry();
  const std::string section = Text(kPreferencesSection), value = Text(valueName);
  if (registry != nullptr) {
    // A stored path counts only while its file exists; a stale one falls through to the search
    // below. It is also taken before the name is examined, so it may lie in any folder.
    XCString stored;
    if (registry->Read(section.c_str(), value.c_str(), stored, "") && FileExists(std::string(stored)))
      return std::string(stored);
  }
  if (fileName.empty() || fileName.find_first_of("\\/:") != std::string::npos) return std::string();
  std::vector<std::string> candidates;
  char data[MAX_PATH] = {};
  if (XGetAppDataFolder(data, int32_t(sizeof data)) && data[0] != 0) {
    std::string folder(data);
    if (folder.back() != '\\') folder += '\\';
    // The strict comparison leaves room for the terminating null within MAX_PATH.
    if (folder.size() + fileName.size() < MAX_PATH) candidates.push_back(folder + fileName);
  }
  XCString folder;
  // The name is appended with no separator added, so this folder path has to bring its own, unlike
  // the one above.
  if (XGetAppFolder(folder, kAppFolderList, kDictionaryFolderItem)) candidates.push_back(std::string(folder) + fileName);
  for (const std::string& path : candidates) {
    if (!FileExists(path)) continue;
    // Whichever candidate is found is written back, replacing a stale entry, so the next start
    // finds it by the registry branch.
    if (registry != nullptr) registry->Write(section.c_str(), value.c_str(), path.c_str());
    return path;
  }
  return std::string();
}

// Empty paths mean no dictionary. LoadDictionaries reads these once, so changing them after a
// successful load does not change what is loaded.
SpellingDictionaries gDefaults;

// Stored text of a field in the window's current record: each place of a
// spelling run reads and stores through the core, in portal rows through
// the row's related record.
class WindowSpellHost : public browse::SpellWalkHost {
 public:
  // The record state is borrowed, not owned, and must outlive the host.
  WindowSpellHost(shell::DocRecord* doc, browse::RecordState* records, int16_t layoutId)
      : doc_(doc), records_(records), layoutId_(layoutId), store_(records->set()) {}
  int32_t RecordCount() override { return records_->Count(); }
  bool GoToRecord(int32_t position) override {
    if (!browse::BrowseGoToRecord(doc_, position)) return false;
    // The record set may be another one after the move; without this the store would go on reading
    // and writing through the earlier set.
    store_.SetRecordSet(records_->set());
    return true;
  }
  // Lists the places in layout order, then by portal row, then by repetition. Fields that may be
  // read but not changed are listed too; MayReplace decides about those separately.
  std::vector<browse::SpellPlace> Places() override {
    std::vector<browse::SpellPlace> places;
    int16_t count = 0;
    layout::LayoutObjectRecord* objects = layout::LookupLayoutEntry(layoutId_, &count);
    for (int16_t i = 0; objects != nullptr && i < count; ++i) {
      const layout::LayoutObjectRecord& o = objects[i];
      if (o.objectType != layout::kFieldObject || (o.stateFlags & kFieldReadOnly) != 0) continue;
      if (o.kind.field.dataType != core::kTextType && o.kind.field.dataType != core::kNumberType) continue;
      if (o.kind.field.storageKind == core::kSummaryField) continue;
      const int repetitions = o.kind.field.repetitions > 1 ? o.kind.field.repetitions : 1;
      int32_t rows = 0;
      // portalIndex points into the same object array, so it is checked against count before it is
      // used as an index.
      if (o.portalIndex >= 0 && o.portalIndex < count) {
        bool creates = false;
        rows = browse::PortalRowCount(records_->set(), objects[o.portalIndex].tail.field.relationKey, &creates);
        // With 4 rows reported and creates set, 3 rows are left to check.
        if (creates) --rows;  // the extra empty row holds no record
        if (rows <= 0) continue;
      }
      // Outside a portal rows is 0 and the loop runs once with row 0. In a portal rows count from
      // 1, so 3 rows of a field with 2 repetitions give 6 places. A portalIndex beyond the array
      // leaves rows at 0 while starting at 1, which gives none.
      for (int32_t row = o.portalIndex >= 0 ? 1 : 0; row <= rows; ++row)
        for (int r = 1; r <= repetitions; ++r) places.push_back({i, r, row});
    }
    return places;
  }
  bool Read(const browse::SpellPlace& place, std::string* text) override {
    const layout::LayoutObjectRecord* object = Object(place);
    // UseRow has to succeed before the read, because it points the store at the record of that
    // row; the order in Store is the same.
    return object != nullptr && store_.UseRow(*object, place.row) && store_.Read(*object, place.repetition, text);
  }
  int16_t Store(const browse::SpellPlace& place, const std::string& text) override {
    const layout::LayoutObjectRecord* object = Object(place);
    // Zero means stored, so an object or row that cannot be reached is reported as 1.
    if (object == nullptr || !store_.UseRow(*object, place.row)) return 1;
    return store_.Store(*object, place.repetition, text);
  }
  bool MayReplace(const browse::SpellPlace& place) override {
    const layout::LayoutObjectRecord* o = Object(place);
    if (o == nullptr) return false;
    // Narrower than the filter in Places: only storage kinds 1 and 5 pass, and the object's state
    // flags and field option 0x04 can still forbid the change.
    const uint8_t kind = o->kind.field.storageKind;
    return (kind == 1 || kind == 5) && (o->stateFlags & (layout::kStateNoAccess | layout::kStateReadOnly)) == 0 &&
           (o->kind.field.fieldOptions & 0x04) == 0;
  }
  void Show(const browse::SpellPlace& place, size_t start, size_t length) override {
    LogEvent("spelling word at record %d field %d repetition %d row %d offset %d length %d",
             int(records_->Current()), int(place.object), place.repetition, int(place.row), int(start),
             int(length));
  }
  // The high bit tells that the key is down at this moment; the low bit, about earlier presses, is
  // masked out.
  bool Stopped() override { return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

 private:
  // Looks the layout up at each call instead of keeping a pointer, so a place stays a plain index.
  // An index outside the current objects gives null, which callers must test.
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
  browse::SpellingRun* run = nullptr;
  void* dialog = nullptr;
  bool smartQuotes = false;
};
// The callbacks take no argument that could carry the run, so they find it here. It is set just
// before the dialog runs and cleared after it closes, because the run is a local of the calling
// command.
ActiveRun gActive;

// The buffer must hold kSpellTextSize bytes. Longer text is cut to one byte less, so there is
// always room for the terminating null.
void CopyOut(char* buffer, const std::string& text) {
  const size_t n = std::min(text.size(), speller::kSpellTextSize - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// Returns 1 with a word and its context filled in, or 0 when the run has no further word or no run
// is active. On 0 the buffers are left untouched.
int16_t NextWordCallback(char* word, char* context, int32_t* wordOffset, int32_t* suggestion,
                         speller::SpellScan* scan) {
  if (gActive.run == nullptr) return 0;
  // The dialog's present counters are copied to scan before Next runs, since the lines after it
  // overwrite them with the run's new values.
  if (scan != nullptr && gActive.dialog != nullptr) {
    scan->scanned = speller::DialogWord(gActive.dialog, speller::kDialogScannedAt);
    scan->refused = speller::DialogWord(gActive.dialog, speller::kDialogRefusedAt);
  }
  std::string found, around;
  int32_t offset = 0;
  const bool any = gActive.run->Next(&found, &around, &offset);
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

// The number goes to the log only, and a null text is shown as an empty message.
int16_t MessageCallback(const char* text, int16_t number) {
  LogEvent("spelling message [%s] %d", text != nullptr ? text : "", int(number));
  ::MessageBoxA(::GetActiveWindow(), text != nullptr ? text : "", "Spelling", MB_OK);
  return 0;
}

void ReplaceCallback(char* replacement) {
  if (gActive.run == nullptr || replacement == nullptr) return;
  // The run does the replacing through its host. A nonzero code means the text was not changed;
  // the user hears a beep and the dialog goes on.
  const int16_t code = gActive.run->Replace(replacement, gActive.smartQuotes);
  LogEvent("spelling replace [%s] code %d", replacement, int(code));
  if (code != 0) ::MessageBeep(MB_OK);
}

// The dictionaries, loaded at first need and kept loaded.
struct LoadedDictionaries {
  // main and user go to SP_LoadSpell by address: they start as whether a path is known, and
  // afterwards hold whatever the library left there.
  bool loaded = false;
  uint8_t main = 0, user = 0;
  int16_t language = 0;
  void* typingHandle = nullptr;
};
LoadedDictionaries gLoaded;

// Only success is remembered, so a failed load is tried again at the next command or checked key.
// The library's success code is 0, hence the missing result of 1, which makes an absent library
// count as a failure.
bool LoadDictionaries() {
  if (gLoaded.loaded) return true;
  gLoaded.main = gDefaults.main.empty() ? 0 : 1;
  gLoaded.user = gDefaults.user.empty() ? 0 : 1;
  if (gDefaults.main.empty() ||
      CallSpeller<int16_t>("SP_LoadSpell", 1, gDefaults.main.c_str(), gDefaults.user.c_str(), int32_t(0), int32_t(0),
                           &gLoaded.main, &gLoaded.user, &gLoaded.language) != 0) {
    LogEvent("spelling dictionaries not loaded");
    return false;
  }
  gLoaded.loaded = true;
  // A failure here clears only the typing handle; the dictionaries stay loaded and the dialog can
  // still be used.
  if (CallSpeller<int16_t>("SP_InitAYT", -1, &gLoaded.typingHandle) != 0) gLoaded.typingHandle = nullptr;
  return true;
}

// The document's check as one types: 6 beep, 7 flash, anything else off.
constexpr size_t kTypingCheckAt = 8;
// The setting is two bytes inside the document's stored spelling block; memcpy reads them without
// relying on their alignment. The document must not be null.
uint16_t TypingCheck(const shell::DocRecord* doc) {
  uint16_t value = 0;
  std::memcpy(&value, doc->spelling + kTypingCheckAt, sizeof value);
  return value;
}

// CheckTypedKey lets only modes 6 and 7 get this far, so anything but 6 is taken as flash.
void SignalMisspelling(shell::DocRecord* doc) {
  if (TypingCheck(doc) == 6) {
    LogEvent("spelling signal beep");
    ::MessageBeep(MB_OK);
    return;
  }
  LogEvent("spelling signal flash");
  HWND main = AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->m_hWnd : nullptr;
  if (main == nullptr) return;
  // The sleeps hold up the calling thread: 100 ms, then 10 * 1000 / 60 = 166 ms between the
  // flashes, then 100 ms, or 366 ms in all.
  for (int i = 0; i < 2; ++i) {
    ::FlashWindow(main, TRUE);
    ::Sleep(100);
    ::FlashWindow(main, FALSE);
    if (i == 0) ::Sleep(10 * 1000 / 60);
  }
}

// The speller's search for the first questionable word of a text.
bool FindBadWordThroughSpeller(const std::string& text, int32_t* scanned, size_t* offset, size_t* length) {
  // Both start at zero because they are copied out even when nothing is found. Without the library
  // the result is 0, which reads as no questionable word.
  int32_t at = 0, size = 0;
  speller::SpellScan scan;
  const bool found = CallSpeller<int16_t>("SP_FindBadWord", 0, text.c_str(), int32_t(text.size()), scanned, &at,
                                          &size, &scan) != 0;
  *offset = size_t(at);
  *length = size_t(size);
  return found;
}

// The speller's dialog over one run; false when the dictionaries cannot be loaded.
bool RunSpellingDialog(shell::DocRecord* doc, browse::SpellingRun& run) {
  if (!LoadDictionaries()) return false;
  // Read after loading, so the dialog is told what the library reported and not merely whether a
  // path was known.
  const bool userLoaded = gLoaded.user != 0;
  // Placement and option are locals handed over again at closing, so nothing of them carries over
  // to the next dialog.
  RECT placement = {-1, -1, -1, -1};
  uint8_t option = 0;
  void* dialog = nullptr;
  CallSpellerProcedure("SP_OpenSpellDialog", &dialog, BOOL(userLoaded), BOOL(TRUE), option, &placement);
  if (dialog == nullptr) return false;
  // The callbacks and gActive must be in place before SP_DoSpellDialog; with no active run
  // NextWordCallback answers 0 at once.
  speller::SetDialogCallback<speller::NextWordCallback>(dialog, speller::kDialogNextWordAt, NextWordCallback);
  speller::SetDialogCallback<speller::MessageCallback>(dialog, speller::kDialogMessageAt, MessageCallback);
  speller::SetDialogCallback<speller::ReplaceCallback>(dialog, speller::kDialogReplaceAt, ReplaceCallback);
  gActive = {&run, dialog, (doc->settingsFlags & shell::kDocSettingsSmartQuotes) != 0};
  std::string title = ListText(kDialogTitlesList, 2), empty;
  LogEvent("spelling dialog open");
  const int16_t result =
      CallSpeller<int16_t>("SP_DoSpellDialog", 0, dialog, &title[0], &empty[0], int32_t(0), int32_t(0), BOOL(FALSE),
                           int32_t(1), static_cast<HWND>(doc->window));
  CallSpellerProcedure("SP_CloseSpellDialog", dialog, &option, &placement);
  // Cleared before returning, so that no callback can reach a run that has gone out of scope.
  gActive = {};
  LogEvent("spelling dialog closed %d", int(result));
  // True means that the dialog was opened; the library's own result is only logged.
  return true;
}

}  // namespace

const SpellingDictionaries& SpellingDefaults() { return gDefaults; }

// Item 4 of the name list is preferred for the main dictionary and item 1 is used when it is
// empty; item 2 names the user dictionary.
void InitSpellingDefaults() {
  std::string mainName = ListText(kDictionaryNamesList, 4);
  if (mainName.empty()) mainName = ListText(kDictionaryNamesList, 1);
  gDefaults.main = LocateDictionary(mainName, kMainDictionaryValue);
  gDefaults.user = LocateDictionary(ListText(kDictionaryNamesList, 2), kUserDictionaryValue);
  LogEvent("spelling dictionaries main [%s] user [%s]", gDefaults.main.c_str(), gDefaults.user.c_str());
}

bool CheckSpellingCommand(shell::DocRecord* doc, bool foundSet) {
  browse::RecordState* records = browse::BrowseRecords(doc);
  browse::BrowseSources sources{};
  if (doc == nullptr || doc->mode != shell::kBrowseMode || records == nullptr || records->Count() == 0 ||
      !browse::BrowseSourcesOf(doc, &sources) || sources.layout == nullptr)
    return false;
  // The field being edited is left first, so that the run works on stored text. If it cannot be
  // left, no check starts.
  if (!browse::ExitBrowseField(doc, true)) return false;
  // Record positions count from 1, and a found set is checked from its first record wherever the
  // user was.
  if (foundSet && !browse::BrowseGoToRecord(doc, 1)) return false;
  WindowSpellHost host(doc, records, sources.layout->id);
  browse::SpellingRun run(host, foundSet ? browse::kSpellFoundSet : browse::kSpellRecord, FindBadWordThroughSpeller);
  const bool ran = RunSpellingDialog(doc, run);
  // Done even when no dialog opened, because the window may already have moved to record 1.
  // Replacements went through the host's store and not through the window.
  browse::BrowseRecordsChanged(doc);
  return ran;
}

// Nothing here tests whether the key was a space or punctuation; apart from the keys excluded
// below, each one is passed on and the library judges the word. The caret counts bytes, and 0 or a
// place beyond the text is refused before any cutting.
void CheckTypedKey(shell::DocRecord* doc, uint32_t character, const std::string& text, size_t caret) {
  const uint16_t mode = TypingCheck(doc);
  if ((mode != 6 && mode != 7) || caret == 0 || caret > text.size()) return;
  // Backspace, Escape and the arrows end no word.
  if (character == 8 || (character >= 27 && character <= 31)) return;
  if (!LoadDictionaries()) return;
  std::string typed = text.substr(0, caret);
  // The mapping works in place and keeps the byte count, so caret still fits the mapped text.
  XMapText(reinterpret_cast<unsigned char*>(&typed[0]), int32_t(typed.size()), kXMapMacToWin, kXCharTabRoman);
  // The word before the character just typed.
  std::string before = typed.substr(0, caret - 1);
  int32_t start = CallSpeller<int32_t>("SP_FindLastWord", 0, before.empty() ? "" : &before[0], int32_t(caret - 1),
                                       &gLoaded.typingHandle);
  int32_t badStart = 0, badLength = 0;
  // The missing result 0 equals the answer for a good word, so without this entry nothing is
  // signalled.
  if (CallSpeller<int16_t>("SP_SpellLastWord", 0, &typed[0], int32_t(caret), &start, &badStart, &badLength,
                           &gLoaded.typingHandle) == 0)
    return;
  LogEvent("spelling typed word [%s]", typed.substr(size_t(badStart), size_t(badLength)).c_str());
  SignalMisspelling(doc);
}

namespace {
// The selection of the field being edited: a replacement puts the changed
// selection back between the text around it.
class SelectionSpellHost : public browse::SpellWalkHost {
 public:
  // Holds its own copy of the field's whole text; start and end are byte offsets into it, with
  // start not beyond end.
  SelectionSpellHost(shell::DocRecord* doc, int16_t index, std::string text, size_t start, size_t end)
      : doc_(doc), index_(index), text_(std::move(text)), start_(start), end_(end) {}
  int32_t RecordCount() override { return 1; }
  bool GoToRecord(int32_t) override { return true; }
  // Empty because the one place to check is given to the run by SetSelection and not found by
  // walking a layout.
  std::vector<browse::SpellPlace> Places() override { return {}; }
  bool Read(const browse::SpellPlace&, std::string* text) override {
    *text = text_.substr(start_, end_ - start_);
    return true;
  }
  int16_t Store(const browse::SpellPlace&, const std::string& selection) override {
    // With "saw teh cat" and 4 to 7 selected, storing "their" gives "saw their cat" and moves the
    // end to 9. A later replacement then cuts at the right place.
    std::string changed = text_.substr(0, start_) + selection + text_.substr(end_);
    // The copy and the end change only after the field has taken the text, so a refusal leaves
    // both matching the field.
    if (!browse::BrowseReplaceFieldText(doc_, index_, changed)) return 1;
    text_ = changed;
    end_ = start_ + selection.size();
    return 0;
  }
  bool MayReplace(const browse::SpellPlace&) override { return true; }
  void Show(const browse::SpellPlace&, size_t start, size_t length) override {
    LogEvent("spelling word in the selection offset %d length %d", int(start), int(length));
  }

 private:
  shell::DocRecord* doc_;
  int16_t index_;
  std::string text_;
  size_t start_, end_;
};
}  // namespace

// Unlike CheckSpellingCommand, this does not leave the field, since the selection exists only
// while it is edited. An empty selection is refused.
bool CheckSelectionCommand(shell::DocRecord* doc) {
  int16_t index = -1;
  std::string text;
  size_t start = 0, end = 0;
  if (doc == nullptr || doc->mode != shell::kBrowseMode ||
      !browse::BrowseFieldSelection(doc, &index, &text, &start, &end) || start == end)
    return false;
  SelectionSpellHost host(doc, index, text, start, end);
  browse::SpellingRun run(host, browse::kSpellSelection, FindBadWordThroughSpeller);
  // Must come before the dialog, as the host lists no places. The place is repetition 1, row 0,
  // and the host ignores it, working from its own index and offsets.
  run.SetSelection({index, 1, 0}, text.substr(start, end - start));
  return RunSpellingDialog(doc, run);
}

void EditUserDictionaryCommand(shell::DocRecord*) {
  // The flags are locals, so the outcome does not reach gLoaded. The paths are passed directly,
  // and LoadDictionaries is not called first.
  uint8_t mainLoaded = gDefaults.main.empty() ? 0 : 1, userLoaded = gDefaults.user.empty() ? 0 : 1;
  int16_t language = 0;
  CallSpeller<int16_t>("SP_EditUserDictionary", 0, gDefaults.main.c_str(), gDefaults.user.c_str(), int32_t(0),
                       int32_t(0), &mainLoaded, &userLoaded, BOOL(TRUE), &language);
}

}  // namespace tabulo::app
