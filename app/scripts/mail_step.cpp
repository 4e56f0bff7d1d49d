/*
 * Turns a stored mail item into a message and hands it to the mail services. SendMail drives the
 * sequence: ReadMailItem splits the bytes into parts, TextOf resolves each part to text, and the
 * recipient and line-end helpers shape the results. The first non-zero code ends the step, so the
 * message is handed over only once every part has resolved.
 */
#include "mail_step.h"

#include <algorithm>
#include <cstring>

namespace tabulo::scripts {
namespace {

constexpr size_t kToAt = 0, kCcAt = 274, kSubjectAt = 548, kAttachAt = 822, kMessageFieldAt = 828,
                 kMessageLengthAt = 844;

// One of the three addressed parts: from-field and collect bytes, the field
// at +2 and the literal at +18 (Subject has no collect byte).
void ReadAddressPart(const std::string& item, size_t at, bool collects, MailItemText* text) {
  // Reads without bounds checks, so the caller must first ensure kMailItemBytes. The longest
  // literal, 255 bytes, still fits: 548 + 19 + 255 = 822, where the attachment mark begins.
  const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
  text->fromField = bytes[at] != 0;
  text->collect = collects && bytes[at + 1] != 0;
  std::memcpy(text->fieldReference.data(), bytes + at + 2, kItemFieldReferenceBytes);
  text->literal.assign(item, at + 19, bytes[at + 18]);
}

// The part's text: the field's (collected over the found set, joined by
// ";") or the literal, in the Windows character set.
int16_t TextOf(core::DocRecord* document, const MailItemText& part, OutsideStepServices& services, std::string* text) {
  text->clear();
  if (!part.fromField) {
    *text = part.literal;
  } else if (part.collect) {
    // Empty values add no separator: "a", "", "b" gives "a;b".
    std::vector<std::string> values;
    if (const int16_t code = services.FoundSetFieldTexts(document, part.fieldReference.data(), &values)) return code;
    for (const std::string& value : values) {
      if (value.empty()) continue;
      if (!text->empty()) *text += ';';
      *text += value;
    }
  } else if (const int16_t code = services.FieldText(document, part.fieldReference.data(), text)) {
    return code;
  }
  *text = MacToWindows(*text);
  return 0;
}

// Lets a field holding one name per line work as a list: "a\rb" becomes "a;b".
std::string LinesAsRecipients(std::string list) {
  std::replace(list.begin(), list.end(), '\r', ';');
  return list;
}

}  // namespace

bool ReadMailItem(const std::string& item, MailItem* out) {
  if (item.size() < kMailItemBytes) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(item.data());
  ReadAddressPart(item, kToAt, true, &out->to);
  ReadAddressPart(item, kCcAt, true, &out->cc);
  ReadAddressPart(item, kSubjectAt, false, &out->subject);
  out->attach = bytes[kAttachAt] != 0;
  // The cast makes the length signed, so bytes FF FF read as -1, which selects the field.
  const int16_t length = int16_t(bytes[kMessageLengthAt] << 8 | bytes[kMessageLengthAt + 1]);
  out->message.fromField = length == -1;
  std::memcpy(out->message.fieldReference.data(), bytes + kMessageFieldAt, kItemFieldReferenceBytes);
  // A length of 10 needs an item of at least 856 bytes. On false, `out` is already partly filled
  // and must not be used.
  if (length < -1 || kMailItemBytes + size_t(std::max<int16_t>(length, 0)) > item.size()) return false;
  if (length > 0) out->message.literal.assign(item, kMailItemBytes, size_t(length));
  return true;
}

std::vector<std::string> SplitRecipients(const std::string& list) {
  std::vector<std::string> names;
  for (size_t from = 0; from < list.size();) {
    // The last part has no ";", so its end is clamped to the list size. A blank part finds its
    // first name character at or past `end`, or none, and is skipped. Trailing blanks stay in the
    // name.
    const size_t end = std::min(list.find(';', from), list.size());
    const size_t start = list.find_first_not_of("\t ", from);
    if (start != std::string::npos && start < end) names.push_back(list.substr(start, end - start));
    from = end + 1;
  }
  return names;
}

std::string WithLineFeeds(const std::string& text) {
  std::string out;
  for (size_t n = 0; n < text.size(); ++n) {
    out += text[n];
    // "a\rb\r\n" becomes "a\r\nb\r\n": existing pairs are not doubled, and a final return gets its
    // line feed.
    if (text[n] == '\r' && (n + 1 == text.size() || text[n + 1] != '\n')) out += '\n';
  }
  return out;
}

int16_t SendMail(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                 OutsideStepServices& services) {
  // Only Simple MAPI sends; the other kind would drop the message unsaid.
  if (services.ChosenMailSystem() != MailSystem::kSimpleMapi) return kCommandNotEnabled;
  MailItem parsed;
  if (!hasItem || !ReadMailItem(item, &parsed)) return kStepDamaged;
  std::string to, cc;
  MailMessage message;
  if (const int16_t code = TextOf(document, parsed.to, services, &to)) return code;
  if (const int16_t code = TextOf(document, parsed.cc, services, &cc)) return code;
  if (const int16_t code = TextOf(document, parsed.subject, services, &message.subject)) return code;
  if (const int16_t code = TextOf(document, parsed.message, services, &message.text)) return code;
  message.text = WithLineFeeds(message.text);
  for (const std::string& name : SplitRecipients(LinesAsRecipients(to))) message.recipients.push_back({1, name});
  // Tested before the CC names are added, so a CC alone does not make the message sendable.
  if (message.recipients.empty()) return kStepDamaged;
  for (const std::string& name : SplitRecipients(LinesAsRecipients(cc))) message.recipients.push_back({2, name});
  bool exists = false;
  std::string path, name;
  if (parsed.attach && services.ReferencedFile(document, step, &path, &name, &exists) && exists) {
    message.attachmentPath = path;
    message.attachmentName = name;
  }
  // The step flag means "without dialog", hence the negation.
  message.showDialog = !(step.flags() & kStepWithoutDialog);
  switch (services.HandOverMail(message)) {
    case MailResult::kSent: return 0;
    case MailResult::kUserAbort: return kStepCancelled;
    default: return kCommandNotEnabled;
  }
}

}  // namespace tabulo::scripts
