// Mail availability and the parts of the send-mail step's option record.
#include "mail_step_texts.h"

#include <algorithm>
#include <cstring>

namespace tabulo::shell {
namespace {

// Reads the profile to tell which mail system is set, and takes single parts out of a send-mail
// step's option record. Offsets are checked against the handle's size before the bytes are
// touched. SwapPart5Length must have put part 5's length in the machine's order before
// GetStepPartText reads it.
constexpr size_t kFieldReferenceSize = 16, kFieldReferenceOffset = 2, kLiteralOffset = 18;
constexpr size_t kPart5FieldReference = 828;

bool Holds(XHandle record, size_t end) { return record != nullptr && *record != nullptr && XGetHandleSize(record) >= XSize(end); }

}  // namespace

int MailAvailability(const std::function<int(const char* section, const char* key)>& profileInt) {
  // MAPI is asked first and wins when both are set.
  if (profileInt("Mail", "MAPI") != 0) return 1;
  if (profileInt("Mail", "SMI") != 0) return 2;
  return 0;
}

void SwapPart5Length(XHandle record) {
  if (!Holds(record, kStepPart5Length + 2)) return;
  uint8_t state = XHGetState(record);
  // Locked so the block stays put while its bytes are exchanged.
  XHLock(record);
  auto* bytes = reinterpret_cast<unsigned char*>(*record);
  std::swap(bytes[kStepPart5Length], bytes[kStepPart5Length + 1]);
  XHSetState(record, state);
}

bool GetStepPartText(XHandle record, unsigned char out[256], XHandle* textOut, int16_t part,
                     const std::function<std::string(const unsigned char* fieldReference)>& fieldName) {
  out[0] = 0;
  if (textOut != nullptr) *textOut = nullptr;
  bool five = part == 5;
  // Part 3 gives 274 and part 4 gives 548. Parts out of range give a meaningless start, but the
  // next test rejects them before it is used.
  size_t start = five ? kStepPart5 : size_t(part - 2) * kStepPartSize;
  if ((!five && (part < 2 || part > 4)) || !Holds(record, five ? kStepPart5Text : start + kStepPartSize)) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(*record);
  int16_t length = 0;
  // Stored as 00 05, a length of 5 would read as 1280 on a little-endian machine without the swap;
  // -1 reads the same either way.
  if (five) std::memcpy(&length, bytes + kStepPart5Length, sizeof length);
  bool usesField = five ? length == -1 : bytes[start] != 0;
  const unsigned char* reference = bytes + (five ? kPart5FieldReference : start + kFieldReferenceOffset);
  // An empty reference falls through to the literal text.
  if (usesField && reference[0] != 0) {
    std::string name = fieldName(reference);
    out[0] = static_cast<unsigned char>(std::min<size_t>(name.size(), 255));
    std::memcpy(out + 1, name.data(), out[0]);
    return true;
  }
  if (five) {
    if (length > 0 && textOut != nullptr && Holds(record, kStepPart5Text + size_t(length))) {
      XHandle text = _XNewHandle(XSize(length));
      if (text != nullptr) std::memcpy(*text, bytes + kStepPart5Text, size_t(length));
      *textOut = text;
    }
  } else {
    const unsigned char* literal = bytes + start + kLiteralOffset;
    // The extra byte is the count; at most 256 are copied, which fills `out` exactly.
    if (literal[0] != 0) std::memcpy(out, literal, size_t(literal[0]) + 1);
  }
  return false;
}

}  // namespace tabulo::shell
