// Send Mail (63): the message a step's item makes of literals and the
// current record's fields (To and CC from one record or collected over the
// found set), handed to the mail system the services choose.
//
// Mail item (at least 846 bytes, lengths big-endian):
//   0 To from the field, 1 collected over the found set, 2 its field,
//   18 its literal (Pascal); 274.. CC alike; 548 Subject from the field,
//   550 its field, 566 its literal; 822 a Pascal mark, non-empty when the
//   referenced file is attached; 828 the message's field; 844 the
//   message's literal length (-1: from the field); 846 its text.
//
// A failure of the mail system is the step's (3), never silence: no mail
// system, the other kind of mail system, a library that cannot be loaded
// and every refusal but the user's cancel (1).
#pragma once
#include <string>
#include <vector>

#include "outside_steps.h"

namespace tabulo::scripts {

constexpr uint8_t kSendMailStep = 63;
constexpr size_t kMailItemBytes = 846;

struct MailItemText {
  bool fromField = false;
  bool collect = false;
  std::array<uint8_t, kItemFieldReferenceBytes> fieldReference{};
  std::string literal;
};
struct MailItem {
  MailItemText to, cc, subject, message;
  bool attach = false;
};
bool ReadMailItem(const std::string& item, MailItem* out);

// Every ";"-separated part of a list that holds a name, its leading tabs,
// blanks and ";" skipped ("a;;b" is two).
std::vector<std::string> SplitRecipients(const std::string& list);
// Every carriage return not followed by a line feed gets one.
std::string WithLineFeeds(const std::string& text);

// [[nodiscard]] results: 0; 1 cancelled by the user; 3 the mail system
// failed or is missing; 5 a damaged item or an empty To.
[[nodiscard]] int16_t SendMail(core::DocRecord* document, ScriptStep& step, bool hasItem, const std::string& item,
                               OutsideStepServices& services);

}  // namespace tabulo::scripts
