// Find mode's commands over the core's find requests and found set.
#include "find_commands.h"

#include <windows.h>

#include <string>

#include "alert_wiring.h"
#include "browse_window.h"
#include "event_log.h"
#include "find/find_requests.h"
#include "node_cursor.h"
#include "operations/record_operations.h"
#include "records/record_set.h"
#include "sorting/found_set_sort.h"
#include "status_area.h"
#include "subsystem_seams.h"
#include "text_inserts.h"
#include "xresource.h"

namespace tabulo::browse {
namespace {

using app::LogEvent;
using shell::Seam;

constexpr int16_t kCancelled = 1, kFindFailedAlert = 2585, kFindFailedTexts = 1049, kSymbolList = 1300,
                  kNotAField = 3850, kMayNotChange = 201;
constexpr uint32_t kLeftArrow = 0x1C;
constexpr int kNothingFound = 3, kCannotRun = 4;
// The alert's buttons.
constexpr int kModifyFind = 1, kContinue = 3;

std::string ListItem(int16_t list, int item) {
  XString text;
  XGetIndString(text, list, item - 1, true);
  return std::string(reinterpret_cast<const char*>(text.Text()), size_t(text.Length()));
}

// The find-failed alert (no script runs, so Continue is not offered): the
// button chosen.
int FindFailedAlert(int kind) {
  shell::AlertRequest request;
  request.templateId = kFindFailedAlert;
  request.kind = shell::kNoteAlert;
  request.params[0] = app::AlertDialogs().ListItem(kFindFailedTexts, kind);
  request.hiddenItems[0] = kContinue;
  return app::AlertDialogs().Run(request);
}

// The found set as it was before a find, kept in a scratch list of the
// document so that a find that finds nothing can put it back.
class SavedFoundSet {
 public:
  explicit SavedFoundSet(core::DocRecord* document) : document_(document), found_(document->foundCount) {
    saved_ = core::NewSerialKey(document, key_) &&
             core::CopyRecordList(document, document, core::kFoundSetListKey, key_);
  }
  ~SavedFoundSet() {
    if (saved_) core::DeleteSerialKey(document_, key_);
  }
  void Restore() {
    int16_t failure = IgnoreMissing(core::StoreDelete(document_->stateSlot, core::kFoundSetListKey));
    core::ShowStoreFailure(failure, document_->stateSlot);
    if (saved_ && failure == kEngineNoErr) core::CopyRecordList(document_, document_, key_, core::kFoundSetListKey);
    document_->foundCount = found_;
  }

