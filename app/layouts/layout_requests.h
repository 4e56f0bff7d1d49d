// The two numbered requests that translate between a layout's key and its
// position in the file's layout order (37: position of a key; 38: key at a
// position), answered on the slot of the file itself. A shared file's host
// answers them the same way (hosted_layouts.h); request buffers are raw
// bytes, the 32-bit numbers native integers.
#pragma once
#include <cstdint>
#include <functional>

namespace tabulo::layout {

// Request 37: buffer holds 4 unread bytes, then the layout key; the reply
// puts the 32-bit position at 0 and the key used at 4 (a key whose list entry
// is gone becomes the next listed one, else the previous, else [2][1][0]).
// Keys longer than 5 bytes are refused (false).
bool AnswerLayoutNumberRequest(uint8_t* buffer, int16_t slot, int32_t* replyLength);
// Request 38: the 32-bit position at 4; the reply puts the position reached
// at 4 and the key found at 8.
bool AnswerLayoutKeyRequest(uint8_t* buffer, int16_t slot, int32_t* replyLength);

// The window side, through the requests (a guest sends them to its host,
// and walks the host's file itself when the host does not answer them):
// the 1-based position of a layout
// (the key may be replaced by the nearest existing one), and the key at a
// position (the number becomes the position reached).
int16_t GetLayoutNumberByKey(int16_t fileSlot, uint8_t* key);
void GetLayoutKeyByNumber(int16_t fileSlot, int16_t* number, uint8_t* key);
// Calls visit with each layout key of the order list 4/3, in layout order,
// until it answers false.
void ForEachLayoutKey(int16_t fileSlot, const std::function<bool(const uint8_t* key)>& visit);
// The number of layouts in the order list.
int16_t CountLayouts(int16_t fileSlot);

}  // namespace tabulo::layout
