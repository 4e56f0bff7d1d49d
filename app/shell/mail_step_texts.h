// Three small services of the send-mail script step: whether a mail system
// is configured, the byte order of the step's message length, and the text
// of one part of the step's option record.
//
// The option record (a handle) has parts 2 to 5. Parts 2, 3 and 4 start at
// 0, 274 and 548: a use-field flag, an unused byte, a field reference of 16
// bytes (length-prefixed name) and a literal text of 256 bytes (length
// prefixed). Part 5 starts at 822: six bytes not read here, a field
// reference at 828, the text length at 844 (16 bits, stored big-endian; -1
// means use the field) and that many bytes of text at 846.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/xcore.h"

namespace tabulo::shell {

constexpr size_t kStepPartSize = 274, kStepPart5 = 822, kStepPart5Length = 844, kStepPart5Text = 846;

// 1 when the profile's "Mail" section has "MAPI" set, else 2 when it has
// "SMI" set, else 0; `profileInt` reads one value of the profile.
int MailAvailability(const std::function<int(const char* section, const char* key)>& profileInt);

// Swaps part 5's text length in place; the handle's lock state is kept.
void SwapPart5Length(XHandle record);

// The text of a part (2 to 5): the name of its field (true) when it uses a
// non-empty field reference, else its literal text in `out` (parts 2-4) or
// a new handle with part 5's text in `textOut` (false). `fieldName` names
// a field reference of the current document. A record too short for the
// part gives an empty text.
bool GetStepPartText(XHandle record, unsigned char out[256], XHandle* textOut, int16_t part,
                     const std::function<std::string(const unsigned char* fieldReference)>& fieldName);

}  // namespace tabulo::shell
