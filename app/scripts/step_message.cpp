/*
 * Splits a message item into its button texts and message, and maps the pressed button to a
 * choice.
 */
#include "step_message.h"

namespace tabulo::scripts {

bool ReadStepMessage(const std::string& item, StepMessage* message) {
  if (item.size() < kMessageHeaderBytes) return false;
  for (size_t n = 0; n < message->buttons.size(); ++n) {
    const size_t at = n * kMessageButtonBytes;
    const size_t length = uint8_t(item[at]);
    // The length byte takes one of the 34 bytes, so a length of 34 would already reach into the
    // next button's place.
    if (length + 1 > kMessageButtonBytes) return false;
    message->buttons[n] = item.substr(at + 1, length);
  }
  message->text = item.substr(kMessageHeaderBytes);
  return true;
}

int16_t MessageChoiceOfButton(int buttonId) {
  if (buttonId == kFirstMessageButton + 1) return 2;
  if (buttonId == kFirstMessageButton + 2) return 3;
  return 1;
}

}  // namespace tabulo::scripts
