// Send DDE Execute (64): one conversation kept between the steps while it
// goes to the same service and topic; another pair, or an execute the
// peer did not take, closes it and the next step opens a new one.
#include "dde_step.h"

#include <algorithm>

namespace tabulo::scripts {
namespace {

constexpr size_t kServiceAt = 0, kTopicAt = 132, kMessageAt = 264, kPartBytes = 130, kMessageTextAt = 268;
// A field's value is cut to what a DDE name may hold.
constexpr size_t kDdeNameLimit = 254;

uint16_t BigU16(const std::string& item, size_t at) {
  return uint16_t(uint8_t(item[at]) << 8 | uint8_t(item[at + 1]));
}

// A name part: a Pascal literal inside its 130 bytes, or a field reference.
bool ReadNamePart(const std::string& item, size_t at, bool literal, DdeItemPart* part) {
  part->literal = literal;
  if (literal) {
    const size_t length = uint8_t(item[at + 2]);
    if (length + 1 > kPartBytes) return false;
    part->text = item.substr(at + 3, length);
  } else {
    std::copy_n(item.begin() + long(at + 2), kItemFieldReferenceBytes, part->fieldReference.begin());
  }
  return true;
}

// The part's text in the Windows character set: 3 when a field cannot be
// read.
int16_t PartText(core::DocRecord* document, ScriptStep& step, const DdeItemPart& part, size_t limit,
                 OutsideStepServices& services, std::string* text) {
  if (part.referencedFile) {
    std::string name;
    bool exists = false;
    if (!services.ReferencedFile(document, step, text, &name, &exists) || !exists) text->clear();
    return 0;
  }
  if (part.literal) {
    *text = part.text;
  } else {
    if (services.FieldText(document, part.fieldReference.data(), text) != 0) return kCommandNotEnabled;
    if (text->size() > limit) text->resize(limit);
  }
  *text = MacToWindows(*text);
  return 0;
}

}  // namespace

bool ReadDdeItem(const std::string& item, DdeItem* out) {
  if (item.size() < kMessageTextAt) return false;
  const uint16_t topicKind = BigU16(item, kTopicAt);
  if (!ReadNamePart(item, kServiceAt, BigU16(item, kServiceAt) != 0, &out->service)) return false;
  out->topic.referencedFile = topicKind == 1;
  if (!out->topic.referencedFile && !ReadNamePart(item, kTopicAt, topicKind != 0, &out->topic)) return false;
  out->message.literal = BigU16(item, kMessageAt) != 0;
  if (out->message.literal) {
    const size_t length = BigU16(item, kMessageAt + 2);
    if (kMessageTextAt + length > item.size()) return false;
    out->message.text = item.substr(kMessageTextAt, length);
  } else {
    if (kMessageAt + 2 + kItemFieldReferenceBytes > item.size()) return false;
    std::copy_n(item.begin() + long(kMessageAt + 2), kItemFieldReferenceBytes, out->message.fieldReference.begin());
  }
  return true;
}

void EndDdeConversation(OutsideStepServices& services) {
  if (services.dde.open) services.DdeDisconnect();
  services.dde = DdeConversation{};
}

int16_t SendDdeExecute(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                       OutsideStepServices& services) {
  DdeItem parsed;
  if (!hasItem || !ReadDdeItem(item, &parsed)) return kStepDamaged;
  std::string service, topic, message;
  if (PartText(document, step, parsed.service, kDdeNameLimit, services, &service) != 0 ||
      PartText(document, step, parsed.topic, kDdeNameLimit, services, &topic) != 0)
    return kCommandNotEnabled;
  DdeConversation& dde = services.dde;
  if (!dde.open || dde.service != service || dde.topic != topic) {
    EndDdeConversation(services);
    if (service.empty() || topic.empty()) return kEmptyDdePart;
    // A record's text does not choose a program to command unasked.
    const bool fieldNamed = !parsed.service.literal || (!parsed.topic.literal && !parsed.topic.referencedFile);
    if (fieldNamed && !services.ConfirmDdePeer(service, topic)) return kStepCancelled;
    if (!services.DdeConnect(service, topic)) return kCommandNotEnabled;
    dde = DdeConversation{true, service, topic};
  }
  if (PartText(document, step, parsed.message, SIZE_MAX, services, &message) != 0) return kCommandNotEnabled;
  message.erase(std::remove(message.begin(), message.end(), '\r'), message.end());
  if (message.empty()) return kEmptyDdePart;
  if (services.DdeExecute(message)) return 0;
  // A conversation that failed once is not trusted again: the next step
  // opens a new one.
  EndDdeConversation(services);
  return kCommandNotEnabled;
}

}  // namespace tabulo::scripts
