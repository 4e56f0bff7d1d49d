// The opening information and requests 22 and 23 between a guest and the
// holder of its file (hosted_open_info.h).
#include "hosted_open_info.h"

#include "layout_requests.h"
#include "layout_store_writer.h"
#include "sharing/host_state.h"
#include "sharing/network_session.h"
#include "storage_facade.h"
#include "store_cursor.h"

namespace tabulo::documents {
namespace {

namespace sharing = core::sharing;

// Carries a file's orderly-close value and layout count from the copy that holds it to a guest,
// and a one-byte access note the other way. AskOpenInfo sends the request that
// ServeOpenInfoRequest answers: it reads the store through AnswerOpenInfoRequest, merges the
// result into the shared file's entry with KeepOpenInfo, then replies. The entry has to outlive
// the request, because the first answer may delete the stored key and later ones find the value
// only in memory.
constexpr uint32_t kGuestAccessPrivilege = 0x2000, kEntireFilePrivilege = 0x0010;
constexpr int16_t kOpenInfoReplyLength = 8;
// The first byte is the length of the whole key, then each part follows its own length: 1, 2 and
// 1, 4 make [2][4].
const uint8_t kOrderlyCloseKey[] = {4, 1, 2, 1, 4};
const uint8_t kLayoutList[] = {4, 1, 4, 1, 1};
const uint8_t kLayoutOrder[] = {4, 1, 4, 1, 3};

}  // namespace

OpenInfo AnswerOpenInfoRequest(int16_t slot, bool noWindow, bool writable, int32_t knownLayoutCount,
                                const std::string& unnamedLayout) {
  OpenInfo info;
  uint8_t value[8] = {};
  uint16_t length = 0;
  if (core::StoreGetData(slot, kOrderlyCloseKey, value, &length) && length == 4) {
    info.orderlyClose = int32_t(uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 | uint32_t(value[2]) << 8 | value[3]);
    // A mark that stays would tell the next opening that this session closed
    // in order, whatever becomes of it: the failure is shown.
    if (!noWindow && writable) core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(slot, kOrderlyCloseKey)), slot);
  }
  // Tested only after the orderly-close key was handled, so a known count saves the counting but
  // never the taking away of that key.
  if (knownLayoutCount >= 0) {
    info.layoutCount = knownLayoutCount;
    return info;
  }
  // A file whose layouts were stored without their list gets it where it
  // may be written; read-only it counts none.
  const bool listed = core::StoreKeyExists(slot, kLayoutList) && core::StoreKeyExists(slot, kLayoutOrder);
  info.layoutCount = listed ? layout::CountLayouts(slot) : 0;
  // The test is on the count, not on `listed`, so a list that exists but counts 0 is built anew
  // too.
  if (info.layoutCount == 0 && writable) info.layoutCount = layout::BuildLayoutList(slot, unnamedLayout);
  return info;
}

void KeepOpenInfo(sharing::SharedFile* file, const OpenInfo& info) {
  if (file == nullptr) return;
  // -1 means the key was absent, as it is once an earlier answer took it away; storing it would
  // wipe the value kept from then.
  if (info.orderlyClose != -1) file->orderlyClose = info.orderlyClose;
  // A count of 0 is not kept, so the next request counts again.
  if (info.layoutCount > 0) file->layoutCount = info.layoutCount;
}

bool ServeOpenInfoRequest(sharing::ServedRequest& served, sharing::SharedFile& file, const std::string& unnamedLayout) {
  if (served.code != sharing::kLayoutCount) return false;
  uint8_t noWindow = 0;
  served.request.Byte(4, &noWindow);
  const bool writable = (core::InspectSlot(file.fileSlot).flags & core::kSlotOpenModeBit) == 0;
  OpenInfo info = AnswerOpenInfoRequest(file.fileSlot, noWindow == 1, writable, file.layoutCount, unnamedLayout);
  KeepOpenInfo(&file, info);
  // The orderly-close value comes from the entry, since `info` holds -1 on a repeated request; the
  // count comes from `info`, since a 0 never reaches the entry.
  sharing::PutLong(served.reply, uint32_t(file.orderlyClose));
  sharing::PutLong(served.reply + 4, uint32_t(info.layoutCount));
  *served.length = kOpenInfoReplyLength;
  return true;
}

bool AskOpenInfo(int16_t fileSlot, bool noWindow, OpenInfo* info) {
  sharing::RequestBuffer buffer;
  sharing::BeginRequest(&buffer, 0, sharing::kLayoutCount);
  sharing::AppendByte(&buffer, noWindow ? 1 : 0);
  sharing::SendRequest(fileSlot, &buffer);
  // The reply comes back in the buffer that carried the request, so its length is what tells an
  // answer from none.
  if (buffer.length != kOpenInfoReplyLength) return false;
  info->orderlyClose = int32_t(sharing::LongAt(buffer.bytes));
  info->layoutCount = int32_t(sharing::LongAt(buffer.bytes + 4));
  return true;
}

// For example 0x2000 gives byte 1, 0x2010 gives byte 0, and 0x0010 alone gives false with
// `noteByte` untouched.
bool GuestAccessNoteDue(uint32_t privileges, uint8_t* noteByte) {
  if ((privileges & kGuestAccessPrivilege) == 0) return false;
  *noteByte = (privileges & kEntireFilePrivilege) == 0 ? 1 : 0;
  return true;
}

void SendGuestAccessNote(int16_t fileSlot, uint8_t noteByte) {
  sharing::RequestBuffer buffer;
  sharing::BeginRequest(&buffer, 0, sharing::kGuestAccessNote);
  sharing::AppendByte(&buffer, noteByte);
  sharing::SendRequest(fileSlot, &buffer);
}

bool ServeGuestAccessNote(sharing::ServedRequest& served, GuestAccessNote* note) {
  if (served.code != sharing::kGuestAccessNote || !served.request.Byte(4, &note->noteByte)) return false;
  // The name is taken from the host's current entry, not from the request, so that entry must
  // still be the sender's here.
  const uint8_t* name = sharing::HolderName(sharing::Host().currentEntry);
  note->guest.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  *served.length = 0;
  return true;
}

}  // namespace tabulo::documents
