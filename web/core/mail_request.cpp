/*
 * Decides what becomes of a request's mail parameters and builds the message to send.
 * NoteMailFields has to run before the action, so that the fields its entries name are fetched;
 * MailFieldValuesOf then wraps the result in a function through which PlanMail reads them.
 * PlanMail tests the parameters, the format, the host, the addresses and the expanded texts in
 * that order, and the first failure returns a plan that only logs. Texts are compared and tested
 * in their stored characters and translated for the mail host at the very end.
 */
#include "mail_request.h"

#include <cctype>

namespace tabulo::web {
namespace {

// Both limits equal those MailDialogue cuts to, so a planned subject or sender is not shortened
// again there.
constexpr size_t kSubjectLimit = 254;
constexpr size_t kSenderLimit = 128;

// Takes the buffer's length instead of stopping at a zero byte, so that a zero inside a text
// reaches HasControl and is refused.
std::string Text(const CharBuffer& buffer) { return std::string(buffer.CStr(), size_t(buffer.Length())); }

std::string Lowered(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  size_t from = 0, to = text.size();
  while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
  return text.substr(from, to - from);
}

// The cast matters where char is signed: without it, accented letters from 128 up would be
// negative and count as controls. Tabs are controls here too.
bool HasControl(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  return false;
}

// The field an entry names ("field:Email" or "[field:Email]"), or "" when it
// names none.
std::string FieldOf(const std::string& entry) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos) return std::string();
  std::string kind = Trimmed(entry.substr(0, colon));
  // For "[field:Email]" the part before the colon is "[field", so the bracket goes before the
  // comparison.
  if (!kind.empty() && kind[0] == '[') kind = Trimmed(kind.substr(1));
  if (Lowered(kind) != "field") return std::string();
  const size_t close = entry.find(']', colon + 1);
  // In "[field:Email]" the colon is at 6 and the bracket at 12, so 12 - 6 - 1 = 5 characters are
  // taken, giving "email". Without a bracket the name runs to the end of the entry.
  return Lowered(Trimmed(entry.substr(colon + 1, close == std::string::npos ? std::string::npos : close - colon - 1)));
}

// Compares whole addresses, ignoring case and outer blanks. With no recipients configured, no
// literal address passes.
bool Allowed(const MailSettings& settings, const std::string& address) {
  for (const std::string& allowed : settings.recipients)
    if (Lowered(Trimmed(allowed)) == Lowered(Trimmed(address))) return true;
  return false;
}

// Expands a list of entries; false when a literal address is not among the
// configured recipients.
bool ExpandAddresses(const TextList& list, const MailSettings& settings, const MailFieldValues& fieldValues,
                     std::vector<std::string>& out) {
  for (const CharBuffer& buffer : list) {
    const std::string entry = Text(buffer);
    if (entry.empty()) continue;
    const std::string field = FieldOf(entry);
    if (field.empty()) {
      // One address outside the list fails the whole expansion, and with it the mail, instead of
      // being dropped while the others are sent.
      if (!Allowed(settings, entry)) return false;
      out.push_back(entry);
      continue;
    }
    if (!fieldValues) continue;
    for (const std::string& value : fieldValues(field, true))
      if (!value.empty()) out.push_back(value);
  }
  return true;
}

// A literal text is used as it is; a "field:" entry becomes the field's first value, or an empty
// text when there is none, which PlanMail then refuses. The limit applies after the expansion, so
// it holds for values from records too.
std::string ExpandField(const CharBuffer& value, const MailFieldValues& fieldValues, size_t limit) {
  std::string text = Text(value);
  const std::string field = FieldOf(text);
  if (!field.empty()) {
    std::vector<std::string> values;
    if (fieldValues) values = fieldValues(field, false);
    text = values.empty() ? std::string() : values.front();
  }
  if (text.size() > limit) text.resize(limit);
  return text;
}

MailPlan Logged(int entry, int code) {
  MailPlan plan;
  plan.kind = MailPlan::Kind::kLog;
  plan.entry = entry;
  plan.code = code;
  return plan;
}

bool AnyControl(const std::vector<std::string>& list) {
  for (const std::string& text : list)
    if (HasControl(text)) return true;
  return false;
}

std::string ForMailHost(const std::string& text) {
  CharBuffer buffer(int(text.size()), text.data(), 0);
  buffer.MacToAnsi();
  return Text(buffer);
}

void ForMailHost(std::vector<std::string>& list) {
  for (std::string& text : list) text = ForMailHost(text);
}

}  // namespace

