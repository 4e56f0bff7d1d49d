// Requests 30, 31, 37 and 38 and the editing locks for layouts, between a
// window and the copy that holds its file (a guest's host, or this copy
// itself for a file it shares).
//
// Request 30 (new object) with the parent key [4], the layouts: +4 the lock
// kind, +5 a byte kept as it came, +6 the parent key, then the new layout's
// name (length-prefixed). The holder makes the layout's storage, records a
// lock of that kind on the new layout's data 4/5/L for the asker, tells the
// file's other users (notice 8 with the new key) and answers the new layout
// key (length-prefixed).
//
// Request 31 (delete a layout): +4 kind, +5 kept, +6 the layout key. The
// holder deletes a file's layout unless it is the only one: then it keeps
// the asker's lock on the data as a kind-1 lock and answers one byte 0.
// Deleted: notice 10 with the key to the others, the asker's lock on the
// data goes, and the reply is empty.
//
// Both come from outside: a key longer than 5 bytes, a parent other than
// the layouts and a key that names no stored layout are refused, and
// nothing is changed for them.
#pragma once
#include <cstdint>
#include <string>

#include "sharing/host_dispatch.h"

namespace tabulo::layout {

// Request 37 (+4 a layout key) and 38 (+4 a 32-bit position, +8 the asker's
// current key) are answered as the file itself answers them
// (layout_requests.h), their numbers big-endian; a key over 5 bytes, or a
// request shorter than the key it states, gets the failure reply.
//
// Serves requests 30 (with the layouts' parent key), 31, 37 and 38 about
// `file`; false for any other request (and for a refused 37 or 38).
bool ServeLayoutRequest(core::sharing::ServedRequest& served, core::sharing::SharedFile& file);

// The window's side. A file nobody else holds (a local file this copy does
// not share) has its storage made here at once. 0 when made, with the new
// key (6 bytes) in layoutKey, or the failure's code.
[[nodiscard]] int16_t RequestNewLayout(int16_t fileSlot, const std::string& name, uint8_t* layoutKey);

enum class LayoutDeletion { kDeleted, kLastLayout, kFailed };
LayoutDeletion RequestDeleteLayout(int16_t fileSlot, const uint8_t* layoutKey);

// The editing phase's locks on a layout's data 4/5/L: request 28 (the
// object lock, which other editors are refused), 35 (the write-back's lock
// mode, exclusive and waited for: copies of the layout wait for it, and its
// release tells the file's other users with notice 9 and the layout's key)
// and 29 (released). A file nobody else holds needs none. 0 when
// granted (always for 29), kLayoutLockRefused when another user holds the
// layout, the wait gave up, or the request is none of the three.
constexpr int16_t kLayoutLockRefused = 1;
[[nodiscard]] int16_t RequestLayoutLock(int16_t fileSlot, int16_t request, const uint8_t* layoutKey);

}  // namespace tabulo::layout
