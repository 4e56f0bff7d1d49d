// The items the step option dialogs store for their steps (attached to the
// step, flag 0x4000), read when a dialog opens and written on OK. Every
// item is kept in its stored form: texts as length-prefixed strings unless
// a length field is named, 16-bit numbers big-endian. A field reference is
// a key as the field dialog returns it: a length byte and at most 15
// bytes, in a 16-byte slot.
//
// Items come from stored scripts (possibly another file's, or a damaged
// one): reading never goes past the item's bytes, a text is cut at its
// slot, and an item too short for its layout reads as a new one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::scripts_dialog {

constexpr size_t kFieldRefSlot = 16;

// Send Mail (63): To, CC and Subject each from a field or typed (255
// characters), the message from a field or typed (its length at 844, -1
// for a field, the text from 846), "1" at 822 when a file is attached.
// 848 + n bytes, the last two unused.
struct MailPart {
  bool fromField = false;
  bool allRecords = false;  // To and CC: the field's values of every record found
  std::string fieldRef;
  std::string typed;
};
struct MailOptions {
  MailPart to, cc, subject;
  bool messageFromField = false;
  std::string messageField;
  std::string message;
  bool attachFile = false;
};
constexpr size_t kMailItemBytes = 848;
MailOptions ReadMailItem(const std::string& item);
std::string WriteMailItem(const MailOptions& options);
// The To or CC text the address book's choice gives: the names joined by
// ";", each name left out that would make the text 255 characters or more.
std::string JoinAddressBookNames(const std::vector<std::string>& names);

// Send DDE Execute (64): the service (0 a field, 1 typed), the topic (0 a
// field, 1 the step's file, 2 typed) and the commands (0 a field, 1 typed:
// their length at 266, the text from 268, no length byte). 282 + n bytes.
struct DDEOptions {
  int16_t serviceSource = 1;
  std::string serviceField, service;
  int16_t topicSource = 2;
  std::string topicField, topic;
  int16_t commandsSource = 1;
  std::string commandsField, commands;
  // What OK does to the step's file: only a topic from the file keeps it.
  bool KeepsStepFile() const { return topicSource == 1; }
};
constexpr size_t kDDEItemBytes = 282, kDDETextLimit = 129;
DDEOptions ReadDDEItem(const std::string& item);
std::string WriteDDEItem(const DDEOptions& options);

// Open Document (57): "aevt" and "odoc" (open) or "pdoc" (print), the
// target (the step's file, a field's value, or a typed command line), the
// window shown or minimised, the data's length at 18 and the data from 20.
// 22 + n bytes, the last two unused.
struct OpenDocOptions {
  enum class Target { kFile, kField, kTyped };
  bool print = false;
  Target target = Target::kFile;
  bool showWindow = true;
  uint8_t reserved8 = 0, reserved10 = 0;  // kept as they were
  std::string fieldRef;
  std::string text;  // also kept (and stored) while the file is the target
};
constexpr size_t kOpenDocItemBytes = 22;
OpenDocOptions ReadOpenDocItem(const std::string& item);
std::string WriteOpenDocItem(const OpenDocOptions& options);

// Pause/Resume Script (62): 0 until the user continues, 1 the length from
// a field, 2 a fixed length in hours, minutes and seconds (0 to 32767
// each). 27 bytes.
struct PauseOptions {
  uint8_t kind = 0;
  std::string fieldRef;
  int32_t hours = 0, minutes = 0, seconds = 0;
};
constexpr size_t kPauseItemBytes = 27;
PauseOptions ReadPauseItem(const std::string& item);
std::string WritePauseItem(const PauseOptions& options);

// Dial Phone (65, 274 bytes) and Open URL (111, 273 bytes): a field
// reference, or a typed value of at most 255 characters; the dial item
// also keeps whether the dialling preferences apply.
struct ValueItemOptions {
  bool fromField = false;
  std::string fieldRef;
  std::string typed;
  bool dialPreferences = false;
};
constexpr size_t kURLItemBytes = 273, kDialItemBytes = 274;
ValueItemOptions ReadValueItem(const std::string& item);
std::string WriteValueItem(const ValueItemOptions& options, bool dial);

// Show Message (87): three button texts of at most 32 characters in slots
// of 34, then the message; with all three cleared the first button gets
// `firstDefault` back.
std::string WriteMessageItem(const std::string (&buttons)[3], const std::string& message,
                             const std::string& firstDefault);

}  // namespace tabulo::scripts_dialog