MailSettings MailSettingsOf(const std::string& host, const std::string& recipients) {
  MailSettings settings;
  settings.host = Trimmed(host);
  std::string address;
  // Runs one step past the end with a blank as the character, so that the last address is stored
  // by the same branch as the others. "a, b" gives "a" and "b": the blank after the comma finds
  // nothing collected and adds no empty entry.
  for (size_t i = 0; i <= recipients.size(); ++i) {
    const char c = i < recipients.size() ? recipients[i] : ' ';
    if (c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c))) {
      if (!address.empty()) settings.recipients.push_back(address);
      address.clear();
    } else {
      address += c;
    }
  }
  return settings;
}

MailFieldValues MailFieldValuesOf(WebResultSet& result) {
  // Holds the result by reference, so the result must outlive the returned function.
  return [&result](const std::string& field, bool allRecords) {
    std::vector<std::string> out;
    const CharBuffer name(field.c_str(), 0);
    const int records = allRecords ? result.RecordCount() : (result.RecordCount() > 0 ? 1 : 0);
    for (int record = 0; record < records; ++record) {
      TextList values;
      // A record whose field cannot be read is passed over, and the values of the others still
      // count.
      if (result.GetFieldValues(record, name, values) != 0) continue;
      for (const CharBuffer& value : values) {
        if (value.IsEmpty()) continue;
        out.push_back(Text(value));
        if (!allRecords) return out;
      }
    }
    return out;
  };
}

void NoteMailFields(const WebRequestParms& request, std::set<CharBuffer>& noted) {
  auto note = [&noted](const CharBuffer& entry) {
    const std::string field = FieldOf(Text(entry));
    if (!field.empty()) NoteFieldName(noted, CharBuffer(field.c_str(), 0));
  };
  for (const TextList* list : {&request.recipients, &request.copyRecipients, &request.blindCopyRecipients})
    for (const CharBuffer& entry : *list) note(entry);
  note(request.mailSubject);
  note(request.mailSender);
}

MailPlan PlanMail(const WebRequestParms& request, const MailSettings& settings, bool formatRead,
                  const std::string& body, const MailFieldValues& fieldValues) {
  const bool formatGiven = !request.mailFormatFileName.IsEmpty() || !request.mailFormatFieldName.IsEmpty();
  const bool hostGiven = !request.mailHost.IsEmpty();
  const bool toGiven = !request.recipients.empty();
  const bool senderGiven = !request.mailSender.IsEmpty();
  const bool subjectGiven = !request.mailSubject.IsEmpty();
  // The five belong together: none of them means a request without mail, while some but not all is
  // logged. Copy and blind copy addresses do not count, so a request with only those plans
  // nothing.
  if (!(formatGiven && hostGiven && toGiven && senderGiven && subjectGiven)) {
    if (!formatGiven && !hostGiven && !toGiven && !senderGiven && !subjectGiven) return MailPlan();
    return Logged(kMailTagsMissingEntry, kMailRefusedCode);
  }
  if (!formatRead) return Logged(kMailFormatMissingEntry, kMailFormatMissingCode);

  // The host is the configured one, whatever the request says.
  const std::string host = Text(request.mailHost);
  // Without a configured host no mail is planned at all. Case is ignored, but blanks are trimmed
  // from the configured host only.
  if (Trimmed(settings.host).empty() || Lowered(Trimmed(settings.host)) != Lowered(host) || HasControl(host))
    return Logged(kMailNotSubstitutedEntry, kMailRefusedCode);

  MailPlan plan;
  MailMessage& message = plan.message;
  message.host = Trimmed(settings.host);
  if (!ExpandAddresses(request.recipients, settings, fieldValues, message.to) ||
      !ExpandAddresses(request.copyRecipients, settings, fieldValues, message.cc) ||
      !ExpandAddresses(request.blindCopyRecipients, settings, fieldValues, message.bcc))
    return Logged(kMailNotSubstitutedEntry, kMailRefusedCode);
  message.subject = ExpandField(request.mailSubject, fieldValues, kSubjectLimit);
  message.sender = ExpandField(request.mailSender, fieldValues, kSenderLimit);
  // Tested after the expansion because values from records bring characters of their own. An entry
  // list that yielded no address is caught here as well; only the copy lists may be empty.
  if (message.to.empty() || message.subject.empty() || message.sender.empty() || AnyControl(message.to) ||
      AnyControl(message.cc) || AnyControl(message.bcc) || HasControl(message.subject) ||
      HasControl(message.sender))
    return Logged(kMailNotSubstitutedEntry, kMailRefusedCode);
  message.body = body;
  // Translation waits until here because Allowed compares addresses in the request's own
  // characters. The body has not been through HasControl, since its line ends are legitimate.
  ForMailHost(message.to);
  ForMailHost(message.cc);
  ForMailHost(message.bcc);
  message.subject = ForMailHost(message.subject);
  message.sender = ForMailHost(message.sender);
  message.body = ForMailHost(message.body);
  plan.kind = MailPlan::Kind::kSend;
  return plan;
}

}  // namespace tabulo::web
