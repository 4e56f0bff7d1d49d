// The speller library QVSPELL: its entries by name, the spelling dialog and
// checking as one types, over the word lists of word_list.h. The program
// looks each entry up by name; the dialog feeds itself through the
// callbacks the program writes into its record (speller_abi.h).
#include <windows.h>
#include <commdlg.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "speller_abi.h"
#include "word_list.h"

using namespace tabulo::speller;

namespace {

// These ids have to match the dialog template and its controls in the library's own resources; a
// mismatch makes GetDlgItem return null and the control goes silent.
constexpr int kDialogTemplate = 1;
constexpr int kTitleItem = 105, kWordItem = 101, kContextItem = 102, kSuggestionsItem = 103, kCountsItem = 104;
constexpr int kReplaceButton = 10, kIgnoreButton = 11, kLearnButton = 12;

// Kept from DllMain, because CreateDialogParamA must look for the template in this library and not
// in the program that loaded it.
HINSTANCE gModule = nullptr;
bool gStarted = false;
// One list serves the exports, the typing check and the open dialog, so loading or unloading here
// changes what all of them see. There is no locking.
WordList gWords;
int gTypingHandles = 0;

// A spelling dialog: the record the program writes into, then our own state.
struct SpellDialog {
  // Must stay the first member: SP_OpenSpellDialog hands out the address of the whole object, and
  // the record offsets are counted from that address.
  uint8_t record[kDialogRecordSize] = {};
  HWND window = nullptr;
  HWND owner = nullptr;
  SpellScan scan;
  // The questionable word as the program gave it, which Learn adds; the word field may by then
  // hold a suggestion or the user's own text.
  std::string word;
  // done ends the message loop of SP_DoSpellDialog, while finished says that no questionable word
  // is left. After finished the dialog stays open until the user closes it.
  bool done = false;
  bool finished = false;
  int16_t result = 0;
};

// Null until WM_INITDIALOG has stored the pointer; Windows sends some messages, such as
// WM_SETFONT, before that.
SpellDialog* DialogOf(HWND window) { return reinterpret_cast<SpellDialog*>(::GetWindowLongPtrA(window, DWLP_USER)); }

// Both numbers come from the record. The library sets them once, when the dialog starts, and
// afterwards only shows what the program has written there.
void ShowCounts(SpellDialog& d) {
  char text[128];
  std::snprintf(text, sizeof text, "Words checked: %d    Questionable: %d", int(DialogWord(d.record, kDialogScannedAt)),
                int(DialogWord(d.record, kDialogMisspelledAt)));
  ::SetDlgItemTextA(d.window, kCountsItem, text);
}

// Asks the program for the next questionable word and shows it with its
// suggestions, or shows that the check is finished.
void NextWord(SpellDialog& d) {
  // Zeroed, so both texts are terminated even when the callback leaves them alone.
  char word[kSpellTextSize] = {}, context[kSpellTextSize] = {};
  int32_t offset = 0, suggestion = -1;
  auto next = DialogCallback<NextWordCallback>(d.record, kDialogNextWordAt);
  // Copied before the call, because the callback may write new values into the record while it
  // searches.
  d.scan.scanned = DialogWord(d.record, kDialogScannedAt);
  d.scan.refused = DialogWord(d.record, kDialogRefusedAt);
  // Once finished is set the callback is not asked again, so a late button message cannot restart
  // the check. A missing callback counts as the end of the text.
  const bool found = !d.finished && next != nullptr && next(word, context, &offset, &suggestion, &d.scan) != 0;
  HWND list = ::GetDlgItem(d.window, kSuggestionsItem);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  if (!found) {
    d.finished = true;
    d.word.clear();
    ::SetDlgItemTextA(d.window, kWordItem, "");
    ::SetDlgItemTextA(d.window, kContextItem, "The spelling check is finished.");
    // The default button and the focus move to Cancel afterwards, since the control that had the
    // focus may just have been disabled.
    for (int item : {kReplaceButton, kIgnoreButton, kLearnButton, kWordItem})
      ::EnableWindow(::GetDlgItem(d.window, item), FALSE);
    ::SendMessageA(d.window, DM_SETDEFID, IDCANCEL, 0);
    ::SetFocus(::GetDlgItem(d.window, IDCANCEL));
    ShowCounts(d);
    return;
  }
  d.word.assign(word);
  ::SetDlgItemTextA(d.window, kContextItem, context);
  // The callback's preselection is an index into this list, so it only fits if the program counts
  // the suggestions in the same order.
  std::vector<std::string> suggestions = gWords.Suggestions(d.word);
  for (const std::string& s : suggestions) ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  // An index outside the list falls back to the first entry: with two suggestions, both -1 and 2
  // select entry 0.
  const int chosen = suggestion >= 0 && size_t(suggestion) < suggestions.size() ? suggestion : 0;
  if (!suggestions.empty()) ::SendMessageA(list, LB_SETCURSEL, WPARAM(chosen), 0);
  ::SetDlgItemTextA(d.window, kWordItem, suggestions.empty() ? word : suggestions[size_t(chosen)].c_str());
  // Read after the callback, so it describes the word now shown. When replacing is refused, Enter
  // goes to Ignore instead of Replace.
  const bool refused = DialogWord(d.record, kDialogRefusedAt) != 0;
  ::EnableWindow(::GetDlgItem(d.window, kReplaceButton), refused ? FALSE : TRUE);
  ::EnableWindow(::GetDlgItem(d.window, kLearnButton), gWords.UserLoaded() ? TRUE : FALSE);
  ::SendMessageA(d.window, DM_SETDEFID, refused ? kIgnoreButton : kReplaceButton, 0);
  ::SetFocus(list);
  ShowCounts(d);
}

// Sends the text of the word field, typed or picked from the list, to the program and moves on.
// The program gets the replacement before it is asked for the next word, so its search can run on
// the changed text.
void Replace(SpellDialog& d) {
  if (d.finished) return;
  // The Replace button is disabled in this state, but a double click on a suggestion still arrives
  // here.
  if (DialogWord(d.record, kDialogRefusedAt) != 0) {
    ::MessageBeep(MB_OK);
    return;
  }
  char replacement[kSpellTextSize] = {};
  ::GetDlgItemTextA(d.window, kWordItem, replacement, int(sizeof replacement));
  if (auto replace = DialogCallback<ReplaceCallback>(d.record, kDialogReplaceAt)) replace(replacement);
  NextWord(d);
}

// Never ends the dialog itself: it sets done and leaves the hiding and destroying to
// SP_DoSpellDialog and SP_CloseSpellDialog.
INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SpellDialog* d = DialogOf(window);
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrA(window, DWLP_USER, lParam);
      return TRUE;
    case WM_CLOSE:
      if (d != nullptr) d->done = true;
      return TRUE;
    case WM_COMMAND:
      if (d == nullptr) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
        case kReplaceButton: Replace(*d); return TRUE;
        case kIgnoreButton: NextWord(*d); return TRUE;
        case kLearnButton:
          // Learn fails without a user dictionary or when the file cannot be written. The check
          // goes on to the next word either way.
          if (!d->word.empty() && !gWords.Learn(d->word)) {
            // The program shows the speller's messages.
            if (auto message = DialogCallback<MessageCallback>(d->record, kDialogMessageAt))
              message("The word could not be added to the user dictionary.", 0);
            else
              ::MessageBeep(MB_ICONHAND);
          }
          NextWord(*d);
          return TRUE;
        case IDCANCEL:
          d->done = true;
          // Closing before the last word was reached gives 0, which tells the caller that the
          // check was broken off.
          d->result = d->finished ? 1 : 0;
          return TRUE;
        case kSuggestionsItem:
          if (HIWORD(wParam) == LBN_SELCHANGE || HIWORD(wParam) == LBN_DBLCLK) {
            HWND list = reinterpret_cast<HWND>(lParam);
            LRESULT at = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
            char text[kSpellTextSize] = {};
            // The length excludes the NUL, so at most 255 characters pass and the terminator still
            // fits. A negative index means that nothing is selected.
            if (at >= 0 && ::SendMessageA(list, LB_GETTEXTLEN, WPARAM(at), 0) < LRESULT(sizeof text)) {
              ::SendMessageA(list, LB_GETTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
              ::SetDlgItemTextA(window, kWordItem, text);
            }
            // Comes after the copy into the word field, because Replace reads its text from there.
            if (HIWORD(wParam) == LBN_DBLCLK) Replace(*d);
          }
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

bool FileExists(const char* path) {
  if (path == nullptr || path[0] == 0) return false;
  DWORD attributes = ::GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) gModule = module;
  return TRUE;
}

extern "C" {

// Has to come before SP_LoadSpell, which refuses to load until gStarted is set.
__declspec(dllexport) BOOL SPInitSpeller() {
  gStarted = true;
  return TRUE;
}

__declspec(dllexport) void FreeSpeller() {
  gWords.Unload();
  gStarted = false;
}

// 0 when the main dictionary (and the user dictionary, when named) are loaded.
__declspec(dllexport) int16_t SP_LoadSpell(const char* mainPath, const char* userPath, int32_t, int32_t,
                                           uint8_t* mainLoaded, uint8_t* userLoaded, int16_t* language) {
  // The tests run in this order, so nothing is read before the start call. A main file that cannot
  // be opened leaves the words loaded earlier in place.
  if (!gStarted || !FileExists(mainPath) || !gWords.LoadMain(mainPath)) return 1;
  // Whether a user dictionary is in use is told only through userLoaded; the return value depends
  // on the main one alone. A named file that does not exist yet counts as loaded and empty.
  const bool user = userPath != nullptr && userPath[0] != 0 && gWords.LoadUser(userPath);
  if (mainLoaded != nullptr) *mainLoaded = 1;
  if (userLoaded != nullptr) *userLoaded = user ? 1 : 0;
  if (language != nullptr) *language = 0;  // English
  return 0;
}

__declspec(dllexport) void SP_UnloadSpell(uint8_t* mainLoaded, uint8_t* userLoaded) {
  gWords.Unload();
  if (mainLoaded != nullptr) *mainLoaded = 0;
  if (userLoaded != nullptr) *userLoaded = 0;
}

// Finds the first unknown word in the given bytes, which need no terminator. For "the cat teh" it
// sets scanned to 2, offset to 8 and wordLength to 3. The offset counts from the start of this
// text, so a caller that passes the rest of a longer text must add its own base. Without a find,
// offset and wordLength keep their old values.
__declspec(dllexport) int16_t SP_FindBadWord(const char* text, int32_t length, int32_t* scanned, int32_t* offset,
                                             int32_t* wordLength, SpellScan*) {
  if (text == nullptr || length <= 0 || !gWords.MainLoaded()) {
    if (scanned != nullptr) *scanned = 0;
    return 0;
  }
  int32_t passed = 0;
  size_t at = 0, size = 0;
  const bool found = gWords.FindBadWord(std::string(text, size_t(length)), 0, &passed, &at, &size);
  if (scanned != nullptr) *scanned = passed;
  if (found) {
    if (offset != nullptr) *offset = int32_t(at);
    if (wordLength != nullptr) *wordLength = int32_t(size);
  }
  return found ? 1 : 0;
}

// Creates the dialog without running it, which gives the program time to write its callbacks into
// the record before SP_DoSpellDialog. On failure *dialog is left untouched, so the caller should
// set it to null beforehand.
__declspec(dllexport) void SP_OpenSpellDialog(void** dialog, BOOL, BOOL, uint8_t, RECT* placement) {
  if (dialog == nullptr) return;
  auto d = std::make_unique<SpellDialog>();
  d->owner = ::GetActiveWindow();
  d->window = ::CreateDialogParamA(gModule, MAKEINTRESOURCEA(kDialogTemplate), d->owner, DialogProc,
                                   reinterpret_cast<LPARAM>(d.get()));
  if (d->window == nullptr) return;
  // A left edge of -1 or an empty width means no remembered place. Only the position is used; the
  // size stays that of the template.
  if (placement != nullptr && placement->left != -1 && placement->right > placement->left)
    ::SetWindowPos(d->window, nullptr, placement->left, placement->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  *dialog = d.release();
}

// Runs the dialog until the user is done: 1 when the check ran to its end.
__declspec(dllexport) int16_t SP_DoSpellDialog(void* dialog, char* title, char*, int32_t scanned, int32_t misspelled,
                                               BOOL, int32_t, HWND window) {
  auto* d = static_cast<SpellDialog*>(dialog);
  if (d == nullptr || d->window == nullptr) return 0;
  // Set before NextWord, which copies the scanned count for the callback and shows both numbers.
  SetDialogWord(d->record, kDialogScannedAt, scanned);
  SetDialogWord(d->record, kDialogMisspelledAt, misspelled);
  if (title != nullptr) ::SetDlgItemTextA(d->window, kTitleItem, title);
  HWND root = window != nullptr ? ::GetAncestor(window, GA_ROOT) : d->owner;
  // Disabling the program's main window makes this modeless dialog behave as a modal one.
  if (root != nullptr) ::EnableWindow(root, FALSE);
  ::ShowWindow(d->window, SW_SHOW);
  NextWord(*d);
  MSG message;
  // Also stops at WM_QUIT (0) and on an error (-1); the result then keeps the 0 it started with.
  while (!d->done && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (::IsDialogMessageA(d->window, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  // Enabled before the dialog is hidden, as Windows would otherwise activate a window of another
  // program in place of the disabled one.
  if (root != nullptr) ::EnableWindow(root, TRUE);
  ::ShowWindow(d->window, SW_HIDE);
  if (root != nullptr) ::SetActiveWindow(root);
  return d->result;
}

// Takes ownership back from the caller, whose pointer is dead afterwards. The placement is read
// while the window still exists, and the window goes before the object because DialogProc may
// still look at it during destruction.
__declspec(dllexport) void SP_CloseSpellDialog(void* dialog, uint8_t*, RECT* placement) {
  auto* d = static_cast<SpellDialog*>(dialog);
  if (d == nullptr) return;
  if (placement != nullptr && d->window != nullptr) ::GetWindowRect(d->window, placement);
  if (d->window != nullptr) ::DestroyWindow(d->window);
  delete d;
}

// Typing checks keep no state of their own: every handle is the address of the same counter, and
// only the number of open handles is tracked.
__declspec(dllexport) int16_t SP_InitAYT(void** handle) {
  if (handle == nullptr || !gWords.MainLoaded()) return -1;
  *handle = &gTypingHandles;
  ++gTypingHandles;
  return 0;
}

__declspec(dllexport) void SP_DestroyAYT(void* handle) {
  if (handle != nullptr && gTypingHandles > 0) --gTypingHandles;
}

// Reads exactly caret bytes from text, so the caret must not lie beyond its end. For "say teh" and
// caret 7 the result is 4; just after a space it is the caret itself.
__declspec(dllexport) int32_t SP_FindLastWord(const char* text, int32_t caret, void**) {
  if (text == nullptr || caret <= 0) return 0;
  return int32_t(WordStartBefore(std::string(text, size_t(caret)), size_t(caret)));
}

// Whether the word from *wordStart up to `length` (ended by the character
// just typed) is questionable; its place is given back.
__declspec(dllexport) int16_t SP_SpellLastWord(const char* text, int32_t length, int32_t* wordStart, int32_t* badStart,
                                               int32_t* badLength, void**) {
  if (text == nullptr || wordStart == nullptr || length <= 0 || !gWords.MainLoaded()) return 0;
  const std::string all(text, size_t(length));
  // Clamped to the text, since the caller's start may be stale after a deletion. The spans found
  // below count from here, which is why `from` is added back each time.
  const size_t from = size_t(std::max<int32_t>(0, std::min(*wordStart, length)));
  std::vector<WordSpan> words = FindWords(all.substr(from));
  // Only a word that something other than a letter has ended is checked.
  if (words.empty() || from + words.back().start + words.back().length >= all.size()) return 0;
  // For "say teh " with *wordStart 4 the span is 0 to 3, so *wordStart becomes 7, badStart 4 and
  // badLength 3. The start moves past a known word too, so the next call does not check it again.
  const WordSpan& last = words.back();
  *wordStart = int32_t(from + last.start + last.length);
  if (gWords.IsKnown(all.substr(from + last.start, last.length))) return 0;
  if (badStart != nullptr) *badStart = int32_t(from + last.start);
  if (badLength != nullptr) *badLength = int32_t(last.length);
  return 1;
}

// The choice of the main dictionary: an open dialog over the dictionary
// files, starting in the current main dictionary's folder. The chosen path
// replaces `mainPath` (a buffer of MAX_PATH); the user dictionary stays.
__declspec(dllexport) int16_t SP_InstallDictionariesFull(char* mainPath, char*, int16_t*, int16_t*, BOOL, int16_t*) {
  // Only the path is changed here; the new dictionary takes effect with the next SP_LoadSpell.
  // Cancelling returns 1 and leaves mainPath as it was.
  if (mainPath == nullptr) return 1;
  std::string folder(mainPath);
  const size_t cut = folder.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut);
  char chosen[MAX_PATH] = {};
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ::GetActiveWindow();
  // The filter list must end with two NULs; the literal's own terminator is the second.
  dialog.lpstrFilter = "Dictionaries (*.dic)\0*.dic\0";
  dialog.lpstrFile = chosen;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = "Select Main Dictionary";
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  if (!::GetOpenFileNameA(&dialog)) return 1;
  std::snprintf(mainPath, MAX_PATH, "%s", chosen);
  return 0;
}

// Shows the user dictionary's words in a message box.
__declspec(dllexport) int16_t SP_EditUserDictionary(const char*, const char* userPath, int32_t, int32_t, uint8_t*,
                                                    uint8_t*, BOOL, int16_t*) {
  // A separate list, so the words in use by the checker are not disturbed. A file that does not
  // exist gives an empty list and not an error.
  WordList words;
  if (userPath == nullptr || !words.LoadUser(userPath)) return 1;
  std::string text;
  for (const std::string& w : words.UserWords()) text += w + "\r\n";
  if (text.empty()) text = "The user dictionary is empty.";
  ::MessageBoxA(::GetActiveWindow(), text.c_str(), "User Dictionary", MB_OK);
  return 0;
}

// Has no effect; the export lets a lookup by this name succeed.
__declspec(dllexport) void UpdateRegistryForDictionary() {}

}  // extern "C"
