// The message a Show Message step shows, read from the step's item, and the
// message choice a pressed button gives.
//
// Message item (as the step option dialog writes it):
//   bytes 0-33    the first button's text: a length byte and up to 33 bytes
//   bytes 34-67   the second button's text
//   bytes 68-101  the third button's text
//   bytes 102..   the message text, up to the item's end (no length field)
// An empty button text means the button is not shown. The item is outside
// input: one shorter than 102 bytes, or a button text longer than its
// place, reads as damaged.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tabulo::scripts {

struct StepMessage {
  std::array<std::string, 3> buttons;
  std::string text;
};

constexpr size_t kMessageHeaderBytes = 102, kMessageButtonBytes = 34;
// The message box's buttons end it with their own ids; Cancel (the window's
// close box, Escape) with the dialog manager's cancel id.
constexpr int kFirstMessageButton = 100, kMessageCancel = 2;

// False for a damaged item.
[[nodiscard]] bool ReadStepMessage(const std::string& item, StepMessage* message);
// The message choice of the button that ended the message box: 1 for the
// first button or Cancel, 2 and 3 for the second and third.
int16_t MessageChoiceOfButton(int buttonId);

}  // namespace tabulo::scripts