 private:
  core::DocRecord* document_;
  uint32_t found_;
  core::StoreKey key_{};
  bool saved_ = false;
};

// The window's records while it shows the find requests.
RecordState* Requests(shell::DocRecord* doc) {
  if (doc == nullptr || doc->mode != shell::kFindMode) return nullptr;
  RecordState* records = BrowseRecords(doc);
  return records != nullptr && records->InFindRequests() ? records : nullptr;
}

void EnterFirstField(shell::DocRecord* doc) {
  if (!BrowseHasActiveField(doc)) BrowseTabToField(doc, false);
}

}  // namespace

int16_t ResetFindRequests(shell::DocRecord* doc) {
  RecordState* records = doc != nullptr ? BrowseRecords(doc) : nullptr;
  if (records == nullptr) return kCancelled;
  ExitBrowseField(doc, false);
  core::DocRecord* document = &doc->core;
  int16_t failure = IgnoreMissing(core::StoreDelete(document->stateSlot, core::KeyOfByte(6)));
  if (failure == kEngineNoErr)
    failure = core::NodeCursor(document->stateSlot, core::kFindRequestListKey, core::NodeCursor::Missing::kCreate).error();
  if (failure != kEngineNoErr) {
    // The requests before stay: nothing is shown reset.
    core::ShowStoreFailure(failure, document->stateSlot);
    return kCancelled;
  }
  document->findRequestCount = 0;
  int16_t code = 0;
  // In find mode already the window goes to the new request now; otherwise
  // entering the mode makes it.
  if (records->InFindRequests()) code = records->StartRequests() ? 0 : kCancelled;
  LogEvent("find requests reset code %d", code);
  if (records->InFindRequests()) BrowseRecordsChanged(doc);
  return code;
}

int16_t PerformFind(shell::DocRecord* doc) {
  RecordState* records = Requests(doc);
  if (records == nullptr || !ExitBrowseField(doc, true)) return kCancelled;
  core::DocRecord* document = &doc->core;
  if (document->totalCount == 0) return kCancelled;
  SavedFoundSet previous(document);
  int32_t position = records->BrowsePosition();
  const uint8_t* list = records->BrowseList();
  bool wasSubset = list != nullptr && !core::KeyCompare(list, core::kAllRecordsListKey);
  // The index work records the find runs on were set up when the core started.
  int16_t code = core::RunFindRequests(document, document->stateSlot, core::kFindRequestListKey, core::kFoundSetListKey);
  LogEvent("find code %d found %u", code, unsigned(document->foundCount));
  if (code == core::kFindRunDone && document->foundCount > 0) {
    // The sorted order belonged to the records shown before.
    core::UnsortFoundSet(document);
    records->SetBrowseList(core::kFoundSetListKey, 1);
    app::SetDocWindowMode(doc, shell::kBrowseMode);
    BrowseRecordsChanged(doc);
    return 0;
  }
  // Nothing found, no criterion or cancelled: the records shown before come back.
  previous.Restore();
  records->SetBrowseList(wasSubset ? core::kFoundSetListKey : core::kAllRecordsListKey, position);
  if (code == core::kFindRunCancelled) {
    EnterFirstField(doc);
    return kCancelled;
  }
  int answer = FindFailedAlert(code == core::kFindRunDone ? kNothingFound : kCannotRun);
  LogEvent("find failed %s answer %d", code == core::kFindRunDone ? "nothing found" : "no criterion", answer);
  if (answer == kModifyFind) {
    EnterFirstField(doc);
    BrowseRecordsChanged(doc);
    return 0;
  }
  app::SetDocWindowMode(doc, shell::kBrowseMode);
  BrowseRecordsChanged(doc);
  return kCancelled;
}

int16_t PressFindButton(shell::DocRecord* doc) {
  if (app::ScriptPaused()) {
    // Continue: the active field's value is committed first, the field
    // staying active for the steps that follow; a value refused keeps the
    // script paused.
    layout::LayoutObjectRecord object{};
    int16_t index = -1;
    int repetition = 0;
    const bool active = BrowseActiveField(doc, &object, &index, &repetition);
    if (!ExitBrowseField(doc, true)) return kCancelled;
    if (active) BrowseReenterField(doc, index, repetition);
    LogEvent("continue button pressed");
    app::ResumePausedScript();
    return 0;
  }
  if (Requests(doc) == nullptr) return kCancelled;
  LogEvent("find button pressed");
  return PerformFind(doc);
}

bool FindRequestOmitted(shell::DocRecord* doc) {
  RecordState* records = Requests(doc);
  return records != nullptr && records->Current() > 0 && core::RecordHasMark(records->set());
}

void SetFindRequestOmit(shell::DocRecord* doc, bool toggle, bool value) {
  RecordState* records = Requests(doc);
  if (records == nullptr || records->Current() < 1 || !ExitBrowseField(doc, true)) return;
  // A mark the disk refused (told by the engine's alert) leaves the request
  // as it was; the status area shows what is stored.
  if (core::SetRecordMark(records->set(), toggle, value) != kEngineNoErr) LogEvent("find request omit not stored");
  LogEvent("find request %d omit %d", records->Current(), FindRequestOmitted(doc) ? 1 : 0);
  InvalStatusArea(doc);
}

bool InsertSymbolInField(shell::DocRecord* doc, int item) {
  if (!BrowseHasActiveField(doc)) {
    app::ShowErrorAlert(kNotAField);
    return false;
  }
  // The item's first characters are the symbol, the rest describes it.
  int length = item == 2 || item == 4 || item == 8 || item == 12 || item == 13 ? 2 : item == 6 ? 3 : 1;
  std::string symbol = ListItem(kSymbolList, item).substr(0, size_t(length));
  int16_t code = 0;
  BrowseFieldTextCommand(doc, "symbol", [&] {
    code = fieldtext::InsertTextInActiveText(doc, symbol, fieldtext::kUndoInsert);
    return code == 0;
  });
  // The quotes of a phrase: the caret goes between them (the left arrow).
  if (code == 0 && item == 12) BrowseKey(doc, kLeftArrow, 0);
  LogEvent("find symbol %d [%s] code %d", item, symbol.c_str(), code);
  if (code != 0) app::ShowErrorAlert(kMayNotChange);
  return code == 0;
}

void OpenSymbolsMenu(shell::DocRecord* doc, int x, int y) {
  if (doc == nullptr || doc->window == nullptr) return;
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return;
  int items = 0;
  for (std::string text; !(text = ListItem(kSymbolList, items + 1)).empty(); ++items)
    ::AppendMenuA(menu, MF_STRING, UINT_PTR(0x8500 + items + 1), text.c_str());
  LogEvent("find symbols menu %d items", items);
  UINT chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0,
                                      static_cast<HWND>(doc->window), nullptr));
  ::DestroyMenu(menu);
  if (chosen > 0x8500) InsertSymbolInField(doc, int(chosen - 0x8500));
  else LogEvent("find symbols menu closed");
}

int32_t FindCommandSeam(shell::DocRecord* doc, const shell::SeamCall& call, bool* handled) {
  *handled = true;
  switch (call.seam) {
    case Seam::ResetFindRequests: return ResetFindRequests(doc);
    case Seam::GetFieldToActivate: return 0;  // the first field of the request is entered
    case Seam::GoToRecordAndField:
      if (doc != nullptr && doc->mode == shell::kFindMode) EnterFirstField(doc);
      return 0;
    case Seam::PerformFindOrContinue: return PressFindButton(doc);
    case Seam::FindSymbolsPopup:
      if (doc != nullptr && doc->mode == shell::kFindMode) OpenStatusSymbolsMenu(doc);
      return 0;
    case Seam::MarkCurrentRecord:
      // The current request's mark: it makes the request an omit request.
      if (doc != nullptr && doc->mode == shell::kFindMode) SetFindRequestOmit(doc, true, false);
      return 0;
    default: break;
  }
  *handled = false;
  return 0;
}

}  // namespace tabulo::browse
