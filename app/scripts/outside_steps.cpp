/*
 * Carries out the script steps that dial a number, open an address or a document, send a DDE
 * command or send mail, and turns the outcome into a script result code. RunOutsideStep looks up
 * the step's item and hands it to the routine for the step code. Dialling and addresses share
 * TextAfterDialog, which checks the item, shows the dialog and yields the text in Windows
 * characters; documents go through ReadDocumentItem to a CommandLine for the shell. The platform
 * is reached through the services object passed in, and nothing is kept here between calls.
 */
#include "outside_steps.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "url_finding.h"
#include "dde_step.h"
#include "mail_step.h"
#include "intl/xintl.h"

namespace tabulo::scripts {
namespace {

constexpr size_t kPartLiteral = 16, kPartFromField = 272, kPartDialing = 273;

// The part's text (the field's or the literal) in the Windows character set.
int16_t PartText(core::DocRecord* document, const StepTextPart& part, OutsideStepServices& services, std::string* text) {
  // A field's error goes back before the conversion, so the text counts only when the result is 0.
  if (part.fromField) {
    if (const int16_t code = services.FieldText(document, part.fieldReference.data(), text)) return code;
  } else {
    *text = part.literal;
  }
  *text = MacToWindows(*text);
  return 0;
}

char KeypadDigit(char c) {
  // One digit per letter from A. Q and Z have entries too, although they return before the lookup,
  // so that the index stays aligned: T is index 19 and gives 8.
  static const char kDigits[] = "22233344455566677778889999";
  const int letter = std::toupper(static_cast<unsigned char>(c));
  if (letter < 'A' || letter > 'Z' || letter == 'Q' || letter == 'Z') return c;
  return kDigits[letter - 'A'];
}

// An empty start matches every text, which ApplyDialingRules uses for a pair that has a
// replacement but no start.
bool StartsWithNoCase(const std::string& text, const std::string& start) {
  if (text.size() < start.size()) return false;
  for (size_t n = 0; n < start.size(); ++n)
    if (std::tolower(static_cast<unsigned char>(text[n])) != std::tolower(static_cast<unsigned char>(start[n])))
      return false;
  return true;
}

// The text part of a step's item and its text, after the step's dialog:
// 5 without a sound part, 1 when the dialog was cancelled.
int16_t TextAfterDialog(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                        bool dialing, OutsideStepServices& services, StepTextPart* part, std::string* text) {
  // Reading the item before the dialog refuses a damaged one without showing anything. The second
  // read below replaces the whole part, so a source or dialling switch changed in the dialog
  // counts from there on.
  if (!hasItem || !ReadStepTextPart(item, dialing, part)) return kStepDamaged;
  if (!(step.flags() & kStepWithoutDialog)) {
    std::string shown = item;
    if (!services.RunOptionsDialog(document, step, &shown)) return kStepCancelled;
    if (!ReadStepTextPart(shown, dialing, part)) return kStepDamaged;
  }
  return PartText(document, *part, services, text);
}

int16_t DialPhone(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                  OutsideStepServices& services) {
  StepTextPart part;
  std::string text;
  if (const int16_t code = TextAfterDialog(document, step, hasItem, item, true, services, &part, &text)) return code;
  // Letters become digits before the rules run, because ApplyDialingRules converts its starts the
  // same way and compares converted text.
  std::string number = ConvertDialText(text);
  if (part.applyDialing) number = ApplyDialingRules(number, services.DialingPreferences());
  // A number the telephony request cannot take is an error, not silence.
  if (number.size() > kDialNumberLimit) return kStepDamaged;
  // Every refusal of the request is one: not only "nobody takes calls".
  return services.RequestCall(number) < 0 ? kCommandNotEnabled : int16_t(0);
}

int16_t OpenUrl(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                OutsideStepServices& services) {
  StepTextPart part;
  std::string url;
  if (const int16_t code = TextAfterDialog(document, step, hasItem, item, false, services, &part, &url)) return code;
  if (url.empty()) return kStepDamaged;
  // Decided after the dialog and after a field was read, so the decision is about the very text
  // handed to the shell.
  switch (DecideUrlLaunch(url)) {
    case XUrlLaunch::kDirect: break;
    case XUrlLaunch::kAskFirst:
      // A field's text opens only as a web or mail address.
      if (part.fromField) return kStepDamaged;
      if (!services.ConfirmUrl(url)) return kStepCancelled;
      break;
    case XUrlLaunch::kRefused: return kStepDamaged;
  }
  return services.OpenUrl(url) ? int16_t(0) : kStepDamaged;
}

int16_t OpenDocument(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                     OutsideStepServices& services) {
  DocumentItem parsed;
  if (!hasItem) return kStepDamaged;
  if (const int16_t code = ReadDocumentItem(item, &parsed)) return code;
  CommandLine line;
  if (parsed.fromField) {
    std::string text;
    if (const int16_t code = services.FieldText(document, parsed.fieldReference.data(), &text)) return code;
    // Cut to the limit and converted first, so that the checks below see the exact text that would
    // go to the shell.
    text = MacToWindows(text.substr(0, kCommandLineLimit));
    // One document named whole: no parameters, nothing the shell would run.
    if (text.empty() || text.find_first_of(std::string("\0\r\n\t\"", 5)) != std::string::npos) return kStepDamaged;
    // Tested before the existence check, so a program's name gives 3 whether or not the file is
    // there.
    if (XFileNamesProgram(text)) return kCommandNotEnabled;
    if (!services.FileExists(text)) {
      services.NoteMissingFile(text);
      return kDocumentMissing;
    }
    const size_t slash = text.find_last_of("\\/");
    // The whole text is the file and the parameters stay empty, so a blank in a name such as "My
    // Docs\a b.txt" splits nothing.
    line.file = text;
    line.folder = slash == std::string::npos ? "." : text.substr(0, slash);
  } else if (parsed.literal) {
    if (parsed.text.empty()) return kStepDamaged;
    line = SplitCommandLine(MacToWindows(parsed.text));
  } else {
    std::string path, name;
    bool exists = false;
    const bool named = services.ReferencedFile(document, step, &path, &name, &exists);
    if (!named || !exists) {
      services.NoteMissingFile(named ? name : std::string());
      return kDocumentMissing;
    }
    // The quotes make SplitCommandLine keep blanks inside the path instead of starting the
    // parameters at the first one.
    line = SplitCommandLine("\"" + path + "\"");
  }
  const intptr_t result = services.ShellOpen(parsed.print ? "print" : "open", line, parsed.showNormally);
  // A result of 2 has its own code and notes the name for the alert. The others up to 32 give 3,
  // so 31 is a failure and 33 a start.
  if (result == 2) {
    services.NoteMissingFile(line.file);
    return kDocumentMissing;
  }
  return result <= 32 ? kCommandNotEnabled : int16_t(0);
}

}  // namespace

std::string MacToWindows(std::string text) {
  if (!text.empty()) XMapText(reinterpret_cast<unsigned char*>(text.data()), int32_t(text.size()), kXMapMacToWin, -1);
  return text;
}

bool ReadStepTextPart(const std::string& item, bool dialing, StepTextPart* part) {
  // The fixed minimum also covers the literal: a length byte of 255 ends at byte 271, inside the
  // 273 bytes required, so the length needs no check of its own.
  if (item.size() < (dialing ? kDialPartBytes : kTextPartBytes)) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
  std::memcpy(part->fieldReference.data(), bytes, kItemFieldReferenceBytes);
  part->literal.assign(item, kPartLiteral + 1, bytes[kPartLiteral]);
  part->fromField = bytes[kPartFromField] != 0;
  part->applyDialing = dialing && bytes[kPartDialing] != 0;
  return true;
}

int16_t ReadDocumentItem(const std::string& item, DocumentItem* out) {
  if (item.size() < kDocumentItemHeader) return kStepDamaged;
  const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
  const bool open = item.compare(4, 4, "odoc") == 0;
  if (item.compare(0, 4, "aevt") != 0 || (!open && item.compare(4, 4, "pdoc") != 0)) return kCommandNotEnabled;
  out->print = !open;
  out->fromField = bytes[9] != 0;
  out->showNormally = bytes[11] != 0;
  out->literal = bytes[12] != 0;
  // A field wins over a literal when both switches are set; with neither set the caller takes the
  // referenced file.
  if (out->fromField) {
    if (item.size() < kDocumentItemHeader + kItemFieldReferenceBytes) return kStepDamaged;
    std::memcpy(out->fieldReference.data(), bytes + kDocumentItemHeader, kItemFieldReferenceBytes);
  } else if (out->literal) {
    // The length is stored high byte first: bytes 1 and 4 give 260. It is checked in full against
    // the item and only then cut to the limit, so a false length is damage and not a shortened
    // text.
    const size_t length = size_t(bytes[18]) << 8 | bytes[19];
    if (item.size() < kDocumentItemHeader + length) return kStepDamaged;
    out->text.assign(item, kDocumentItemHeader, std::min(length, kCommandLineLimit));
  }
  return 0;
}

std::string ConvertDialText(const std::string& text) {
  std::string out;
  for (size_t n = 0; n < text.size(); ++n) {
    const char c = text[n];
    // No backslash reaches the output, not even one at the end of the text. "CALL\n1" gives 2255,
    // a line break and 1.
    if (c == '\\') {
      if (n + 1 < text.size() && (text[n + 1] == 'n' || text[n + 1] == 'N')) {
        out += "\r\n";
        ++n;
      }
      continue;
    }
    out += KeypadDigit(c);
  }
  return out;
}

std::string ApplyDialingRules(const std::string& number, const DialingRules& rules) {
  std::array<std::pair<std::string, std::string>, 4> pairs;
  for (size_t n = 0; n < pairs.size(); ++n)
    pairs[n] = {ConvertDialText(rules.pairs[n].first), ConvertDialText(rules.pairs[n].second)};
  // Longest first, so with starts 1 and 1555 the number 15550123 has 1555 replaced and not just
  // the 1. Converted lengths are compared, and equal ones keep the order of the preferences.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  std::string out = number;
  for (const auto& [start, replacement] : pairs) {
    // A pair with an empty start sorts last and fits whatever number gets that far, so its
    // replacement goes in front when no other start matched. The break below keeps one replacement
    // from being matched again by a later pair.
    if (start.empty() && replacement.empty()) continue;
    if (StartsWithNoCase(out, start)) {
      out = replacement + out.substr(start.size());
      break;
    }
  }
  return ConvertDialText(rules.prefix) + out;
}

CommandLine SplitCommandLine(const std::string& line) {
  CommandLine out;
  bool quoted = false;
  size_t cut = line.size();
  // For "C:\My Docs\a.txt" /p with its quotes, the cut falls on the blank after the closing quote:
  // the parameters are /p and the folder is C:\My Docs. An unclosed quote makes the rest of the
  // line the file. The unsigned comparison keeps characters above 127 from counting as control
  // characters.
  for (size_t n = 0; n < line.size(); ++n) {
    if (line[n] == '"') quoted = !quoted;
    else if (!quoted && static_cast<unsigned char>(line[n]) < '!') {
      cut = n;
      break;
    }
  }
  out.file = line.substr(0, cut);
  if (out.file.size() >= 2 && out.file.front() == '"' && out.file.back() == '"')
    out.file = out.file.substr(1, out.file.size() - 2);
  // One separating character is dropped; further blanks stay at the front of the parameters.
  if (cut < line.size()) out.parameters = line.substr(cut + 1);
  const size_t slash = out.file.find_last_of("\\/");
  out.folder = slash == std::string::npos ? "." : out.file.substr(0, slash);
  return out;
}

int16_t RunOutsideStep(ScriptStepSource& source, const ScriptRunState& state, core::DocRecord* document,
                       ScriptStep& step, OutsideStepServices& services, bool* handled) {
  *handled = true;
  std::string item;
  const uint8_t code = step.code();
  // The item is looked up for the five codes handled here and only when the step's flags announce
  // one. A failed lookup is not an error yet: the step's own routine receives hasItem as false and
  // answers for it.
  const bool hasItem = (code == kDialPhoneStep || code == kOpenUrlStep || code == kOpenDocumentStep ||
                        code == kSendDdeStep || code == kSendMailStep) &&
                       (step.flags() & kStepItem) &&
                       source.FindStepItem(state.scriptDocument, state.id, StepItemKey(step), &item);
  switch (step.code()) {
    case kDialPhoneStep: return DialPhone(document, step, hasItem, item, services);
    case kOpenUrlStep: return OpenUrl(document, step, hasItem, item, services);
    case kOpenDocumentStep: return OpenDocument(document, step, hasItem, item, services);
    case kSendDdeStep: return SendDdeExecute(document, step, hasItem, item, services);
    case kSendMailStep: return SendMail(document, step, hasItem, item, services);
    default: *handled = false; return 0;
  }
}

}  // namespace tabulo::scripts
