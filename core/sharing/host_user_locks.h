// The record locks of this program's own user on a file it shares: kept in
// the sharing host's table beside its guests' locks, so that the host's
// windows and the guests refuse each other a record one of them edits.
#pragma once
#include <cstdint>
#include <vector>

#include "hosted_requests.h"

namespace tabulo::core::sharing {

// Whether a request is an object lock or unlock of a local slot (the core
// asks them of every local file; only a shared one answers).
bool IsOwnUserLockRequest(const HostedRequest& request);
// Answers such a request from the table of the slot's shared file (the
// reply is present); a file this program does not share gets no answer
// (not present). A refused lock's reply is the holder's name, also kept for
// the alert; unlocking a key this user does not hold there does nothing.
HostedReply OwnUserLockRequest(const HostedRequest& request);

// Keeps the name a refused lock's reply gave (length-prefixed, cut to its bytes).
void KeepLockHolderName(const std::vector<uint8_t>& reply);

}  // namespace tabulo::core::sharing
