// A guest's requests to the host of a file about the file's other users:
// how many use it (54), their names (52/0), asking them to close (52/1,
// 52/3 with a message), calling that off (52/2), and the permission to send
// them a message (49). Each goes on the document's main slot; what comes
// back is the host's and is read no further than it arrived.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sharing/request_buffer.h"

namespace tabulo::app::hosts {

// A count the host did not give (a short or failed reply).
constexpr int16_t kNoUserCount = -1;

// Request 54: the number of users of the file, kNoUserCount without an answer.
int32_t RequestUserCount(int16_t slot);

struct OtherUsersList {
  int16_t count = kNoUserCount;     // the other users, as the host counts them
  std::vector<std::string> names;   // cleaned of control characters
};
// Requests 52/0 from the first name on, again from the index a reply ended
// at, until every counted name came or a reply brought none.
OtherUsersList ListOtherUsers(int16_t slot);

// 52/1 and 52/3: the number of other users the host asked, or kNoUserCount.
int16_t RequestAskAllToClose(int16_t slot);
int16_t RequestAskWithMessage(int16_t slot, uint16_t delayMinutes, const std::string& message);
// 52/2.
void RequestCallOff(int16_t slot);

// Request 49 subcode 0: the reply's byte 0 (0x80 when the call failed), the
// whole reply in `reply` for the password's answers.
uint8_t RequestClosePermission(int16_t slot, core::sharing::RequestBuffer* reply);
// Request 49 subcode 1 answering `challenge` with the password: true when accepted.
bool AnswerClosePermission(int16_t slot, const core::sharing::RequestBuffer& challenge, const std::string& password);

// Request 56: the host's display name, empty without an answer.
std::string RequestHostName(int16_t slot);

}  // namespace tabulo::app::hosts
