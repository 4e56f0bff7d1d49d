// Send DDE Execute (64) over the outside steps' services.
#pragma once
#include <string>

#include "outside_steps.h"

namespace tabulo::scripts {

// The DDE item: service (kind at 0, literal or field at 2), topic (kind at
// 132: 0 a field, 1 the referenced file's path, else a literal at 134) and
// message (kind at 264: a literal's length at 266 and its text from 268, or
// a field at 266); kinds and lengths big-endian.
struct DdeItemPart {
  bool literal = false;
  bool referencedFile = false;
  std::string text;
  std::array<uint8_t, kItemFieldReferenceBytes> fieldReference{};
};
struct DdeItem {
  DdeItemPart service, topic, message;
};
bool ReadDdeItem(const std::string& item, DdeItem* out);
// Closes the steps' conversation (a script halted or ended).
void EndDdeConversation(OutsideStepServices& services);

// 0; 5 without a sound item; 3 when a field cannot be read, the peer is
// not there or refused the execute; 6 for an empty service, topic or
// message; 1 when the user refused a peer a field named.
[[nodiscard]] int16_t SendDdeExecute(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                                     OutsideStepServices& services);

}  // namespace tabulo::scripts
