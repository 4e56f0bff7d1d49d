// The first filling of documents and files: opening a local database file
// into a free slot of the window table with a document window of kind 8, and
// closing it again freeing its storage, window and slot.
#include "document_windows.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "alert_wiring.h"
#include "records/record_core.h"
#include "shell_state.h"
#include "storage_facade.h"
#include "subsystem_seams.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kNoFreeSlotMessage = 10010;

// What stays open with a document beside its record: the file block the
// storage slot was opened with.
std::map<const shell::DocRecord*, std::unique_ptr<NetFileBlock>> gFileBlocks;

// Splits a path at its last separator, which stays with the folder: "C:\data\a.db" gives the
// folder "C:\data\" and the name "a.db". A bare name gets an empty folder.
bool SpecFromPath(const std::string& path, QVFS* spec) {
  std::memset(spec, 0, sizeof *spec);
  size_t separator = path.find_last_of("\\/");
  std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  // The name's length must fit its one byte, hence 255. The folder must be shorter than its
  // buffer, so that a zero from the memset above still ends it.
  if (name.empty() || name.size() > 255 || folder.size() >= sizeof spec->folder) return false;
  spec->nameLength = uint8_t(name.size());
  std::memcpy(spec->name, name.data(), name.size());
  std::memcpy(spec->folder, folder.data(), folder.size());
  return true;
}

// Walks the whole list key by key, so the time grows with the file. A list that is missing, or a
// cursor that cannot be had, counts as 0.
uint32_t CountAllRecords(int16_t slot) {
  int16_t list = 0;
  core::StoreNewCursor(&list);
  uint32_t count = 0;
  if (list && core::StoreDescend(slot, core::kAllRecordsListKey, list)) {
    core::StoreKey id;
    core::StoreSeekFirst(list);
    while (core::StoreNextKey(list, id)) ++count;
  }
  // Freed also when the descent failed, since the cursor was taken before it.
  if (list) core::StoreFreeCursor(list);
  return count;
}

void Alert(int16_t stringId, const std::string& fallback) {
  XCString text;
  std::string shown = XLoadString(text, stringId) ? std::string(text) : fallback;
  CWnd* main = AfxGetMainWnd();
  ::MessageBoxA(main ? main->m_hWnd : nullptr, shown.c_str(), "Tabulo Pro", MB_OK | MB_ICONEXCLAMATION);
}

// OpenDocumentFile copies the whole QVFS into fileSpec, so this relies on that struct beginning
// with the length byte and the name.
std::string NameOf(const shell::DocRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.fileSpec + 1), record.fileSpec[0]);
}

}  // namespace

IMPLEMENT_DYNCREATE(DocumentFrame, XMDIWindow)

LRESULT DocumentFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // CloseDocWindow destroys this frame itself, so the message must not reach the base class, and
    // no member may be touched after the call. A frame without a record closes the default way.
    if (fRecord != nullptr) {
      CloseDocWindow(fRecord);
      return 0;
    }
  }
  // Held in a local so that the count goes down on the same state it went up on, even if the
  // message destroyed the frame.
  ShellState* state = Shell();
  if (state != nullptr) ++state->messageNesting;
  LRESULT result = XMDIWindow::WindowProc(message, wParam, lParam);
  if (state != nullptr) --state->messageNesting;
  return result;
}

void DocumentFrame::DrawPort() {
  XNRect portRect{};
  XQD::GetPortRect(GetWindowRecord(), &portRect);
  XQD::EraseRect(&portRect);
  // The port is erased before this test, so a forgotten frame or a negative count shows blank
  // instead of stale text.
  if (fRecord == nullptr || fRecord->recordCount < 0) return;
  std::string text = std::to_string(fRecord->recordCount) + " records";
  // DrawString takes a Pascal string: "12 records" is stored as the length 10 and then its ten
  // characters.
  unsigned char counted[256] = {uint8_t(text.size())};
  std::memcpy(counted + 1, text.data(), text.size());
  XQD::MoveTo(12, 22);
  XQD::DrawString(counted);
}

void DocumentsStartUp() { Shell()->windowTable->MarkAllFree(); }

void DocumentsShutDown() { CloseAllWindows(true); }

