// The steps that reach outside the program: Dial Phone (65), Open URL (111)
// and open or print a document (57). Each takes its texts from the step's
// item, a literal or the value of a field of the current record; every text
// leaves the program in the Windows character set.
//
// The item is outside input: a short item, or a length that leaves its
// place, reads as damaged (5). What a field holds is outside input too
// (other users and imports fill it), so a text from a field is held to
// less than a literal the script's author typed:
//   - Open URL opens a field's text only when it is an http, https, ftp or
//     mailto address (else 5); a literal of another scheme is opened only
//     after the user confirmed it, with or without the step's dialog.
//   - A document's command line from a field names one existing document
//     whole (no parameters are split off it); a program or script is
//     refused (3). A referenced file that is missing gives 100 and its name
//     never reaches the shell.
//   - A DDE service or topic from a field is named to the user, who may
//     refuse the conversation (1), before it is opened.
// The platform (telephony, the shell, DDE, the step's dialogs, the current
// record) is reached through OutsideStepServices.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "script_engine.h"

namespace tabulo::scripts {

constexpr uint8_t kOpenDocumentStep = 57, kSendDdeStep = 64, kDialPhoneStep = 65, kOpenUrlStep = 111;
constexpr int16_t kNoMemory = 2, kEmptyDdePart = 6, kDocumentMissing = 100;
constexpr size_t kItemFieldReferenceBytes = 16;

// A stored text in the Windows character set, as it leaves the program.
std::string MacToWindows(std::string text);

// The text part of an item: a field reference (0-15), a literal Pascal
// string (16-271), whether the field gives the text (272) and for Dial Phone
// whether the dialling preferences apply (273).
struct StepTextPart {
  std::array<uint8_t, kItemFieldReferenceBytes> fieldReference{};
  std::string literal;
  bool fromField = false;
  bool applyDialing = false;
};
constexpr size_t kTextPartBytes = 273, kDialPartBytes = 274;
// False for an item too short for the part.
bool ReadStepTextPart(const std::string& item, bool dialing, StepTextPart* part);

// The item of step 57: open ("odoc") or print ("pdoc") a command line taken
// from a field, a literal, or else the step's referenced file.
struct DocumentItem {
  bool print = false;
  bool fromField = false;
  bool literal = false;
  bool showNormally = false;
  std::array<uint8_t, kItemFieldReferenceBytes> fieldReference{};
  std::string text;  // the literal
};
constexpr size_t kDocumentItemHeader = 20, kCommandLineLimit = 514;
// 0; 3 when the item is of another kind; 5 when it is damaged.
[[nodiscard]] int16_t ReadDocumentItem(const std::string& item, DocumentItem* out);

// The dialling preferences in use: four (start, replacement) pairs and a
// prefix, in the stored character set.
struct DialingRules {
  std::array<std::pair<std::string, std::string>, 4> pairs;
  std::string prefix;
};
// A phone number as it is dialled: letters become their keypad digits (Q
// and Z kept), "\n" a line break, any other backslash dropped.
std::string ConvertDialText(const std::string& text);
// The number after the preferences: the longest start that begins it (case
// alike) replaced, then the prefix before it.
std::string ApplyDialingRules(const std::string& number, const DialingRules& rules);
constexpr size_t kDialNumberLimit = 79;

// A command line split as the shell is given it: the file (its quotes
// dropped) up to the first blank or control character outside quotes, the
// parameters after that character, and the file's folder ("." when the
// file names none).
struct CommandLine {
  std::string file, parameters, folder;
};
CommandLine SplitCommandLine(const std::string& line);

// The DDE conversation the steps keep open between them: the service and
// topic it was opened for.
struct DdeConversation {
  bool open = false;
  std::string service, topic;
};

// A message as the mail system is given it: recipients by name (1 To, 2
// CC), the texts in the Windows character set, the text's lines ended by
// carriage return and line feed, and at most one attached file.
struct MailRecipient {
  int kind = 1;
  std::string name;
};
struct MailMessage {
  std::string subject, text;
  std::vector<MailRecipient> recipients;
  std::string attachmentPath, attachmentName;
  bool showDialog = false;  // the mail system's own window before sending
};
enum class MailSystem { kNone, kSimpleMapi, kOther };
// Results of handing a message over: sent, cancelled by the user, failed,
// no library to hand it to.
enum class MailResult { kSent, kUserAbort, kFailed, kNoLibrary };

class OutsideStepServices {
 public:
  DdeConversation dde;

  virtual ~OutsideStepServices() = default;
  // The text of the field an item names, in the current record of the
  // step's document: 0, 102 (no such field) or 408 (a container).
  [[nodiscard]] virtual int16_t FieldText(core::DocRecord* document, const uint8_t* reference, std::string* text) = 0;
  // The step's option dialog (shown unless the step goes without it) on a
  // copy of its item, which the step then uses as the dialog left it (the
  // stored step keeps its own): false when the user cancelled it.
  virtual bool RunOptionsDialog(core::DocRecord* document, ScriptStep& step, std::string* item) = 0;
  virtual DialingRules DialingPreferences() { return {}; }
  // The telephony request: 0 when accepted, -2 when nobody takes requests.
  virtual int32_t RequestCall(const std::string& number) = 0;
  // Asks the user before an address of an unusual kind is opened.
  virtual bool ConfirmUrl(const std::string& url) = 0;
  // Hands an address to the shell; true when it accepted it.
  virtual bool OpenUrl(const std::string& url) = 0;
  // The full path of the step's referenced file and its display name:
  // false when the step names no file; `exists` whether it is there.
  virtual bool ReferencedFile(core::DocRecord* document, ScriptStep& step, std::string* path, std::string* name,
                              bool* exists) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // The shell's open or print of a file: its result (above 32 when started,
  // 2 when the file was not found).
  virtual intptr_t ShellOpen(const std::string& verb, const CommandLine& line, bool showNormally) = 0;
  // The name of a missing file, for the alert of error 100.
  virtual void NoteMissingFile(const std::string& name) {}
  // DDE: a conversation with a service on a topic (true when one was
  // opened), an execute of a text on it (true when the peer took it), and
  // closing it.
  virtual bool DdeConnect(const std::string& service, const std::string& topic) = 0;
  virtual bool DdeExecute(const std::string& text) = 0;
  virtual void DdeDisconnect() = 0;
  // Asks the user before a conversation whose peer a field named.
  virtual bool ConfirmDdePeer(const std::string& service, const std::string& topic) = 0;
  // Mail: the system the settings choose, the field's text in every record
  // of the found set (as FieldText), and the message handed over.
  virtual MailSystem ChosenMailSystem() = 0;
  [[nodiscard]] virtual int16_t FoundSetFieldTexts(core::DocRecord* document, const uint8_t* reference,
                                                   std::vector<std::string>* texts) = 0;
  virtual MailResult HandOverMail(const MailMessage& message) = 0;
};

// The step's result on the document, its item read from the running
// script; false in `handled` for a step of another code.
[[nodiscard]] int16_t RunOutsideStep(ScriptStepSource& source, const ScriptRunState& state, core::DocRecord* document,
                                     ScriptStep& step, OutsideStepServices& services, bool* handled);

}  // namespace tabulo::scripts
