// Reading the plug-ins' raw replies and name lists.
#include "qvp_raw_reply.h"

#include <cstdlib>

#include "qvp_value_text.h"

namespace {

// Turns the plug-ins' answer texts into a QvpRawResult or a list of names. qvpReadRawReply takes
// VT-ended tokens in a fixed order from a QvpTokenizer and returns as soon as one is missing, so
// members not reached keep their defaults. The accessors then check their indexes against what was
// really stored, not against the announced counts. Numbers, dates and times stay text in values
// and are parsed on each call. The database-name answer has its own reader, qvpReadNameList.
constexpr char kVt = 11;
constexpr char kFf = 12;
constexpr char kBel = 7;

// Text without leading digits gives 0, so an unreadable count is handled like an empty section.
int32_t decimal(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

std::vector<std::string> splitAt(const std::string& text, char delimiter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(delimiter, start);
    // Empty pieces are kept, also after a last delimiter, and an empty text gives one empty part,
    // so the list always has at least one element.
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Reads the "f"/"t" letters of one section for n fields; "t" may be followed
// by a number when withNumbers. False when the section ends too early.
bool readFlags(const std::string& token, size_t n, bool withNumbers, std::vector<QvpRawResult::Field>* fields,
               bool repetitionSection) {
  // Returning mode keeps the letters as tokens and gives the digits between them as one piece. For
  // three fields "ft3f" splits into "f", "t", "3", "f": only the second field repeats, with a
  // maximum of 3.
  QvpTokenizer pieces(token, "ft", true);
  std::string piece;
  for (size_t field = 0; field < n; ++field) {
    if (!pieces.next(&piece)) return false;
    bool set = piece == "t";
    if (repetitionSection) {
      (*fields)[field].repeating = set;
      (*fields)[field].maxRepetitions = 1;
      if (set && withNumbers) {
        if (!pieces.next(&piece)) return false;
        (*fields)[field].maxRepetitions = decimal(piece);
      }
    } else {
      (*fields)[field].nullable = set;
    }
  }
  return true;
}

}  // namespace

// The tokenizer refers to the caller's text instead of copying it, so that text must outlive it
// and must not be the output string. In dropping mode neighbouring delimiters give an empty token,
// but one at the very end gives nothing more: with VT as delimiter, "a", VT, "b", VT gives just
// "a" and "b".
bool QvpTokenizer::next(std::string* token) {
  if (position_ >= text_.size()) return false;
  size_t at = text_.find_first_of(delimiters_, position_);
  if (at == std::string::npos) at = text_.size();
  if (returning_) {
    // A delimiter at the current position is a token by itself; otherwise the token ends just
    // before the next delimiter, which is left for the following call.
    size_t end = at == position_ ? position_ + 1 : at;
    token->assign(text_, position_, end - position_);
    position_ = end;
    return true;
  }
  token->assign(text_, position_, at - position_);
  // After a last token without a delimiter this lies one past the size, which is why the end test
  // uses >=.
  position_ = at + 1;
  return true;
}

void QvpRawResult::reset() { *this = QvpRawResult(); }

char QvpRawResult::typeOf(int32_t field) const {
  // The neutral 'i' matches none of the types that numbers, dates and times ask for, so a field
  // out of range gives an empty list there.
  return field >= 0 && static_cast<size_t>(field) < fields.size() ? fields[static_cast<size_t>(field)].type : 'i';
}

const std::vector<std::string>& QvpRawResult::repetitions(int32_t record, int32_t field) const {
  // Static, because the caller receives a reference that must stay valid after the return.
  static const std::vector<std::string> kNone;
  if (record < 0 || static_cast<size_t>(record) >= values.size()) return kNone;
  const auto& row = values[static_cast<size_t>(record)];
  if (field < 0 || static_cast<size_t>(field) >= row.size()) return kNone;
  return row[static_cast<size_t>(field)];
}

const std::string& QvpRawResult::recordId(int32_t record) const {
  static const std::string kEmpty;
  return record >= 0 && static_cast<size_t>(record) < recordIds.size() ? recordIds[static_cast<size_t>(record)]
                                                                       : kEmpty;
}

std::vector<double> QvpRawResult::numbers(int32_t record, int32_t field) const {
  std::vector<double> out;
  if (typeOf(field) != 'n') return out;
  for (const std::string& text : repetitions(record, field)) {
    double number = 0;
    // A repetition that cannot be parsed is left out, so positions here need not match those in
    // repetitions: three texts with an unreadable second one give two numbers. Dates and times
    // work the same way.
    if (qvpReadNumberText(text, &number)) out.push_back(number);
  }
  return out;
}

std::vector<QvpDate> QvpRawResult::dates(int32_t record, int32_t field) const {
  std::vector<QvpDate> out;
  if (typeOf(field) != 'd') return out;
  for (const std::string& text : repetitions(record, field)) {
    QvpDate date{};
    if (qvpReadDateText(text, &date)) out.push_back(date);
  }
  return out;
}

std::vector<QvpTime> QvpRawResult::times(int32_t record, int32_t field) const {
  std::vector<QvpTime> out;
  if (typeOf(field) != 't') return out;
  for (const std::string& text : repetitions(record, field)) {
    QvpTime time{};
    if (qvpReadTimeText(text, &time)) out.push_back(time);
  }
  return out;
}

void qvpReadRawReply(const std::string& body, QvpRawResult* result) {
  // The caller sets the charset from the exchange before this call, and reset would put the
  // default back, so it is carried across.
  std::string charset = result->charset;
  result->reset();
  result->charset = charset;
  QvpTokenizer tokens(body, std::string(1, kVt), false);
  std::string token;
  if (!tokens.next(&token)) return;
  result->status = decimal(token);
  if (result->status != 0 || !tokens.next(&token)) return;
  int32_t n = decimal(token);
  if (n <= 0) return;
  // A count larger than the answer could hold is a damaged answer.
  if (static_cast<size_t>(n) > body.size()) return;
  result->fieldCount = n;
  auto count = static_cast<size_t>(n);
  // Sized before the names are read, so even a cut answer has fieldCount entries in fields.
  result->fields.resize(count);
  for (size_t field = 0; field < count; ++field) {
    if (!tokens.next(&token)) return;
    result->fields[field].name = token;
  }
  if (!tokens.next(&token) || !readFlags(token, count, true, &result->fields, true)) return;
  if (!tokens.next(&token)) return;
  // The first character tells whether the optional numbers are present, since the nullable letters
  // start with "f" or "t". With three fields and the token "12", two more numbers are read and the
  // token after them holds the nullable letters.
  if (token.empty() || (token[0] != 'f' && token[0] != 't')) {
    result->fields[0].number = token;
    for (size_t field = 1; field < count; ++field) {
      if (!tokens.next(&token)) return;
      result->fields[field].number = token;
    }
    if (!tokens.next(&token)) return;
  }
  if (!readFlags(token, count, false, &result->fields, false)) return;
  if (!tokens.next(&token)) return;
  // One token holds the letters of all fields; fields beyond its end keep their default type, and
  // likewise their style below.
  for (size_t field = 0; field < count && field < token.size(); ++field) result->fields[field].type = token[field];
  if (!tokens.next(&token)) return;
  for (size_t field = 0; field < count && field < token.size(); ++field) result->fields[field].style = token[field];
  for (size_t field = 0; field < count; ++field) {
    if (!tokens.next(&token)) return;
    int32_t items = decimal(token);
    for (int32_t i = 0; i < items; ++i) {
      if (!tokens.next(&token)) return;
      result->fields[field].valueList.push_back(token);
    }
  }
  if (!tokens.next(&token)) return;
  int32_t records = decimal(token);
  // An answer without records ends here, so foundCount and totalCount stay 0.
  if (records <= 0 || static_cast<size_t>(records) > body.size()) return;
  // Set before the records are read: in a cut answer recordIds and values can be shorter than
  // this, so go through the accessors, which check the real sizes.
  result->recordCount = records;
  for (int32_t record = 0; record < records; ++record) {
    if (!tokens.next(&token)) return;
    result->recordIds.push_back(token);
  }
  for (int32_t record = 0; record < records; ++record) {
    // The row gets all its cells before any is filled, so a cut in mid-row leaves the remaining
    // fields with no repetitions.
    result->values.emplace_back(count);
    for (size_t field = 0; field < count; ++field) {
      if (!tokens.next(&token)) return;
      std::vector<std::string>& reps = result->values.back()[field];
      for (std::string& piece : splitAt(token, kFf)) {
        // A cell of "a", FF, BEL, FF, "b" becomes "a", an empty text and "b", so later repetitions
        // keep their positions.
        if (!piece.empty() && piece[0] == kBel) piece.clear();
        reps.push_back(std::move(piece));
      }
    }
  }
  if (!tokens.next(&token)) return;
  result->foundCount = decimal(token);
  if (!tokens.next(&token)) return;
  result->totalCount = decimal(token);
}

int32_t qvpReadNameList(const std::string& body, std::vector<std::string>* names) {
  constexpr int32_t kFileNotFound = -12;
  constexpr int32_t kNoData = -10;
  // This value equals kQvpNoNames, so listTables takes an answer without any VT as an empty list
  // and not as a failure.
  if (body.size() < 2 || body.find(kVt) == std::string::npos) return kFileNotFound;
  QvpTokenizer tokens(body, std::string(1, kVt), false);
  std::string token;
  tokens.next(&token);
  char* end = nullptr;
  auto status = static_cast<int32_t>(std::strtol(token.c_str(), &end, 0));
  // strtol gives 0 both for "0" and for text that is no number; only in the second case has end
  // not moved.
  if (status == 0 && end == token.c_str()) return kNoData;
  if (status != 0) return status;
  while (tokens.next(&token)) names->push_back(token);
  return 0;
}