// Takes a window slot, a storage cursor, the file and the window in that order; a failure gives
// back what was taken so far and answers null. Only a full table and a file that will not open
// raise an alert here.
shell::DocRecord* OpenDocumentFile(const std::string& path) {
  shell::WindowTable& table = *Shell()->windowTable;
  int16_t index = table.FindFreeSlot();
  if (index < 0) {
    // All 50 slots hold documents: nothing of them is touched.
    Alert(kNoFreeSlotMessage, "All document windows are in use.");
    return nullptr;
  }
  QVFS spec;
  if (!SpecFromPath(path, &spec)) return nullptr;
  // On the heap, so that the address given to the storage stays the same when ownership moves into
  // gFileBlocks below.
  auto block = std::make_unique<NetFileBlock>();
  std::memset(block.get(), 0, sizeof *block);
  int16_t slot = 0;
  core::StoreNewCursor(&slot);
  if (slot == 0) return nullptr;
  if (!core::StoreOpenFile(slot, &spec, block.get(), 0, 0)) {
    core::StoreFreeCursor(slot);
    AlertOpenFailure(path);
    return nullptr;
  }
  shell::DocRecord& record = table.Slot(index);
  // Reset first, so that nothing of a document that used this slot earlier remains.
  record = shell::DocRecord();
  record.fileSlot = record.ownSlot = record.requestSlot = record.writeSlot = slot;
  record.cursor = uint16_t(slot);
  std::memcpy(record.fileSpec, &spec, sizeof spec);
  core::DocRecord& document = record.core;
  // One local file plays all these parts, so they share one slot. They are set before the record
  // state is opened and the records are counted.
  document.mainSlot = document.localSlot = document.scratchSlot = document.cacheSlot = document.stateSlot = slot;
  core::OpenDocRecordState(&document);
  document.totalCount = CountAllRecords(slot);
  record.recordCount = int32_t(document.totalCount);
  record.foundCount = record.recordCount;
  gFileBlocks[&record] = std::move(block);

  auto* frame = new DocumentFrame(&record);
  auto* main = static_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  RECT rect = {20, 20, 620, 420};
  if (!frame->Create(nullptr, NameOf(record).c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rect, main)) {
    // Undone in the order CloseDocWindow uses: the record's state, the file, its cursor, the block
    // the file was opened with, then the table's slot.
    core::CloseDocRecordState(&document);
    core::StoreCloseFile(slot);
    core::StoreFreeCursor(slot);
    gFileBlocks.erase(&record);
    table.FreeSlot(index);
    return nullptr;
  }
  record.window = frame->m_hWnd;
  // CloseAllWindows finds documents by this kind, so the slot gets it only once its window exists.
  table.SetWindowKind(index, shell::kDocumentWindowKind);
  return &record;
}

void CloseDocWindow(shell::DocRecord* record) {
  shell::WindowTable& table = *Shell()->windowTable;
  int index = table.IndexOf(record);
  // A record from outside the table, or one whose slot is already free, is left alone, so closing
  // twice does no harm.
  if (index < 0 || record->fileSlot == shell::kFreeSlotMark) return;
  // Record sets go before the state and file beneath them. The loop ends because closing a set
  // takes it off the head of the record's list.
  while (record->core.firstRecordSet) {
    core::RecordSet* set = record->core.firstRecordSet;
    core::CloseRecordSet(&set);
  }
  core::CloseDocRecordState(&record->core);
  core::StoreCloseFile(record->fileSlot);
  core::StoreFreeCursor(record->fileSlot);
  gFileBlocks.erase(record);
  HWND window = static_cast<HWND>(record->window);
  if (window != nullptr) {
    // The frame drops its record before it is destroyed, so messages arriving during the
    // destruction find none and cannot start a second close.
    if (auto* frame = dynamic_cast<DocumentFrame*>(CWnd::FromHandlePermanent(window))) frame->Forget();
    ::SendMessageA(::GetParent(window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  }
  // Last, because the record lives in this slot and is read up to here.
  table.FreeSlot(index);
}

bool CloseAllWindows(bool forQuit) {
  shell::WindowTable& table = *Shell()->windowTable;
  for (int i = 0; i < shell::kWindowSlotCount; ++i)
    if (table.WindowKindOf(i) == shell::kDocumentWindowKind) CloseDocWindow(&table.Slot(i));
  if (forQuit) HaltScript();
  return true;
}

shell::DocRecord* DocRecordOfWindow(HWND frame) {
  // FromHandlePermanent finds only windows that already have an object of their own, so a foreign
  // handle gives null, as does a frame that has forgotten its record.
  if (auto* document = dynamic_cast<DocumentFrame*>(CWnd::FromHandlePermanent(frame))) return document->Record();
  return nullptr;
}

shell::DocRecord* FrontDocument() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (main == nullptr) return nullptr;
  CMDIChildWnd* active = main->MDIGetActive();
  return active != nullptr ? DocRecordOfWindow(active->m_hWnd) : nullptr;
}

void OpenStartupDocuments(const char* commandLine) {
  // Each argument that names a file is opened; quotes group a name with blanks.
  std::string line = commandLine != nullptr ? commandLine : "";
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    std::string argument;
    // A quote groups only at the start of an argument; inside a word it is an ordinary character.
    // Without a closing quote the rest of the line is the name.
    if (line[at] == '"') {
      size_t end = line.find('"', at + 1);
      argument = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
      at = end == std::string::npos ? line.size() : end + 1;
    } else {
      size_t end = line.find(' ', at);
      argument = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? line.size() : end;
    }
    // Switches and empty quotes are passed over: "my file.db" /x b.db, with the first name quoted,
    // opens my file.db and b.db.
    if (argument.empty() || argument[0] == '/' || argument[0] == '-') continue;
    // The result is not looked at, so a file that fails to open does not keep the later ones from
    // opening.
    OpenDocumentFile(argument);
  }
}

}  // namespace tabulo::app
