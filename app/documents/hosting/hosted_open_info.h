// The opening information (request 23) and the access note (request 22)
// between a guest and the copy that holds its file.
//
// The opening information is the orderly-close value [2][4], taken away
// while the file is open so that a file not closed in order is known at its
// next open, and the number of layouts. The holder answers request 23 from
// what it keeps of the served file: the orderly-close value it took away
// from the file at its own open (the key is gone while the file is open, so
// it is answered from memory) and the number of layouts, counted once. A
// guest sends the request over its hosted file slot and keeps the reply as
// a local document keeps its own (a local file answers itself).
#pragma once
#include <cstdint>
#include <string>

#include "sharing/host_dispatch.h"

namespace tabulo::documents {

// What request 23 answers: the orderly-close value (-1 when the file has
// none) and the number of layouts.
struct OpenInfo {
  int32_t orderlyClose = -1;
  int32_t layoutCount = -1;
};

// The holder's side of request 23 for the file in `slot`. The orderly-close
// value is taken away from a writable file unless the request comes from a
// document without a window (`noWindow`); the close puts it back.
// `knownLayoutCount` is the holder's count (negative: not known yet). A
// writable file whose layouts lack their list (4/1, 4/3) gets it made, with
// `unnamedLayout` for a layout without a name.
OpenInfo AnswerOpenInfoRequest(int16_t slot, bool noWindow, bool writable, int32_t knownLayoutCount,
                               const std::string& unnamedLayout);

// The holder's own answer when it starts serving a file: the values are
// kept in the shared file's entry for the guests' requests.
void KeepOpenInfo(core::sharing::SharedFile* file, const OpenInfo& info);

// Serves request 23 about `file` (a host work service); false for any other
// request. `unnamedLayout` names a layout stored without a name when the
// layout list has to be made.
bool ServeOpenInfoRequest(core::sharing::ServedRequest& served, core::sharing::SharedFile& file,
                          const std::string& unnamedLayout);

// A guest's request 23 on its hosted file slot (`noWindow`: the document
// has no window). False, with `info` unchanged, when no 8-byte reply came.
bool AskOpenInfo(int16_t fileSlot, bool noWindow, OpenInfo* info);

// Step 20 of a guest's open: a password whose privileges carry the guest
// access bit (0x2000) tells the host whether it lacks the entire file
// (request 22 with one byte, 1 when privilege 0x0010 is clear). Whether a
// note is due, and its byte.
bool GuestAccessNoteDue(uint32_t privileges, uint8_t* noteByte);
void SendGuestAccessNote(int16_t fileSlot, uint8_t noteByte);

// The holder's side of the note: acknowledged with an empty reply; the
// holder keeps nothing of it, and tells its caller who sent which byte.
// False for any other request (or a note without its byte).
struct GuestAccessNote {
  std::string guest;  // the name the guest introduced itself with
  uint8_t noteByte = 0;
};
bool ServeGuestAccessNote(core::sharing::ServedRequest& served, GuestAccessNote* note);

}  // namespace tabulo::documents
