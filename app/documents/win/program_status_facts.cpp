// The status facts of a document's window. A hosted file's size, users and
// host name are the answers of the copy that holds the file; a local file's
// are this program's own.
#include "program_status_facts.h"

#include <windows.h>

#include <string>

#include "browse_window.h"
#include "conversion/language_map.h"
#include "doc_record.h"
#include "hosted_requests.h"
#include "os/os_file_layer.h"
#include "password_check_wiring.h"
#include "passwords/group_access.h"
#include "preview_window.h"
#include "relations/relationships.h"
#include "xresource.h"
#include "runtime_data.h"
#include "sharing/host_state.h"
#include "sharing/request_buffer.h"
#include "shell_state.h"
#include "storage_facade.h"
#include "transport_loader.h"
#include "store_cursor.h"
#include "xapp.h"
#include "xregistry.h"

namespace tabulo::app {
namespace {

constexpr int16_t kProgramTexts = 1018;
constexpr int32_t kVersionText = 9;  // counted from 1
constexpr int16_t kLanguageNames = 10046;
// The number of a string resource whose text is the registry section's name, not the name itself.
constexpr uint32_t kPreferencesSection = 24072;

std::string Counted(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

// The first four bytes are read with the highest first: 00 01 00 00 gives 65536. A shorter reply
// counts as 0, so a request that brings back nothing shows up as size 0 or no users.
uint32_t ReplyLong(const core::HostedReply& reply) {
  if (reply.bytes.size() < 4) return 0;
  return uint32_t(reply.bytes[0]) << 24 | uint32_t(reply.bytes[1]) << 16 | uint32_t(reply.bytes[2]) << 8 |
         reply.bytes[3];
}

// The size, users and host name of the file: asked of the host for a
// guest's file, read here for a local one.
void AddFileFacts(core::DocRecord* document, const shell::DocRecord* window, core::CalcStatusFacts* facts) {
  namespace sharing = core::sharing;
  // The kind of the main slot decides who answers. Each hosted fact is a request of its own, and
  // the early return keeps the local answers from overwriting them.
  if (core::KindOfSlot(document->mainSlot) == core::kSlotHosted) {
    facts->fileSize = ReplyLong(core::SendFileRequest(core::RequestForSlot(document->mainSlot, sharing::kFileSize)));
    const uint32_t users = ReplyLong(core::SendFileRequest(core::RequestForSlot(document->mainSlot, sharing::kUserCount)));
    facts->userCount = int32_t(users);
    const core::HostedReply name = core::SendFileRequest(core::RequestForSlot(document->mainSlot, sharing::kHostName));
    // The reply is a length byte and its text. A length of 5 needs at least 6 bytes, and a reply
    // cut short leaves the host name as it was instead of reading past the end.
    if (!name.bytes.empty() && size_t(name.bytes[0]) + 1 <= name.bytes.size()) facts->hostName = Counted(name.bytes.data());
    return;
  }
  OSHandle handle = nullptr;
  uint32_t size = 0;
  core::StoreGetOSFile(window->fileSlot, &handle);
  // The size is set only when the slot yields a file handle and the length can be read.
  if (handle != nullptr && OSGetEOF(handle, &size) == 0) facts->fileSize = size;
  // A file missing from the sharing list has one user, this program. An entry with the same file
  // slot replaces that with its own count.
  facts->userCount = 1;
  for (const sharing::SharedFile* file = sharing::Host().files; file != nullptr; file = file->next)
    if (file->fileSlot == window->fileSlot) facts->userCount = int32_t(sharing::UserCount(file));
  facts->hostName = Counted(sharing::Host().hostDisplayName);
}

std::string LanguageName() {
  const uint8_t position = core::IndexLanguageMenuPosition(shell::GetAppRuntimeData()->LanguageCode());
  XString name;
  // The list's first entry is the menu's title.
  XStringListResource(kLanguageNames).Get(int32_t(position) + 1, name, false);
  return std::string(reinterpret_cast<const char*>(name.Text()), size_t(name.Length()));
}

// The printer the program prints to: the name of the stored printer entry
// (name, driver, port).
std::string PrinterName() {
  XCString section, stored;
  if (!XLoadString(section, kPreferencesSection)) return {};
  // When no printer is stored, the empty default makes the result an empty name.
  XGetAppRegistry()->Read(section, "Printer", stored, "");
  const std::string entry(stored);
  // Keeps what stands before the first comma: "Laser,driver,port" gives "Laser". An entry without
  // a comma is returned whole.
  return entry.substr(0, entry.find(','));
}

// Adds up 1 for Shift, 2 for Caps Lock, 4 for Control and 8 for Alt, so Shift with Alt gives 9.
// GetKeyState follows the messages this thread has taken from its queue, not the keyboard at this
// instant.
int32_t ModifierKeys() {
  int32_t keys = 0;
  if (::GetKeyState(VK_SHIFT) & 0x8000) keys |= 1;
  // The low bit tells whether Caps Lock is switched on. The other keys are tested with the high
  // bit, which tells whether they are held down.
  if (::GetKeyState(VK_CAPITAL) & 0x0001) keys |= 2;
  if (::GetKeyState(VK_CONTROL) & 0x8000) keys |= 4;
  if (::GetKeyState(VK_MENU) & 0x8000) keys |= 8;
  return keys;
}

// Splits at carriage returns. A return at the very end adds no empty line, while two in a row do:
// "A\r\rB\r" gives "A", "" and "B".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\r', start);
    // Without a further return, the length runs past the end and substr cuts it to what is left.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void AddActiveFieldFacts(core::DocRecord* document, shell::DocRecord* window, core::CalcStatusFacts* facts) {
  layout::LayoutObjectRecord object{};
  int16_t index = -1;
  int repetition = 0;
  if (browse::BrowseActiveField(window, &object, &index, &repetition)) {
    uint8_t name[256] = {};
    const uint8_t* relation = object.tail.field.relationKey;
    // A relation key whose first byte is 0 means the field has no relation, which the name lookup
    // is told by a null pointer.
    core::GetQualifiedFieldName(document, relation[0] != 0 ? relation : nullptr, object.tail.field.fieldKey, name);
    facts->activeFieldState[0] = 1;
    facts->activeFieldState[1] = 1;
    facts->activeFieldName = Counted(name);
    facts->activeRepetition = repetition;
  }
  browse::PortalRowTarget row;
  if (browse::BrowseActivePortalRow(window, &row)) {
    // An active field takes precedence: its state of 1 stays, and 6 is set only for a row without
    // one. The test relies on the state being 0 on arrival. The row number is set in both cases.
    if (facts->activeFieldState[0] == 0) facts->activeFieldState[0] = 6;
    facts->activeFieldState[1] = 1;
    facts->portalRow = row.row;
  }
}

}  // namespace

// Both the document and its window must be non-null. StatusFacts sees to the window by returning
// early. Facts that belong to one mode are left untouched in the others.
void AddWindowStatusFacts(core::DocRecord* document, shell::DocRecord* window, core::CalcStatusFacts* facts) {
  XString version;
  // The constant counts from 1 and the call from 0, so text 9 is asked for as 8.
  XGetIndString(version, kProgramTexts, kVersionText - 1, false);
  facts->applicationVersion.assign(reinterpret_cast<const char*>(version.Text()), size_t(version.Length()));
  if (window->mode == shell::kBrowseMode) AddActiveFieldFacts(document, window, facts);
  if (window->mode == shell::kFindMode) facts->findRequestCount = browse::GatherBrowseFacts(window).findRequestCount;
  if (window->mode == shell::kPreviewMode) facts->pageNumber = browse::PreviewCurrentPage(window);
  facts->hasCacheSlot = document->cacheSlot != 0;
  facts->cacheSlotIsMain = document->mainSlot == document->localSlot;
  if (document->formats != nullptr) facts->decimalSeparator = char(document->formats->decimalSeparator);
  AddFileFacts(document, window, facts);
  if (hosts::Transport().instance != nullptr) facts->transportName = hosts::TransportProtocolName();
  facts->languageName = LanguageName();
  facts->printerName = PrinterName();
  facts->modifierKeys = ModifierKeys();
  // The group names come as one text with a carriage return between them, which Lines takes apart.
  if (passwords::PasswordDocument* access = WindowPasswords(window))
    facts->privilegeGroups = Lines(passwords::GetCurrentGroupNames(access));
  HWND frame = static_cast<HWND>(window->window);
  if (HDC dc = ::GetDC(frame)) {
    // Bits per pixel times planes covers both ways of storing colour: 24 bits in 1 plane gives 24,
    // and 1 bit in 4 planes gives 4.
    facts->colorDepth = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
    ::ReleaseDC(frame, dc);
  }
  // With more than one monitor, the one that holds the window.
  MONITORINFO monitor{};
  // GetMonitorInfo fails unless the size is set first. The screen measures already in the facts
  // then remain, as they do with a single monitor.
  monitor.cbSize = sizeof monitor;
  if (::GetSystemMetrics(SM_CMONITORS) > 1 &&
      ::GetMonitorInfoA(::MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // The edges are subtracted because a second monitor need not start at 0: one reaching from
    // 1920 to 3840 is 1920 wide.
    facts->screenHeight = monitor.rcMonitor.bottom - monitor.rcMonitor.top;
    facts->screenWidth = monitor.rcMonitor.right - monitor.rcMonitor.left;
  }
}

}  // namespace tabulo::app
