// The step option dialogs' items in their stored form.
#include "step_items.h"

#include <algorithm>

namespace tabulo::scripts_dialog {
namespace {

// Converts the step options between structs and the byte strings stored with a step. Each reader
// checks the item's size once against its layout's minimum and returns default options when it is
// shorter, so the fixed offsets after that check stay inside the item. Each writer starts from a
// zeroed string of the final size and fills only the slots in use. Both sides share the small
// helpers for bytes, 16-bit numbers, length-prefixed texts and field references, so an offset
// changed in a reader has to change in its writer too.
constexpr size_t kTextSlot = 256;

uint8_t ByteAt(const std::string& item, size_t at) { return at < item.size() ? uint8_t(item[at]) : 0; }
// The cast to int16_t makes the bytes FF FF read as -1, which the mail item uses as a mark; a
// caller that wants an unsigned length casts back.
int16_t Big16At(const std::string& item, size_t at) { return int16_t(ByteAt(item, at) << 8 | ByteAt(item, at + 1)); }
// Keeps the low 16 bits only and doesn't check the position, so callers limit the value and size
// the item beforehand.
void PutBig16(std::string* item, size_t at, int32_t value) {
  (*item)[at] = char(uint16_t(value) >> 8);
  (*item)[at + 1] = char(uint16_t(value));
}

// A length-prefixed text in a slot of `slot` bytes, cut to the slot and
// to the item.
std::string PascalIn(const std::string& item, size_t at, size_t slot) {
  if (at >= item.size()) return std::string();
  // The smallest of three lengths wins: a length byte of 200 in a slot of 130 gives 129
  // characters, and fewer if the item ends sooner.
  const size_t length = std::min({size_t(uint8_t(item[at])), slot - 1, item.size() - at - 1});
  return item.substr(at + 1, length);
}
void PutPascal(std::string* item, size_t at, size_t slot, const std::string& text) {
  const size_t length = std::min(text.size(), slot - 1);
  // The whole slot is cleared first, so no bytes of a longer earlier text stay behind the new one.
  // The slot may be at most 256 bytes, or the length would not fit its byte.
  std::fill_n(item->begin() + long(at), slot, '\0');
  (*item)[at] = char(length);
  std::copy_n(text.begin(), length, item->begin() + long(at) + 1);
}
// A field reference: the key with its length byte, at most 15 bytes.
std::string FieldRefIn(const std::string& item, size_t at) {
  const std::string key = PascalIn(item, at, kFieldRefSlot);
  // The length byte is rebuilt from the text as cut, so it always matches the bytes that follow
  // it.
  return key.empty() ? std::string() : std::string(1, char(key.size())) + key;
}
void PutFieldRef(std::string* item, size_t at, const std::string& ref) {
  PutPascal(item, at, kFieldRefSlot, ref.empty() ? std::string() : ref.substr(1, uint8_t(ref[0])));
}

// Each part takes 274 bytes: two flag bytes, a field slot of 16 and a text slot of 256. Three of
// them end at 822, where the marker begins.
constexpr size_t kMailPartAt[] = {0, 274, 548};
constexpr size_t kMailMarkerAt = 822, kMailMessageFieldAt = 828, kMailLengthAt = 844, kMailTextAt = 846;

}  // namespace

MailOptions ReadMailItem(const std::string& item) {
  MailOptions options;
  if (item.size() < kMailItemBytes) return options;
  MailPart* parts[] = {&options.to, &options.cc, &options.subject};
  for (int n = 0; n < 3; ++n) {
    const size_t at = kMailPartAt[n];
    parts[n]->fromField = item[at] == 1;
    // Only To and CC have this choice, so the byte is ignored for the subject.
    parts[n]->allRecords = n < 2 && item[at + 1] == 1;
    parts[n]->fieldRef = FieldRefIn(item, at + 2);
    parts[n]->typed = PascalIn(item, at + 2 + kFieldRefSlot, kTextSlot);
  }
  options.attachFile = !PascalIn(item, kMailMarkerAt, 6).empty();
  options.messageField = FieldRefIn(item, kMailMessageFieldAt);
  const int16_t length = Big16At(item, kMailLengthAt);
  options.messageFromField = length == -1;
  // A length larger than the item holds is cut to what is there. The subtraction can't wrap,
  // because the size check above guarantees at least 848 bytes.
  if (length > 0) options.message = item.substr(kMailTextAt, std::min(size_t(length), item.size() - kMailTextAt));
  return options;
}

std::string WriteMailItem(const MailOptions& options) {
  const bool typedMessage = !options.messageFromField;
  // The limit keeps the length a positive 16-bit number; one above 32767 would read back as
  // negative and lose the message.
  const std::string message = typedMessage ? options.message.substr(0, 32760) : std::string();
  std::string item(kMailItemBytes + message.size(), '\0');
  const MailPart* parts[] = {&options.to, &options.cc, &options.subject};
  for (int n = 0; n < 3; ++n) {
    const size_t at = kMailPartAt[n];
    item[at] = parts[n]->fromField ? 1 : 0;
    item[at + 1] = n < 2 && parts[n]->allRecords ? 1 : 0;
    // The slot not in use stays empty.
    if (parts[n]->fromField) PutFieldRef(&item, at + 2, parts[n]->fieldRef);
    else PutPascal(&item, at + 2 + kFieldRefSlot, kTextSlot, parts[n]->typed);
  }
  PutPascal(&item, kMailMarkerAt, 6, options.attachFile ? "1" : "");
  if (typedMessage) {
    PutBig16(&item, kMailLengthAt, int32_t(message.size()));
    std::copy(message.begin(), message.end(), item.begin() + long(kMailTextAt));
  } else {
    PutFieldRef(&item, kMailMessageFieldAt, options.messageField);
    PutBig16(&item, kMailLengthAt, -1);
  }
  return item;
}

std::string JoinAddressBookNames(const std::vector<std::string>& names) {
  constexpr size_t kTypedLimit = 255;
  std::string text;
  for (const std::string& name : names) {
    const size_t grown = text.size() + (text.empty() ? 0 : 1) + name.size();
    // Skips a name that doesn't fit but goes on, so a shorter one later may still get in. After
    // 250 characters a name of 4 would make 255 and is left out, while one of 3 makes 254 and is
    // added.
    if (name.empty() || grown >= kTypedLimit) continue;
    text += (text.empty() ? "" : ";") + name;
  }
  return text;
}

namespace {
// Service and topic each take a 2-byte source and a slot of 130, hence 132 and 264. Typed commands
// have their length at 266 and text from 268; a field reference uses 266 to 282 instead, which
// gives the minimum size of 282.
constexpr size_t kDDEServiceAt = 0, kDDETopicAt = 132, kDDECommandsAt = 264, kDDESlot = 130;
}  // namespace

DDEOptions ReadDDEItem(const std::string& item) {
  DDEOptions options;
  if (item.size() < kDDEItemBytes) return options;
  options.serviceSource = Big16At(item, kDDEServiceAt) == 0 ? 0 : 1;
  if (options.serviceSource == 0) options.serviceField = FieldRefIn(item, kDDEServiceAt + 2);
  else options.service = PascalIn(item, kDDEServiceAt + 2, kDDESlot);
  const int16_t topic = Big16At(item, kDDETopicAt);
  // Any source other than 0 or 1 is taken as a typed topic.
  options.topicSource = topic == 0 || topic == 1 ? topic : 2;
  if (options.topicSource == 0) options.topicField = FieldRefIn(item, kDDETopicAt + 2);
  else if (options.topicSource == 2) options.topic = PascalIn(item, kDDETopicAt + 2, kDDESlot);
  options.commandsSource = Big16At(item, kDDECommandsAt) == 0 ? 0 : 1;
  if (options.commandsSource == 0) {
    options.commandsField = FieldRefIn(item, kDDECommandsAt + 2);
  } else {
    const int16_t length = Big16At(item, kDDECommandsAt + 2);
    // 268 is where the typed text starts, kDDECommandsAt + 4; the minimum size of 282 keeps the
    // subtraction positive.
    if (length > 0) options.commands = item.substr(kDDECommandsAt + 4, std::min(size_t(length), item.size() - 268));
  }
  return options;
}

std::string WriteDDEItem(const DDEOptions& options) {
  const bool typedCommands = options.commandsSource != 0;
  // 32767 is the largest length the reader still sees as positive.
  const std::string commands = typedCommands ? options.commands.substr(0, 32767) : std::string();
  std::string item(kDDEItemBytes + commands.size(), '\0');
  PutBig16(&item, kDDEServiceAt, options.serviceSource == 0 ? 0 : 1);
  if (options.serviceSource == 0) PutFieldRef(&item, kDDEServiceAt + 2, options.serviceField);
  else PutPascal(&item, kDDEServiceAt + 2, kDDESlot, options.service);
  // For source 1 neither branch below writes a topic, so its slot stays zeroed.
  PutBig16(&item, kDDETopicAt, options.topicSource);
  if (options.topicSource == 0) PutFieldRef(&item, kDDETopicAt + 2, options.topicField);
  else if (options.topicSource == 2) PutPascal(&item, kDDETopicAt + 2, kDDESlot, options.topic);
  PutBig16(&item, kDDECommandsAt, typedCommands ? 1 : 0);
  if (typedCommands) {
    PutBig16(&item, kDDECommandsAt + 2, int32_t(commands.size()));
    std::copy(commands.begin(), commands.end(), item.begin() + long(kDDECommandsAt + 4));
  } else {
    PutFieldRef(&item, kDDECommandsAt + 2, options.commandsField);
  }
  return item;
}

OpenDocOptions ReadOpenDocItem(const std::string& item) {
  OpenDocOptions options;
  if (item.size() < kOpenDocItemBytes) return options;
  options.print = item.compare(4, 4, "pdoc") == 0;
  options.reserved8 = ByteAt(item, 8);
  options.reserved10 = ByteAt(item, 10);
  options.showWindow = ByteAt(item, 11) != 0;
  // Taken as unsigned, since the writer allows up to 65513 bytes, which would be negative as a
  // signed number.
  const size_t length = uint16_t(Big16At(item, 18));
  // Byte 9 is tested first, so a field target wins over the typed mark in byte 12.
  if (ByteAt(item, 9) != 0) {
    options.target = OpenDocOptions::Target::kField;
    options.fieldRef = FieldRefIn(item, 20);
  } else {
    options.target = ByteAt(item, 12) != 0 ? OpenDocOptions::Target::kTyped : OpenDocOptions::Target::kFile;
    // A text whose length does not match the item's size is dropped.
    if (item.size() == kOpenDocItemBytes + length) options.text = item.substr(20, length);
  }
  return options;
}

std::string WriteOpenDocItem(const OpenDocOptions& options) {
  const bool field = options.target == OpenDocOptions::Target::kField;
  // A field reference is stored with its own length byte, so a key of 5 bytes gives 6 bytes of
  // data and an item of 28.
  const std::string data = field ? options.fieldRef.substr(0, kFieldRefSlot) : options.text.substr(0, 65535 - 22);
  std::string item(kOpenDocItemBytes + data.size(), '\0');
  item.replace(0, 8, options.print ? "aevtpdoc" : "aevtodoc");
  item[8] = char(options.reserved8);
  item[9] = field ? 1 : 0;
  item[10] = char(options.reserved10);
  item[11] = options.showWindow ? 1 : 0;
  // A typed target without text is stored as the file target and reads back as such.
  item[12] = options.target == OpenDocOptions::Target::kTyped && !data.empty() ? 1 : 0;
  PutBig16(&item, 18, int32_t(data.size()));
  std::copy(data.begin(), data.end(), item.begin() + 20);
  return item;
}

PauseOptions ReadPauseItem(const std::string& item) {
  PauseOptions options;
  if (item.size() < kPauseItemBytes) return options;
  // An unknown kind reads as 0, waiting for the user.
  options.kind = ByteAt(item, 0) <= 2 ? ByteAt(item, 0) : 0;
  options.fieldRef = FieldRefIn(item, 2);
  options.hours = Big16At(item, 18);
  options.minutes = Big16At(item, 20);
  options.seconds = Big16At(item, 22);
  return options;
}

std::string WritePauseItem(const PauseOptions& options) {
  std::string item(kPauseItemBytes, '\0');
  // Without the limit 40000 would wrap to -25536 in its 16 bits.
  auto clamp = [](int32_t value) { return std::clamp(value, 0, 32767); };
  item[0] = char(options.kind);
  if (options.kind == 2) {
    PutBig16(&item, 18, clamp(options.hours));
    PutBig16(&item, 20, clamp(options.minutes));
    PutBig16(&item, 22, clamp(options.seconds));
  } else {
    if (options.kind == 1) PutFieldRef(&item, 2, options.fieldRef);
    item[24] = 4;
  }
  item[25] = 2;
  return item;
}

ValueItemOptions ReadValueItem(const std::string& item) {
  ValueItemOptions options;
  if (item.size() < kURLItemBytes) return options;
  // Serves both item sizes: byte 272 exists in each, while byte 273 is missing from a URL item and
  // then reads as 0 through ByteAt.
  options.fromField = item[272] != 0;
  options.fieldRef = FieldRefIn(item, 0);
  options.typed = PascalIn(item, kFieldRefSlot, kTextSlot);
  options.dialPreferences = ByteAt(item, 273) != 0;
  return options;
}

std::string WriteValueItem(const ValueItemOptions& options, bool dial) {
  std::string item(dial ? kDialItemBytes : kURLItemBytes, '\0');
  if (options.fromField) PutFieldRef(&item, 0, options.fieldRef);
  else PutPascal(&item, kFieldRefSlot, kTextSlot, options.typed);
  item[272] = options.fromField ? 1 : 0;
  if (dial) item[273] = options.dialPreferences ? 1 : 0;
  return item;
}

// The message has no stored length; it is whatever follows the three slots, from byte 102 on.
std::string WriteMessageItem(const std::string (&buttons)[3], const std::string& message,
                             const std::string& firstDefault) {
  constexpr size_t kButtonSlot = 34, kButtonLimit = 32;
  std::string item(3 * kButtonSlot, '\0');
  const bool allCleared = buttons[0].empty() && buttons[1].empty() && buttons[2].empty();
  for (int n = 0; n < 3; ++n) {
    // Only the first button gets the default, and only if all three are empty; a single cleared
    // button stays cleared.
    const std::string text = n == 0 && allCleared ? firstDefault : buttons[n];
    PutPascal(&item, size_t(n) * kButtonSlot, kButtonSlot, text.substr(0, kButtonLimit));
  }
  return item + message;
}

}  // namespace tabulo::scripts_dialog
