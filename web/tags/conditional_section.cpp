// Conditional sections: branch parsing, the condition's structure read from
// the template, operands with their variables, and the comparisons.
#include "conditional_section.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "document_formatters.h"
#include "tag_text.h"
#include "value_list_formatters.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Parses a conditional section into branches and, on each render, picks at most one by evaluating
// conditions in order. Parsing keeps each condition as text and notes the fields it names; only
// rendering splits it into groups and comparisons, replaces variables and fetches operands for the
// current record. Errors travel up as nonzero codes, and an error in a condition that is evaluated
// makes the whole section write nothing, the else branch included. Noting and evaluation share the
// helpers that split and classify, so a change to the condition's syntax affects both.
constexpr int16_t kMalformed = -50;
constexpr int kNameCapacity = 63;
constexpr int kValueCapacity = 255;

// Tells the section's parser why a branch stopped: kElseIf and kElse lead to another branch, the
// other two finish the section.
enum class BranchEnd { kEndOfText, kClose, kElse, kElseIf };

struct OperatorText {
  const char* text;
  ComparisonOp op;
};
// The order decides, not the position: the first of these found is taken.
constexpr OperatorText kOperators[] = {{".neq.", kOpNeq}, {".lte.", kOpLte}, {".gte.", kOpGte}, {".lt.", kOpLt},
                                       {".gt.", kOpGt},   {".cn.", kOpCn},   {".ncn.", kOpNcn}, {".eq.", kOpEq}};

std::string Lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF; without the cast a byte above 127
  // could arrive as a negative number.
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

// strchr also finds the terminating zero of its set, so zero bytes at either end are trimmed along
// with the blanks.
std::string Trimmed(const std::string& s) {
  size_t from = 0, to = s.size();
  while (from < to && std::strchr(" \t\r\n", s[from])) ++from;
  while (to > from && std::strchr(" \t\r\n", s[to - 1])) --to;
  return s.substr(from, to - from);
}

CharBuffer Buffer(const std::string& s, int capacity) {
  CharBuffer b(capacity, 0);
  b.AppendBytes(s.data(), int(s.size()));
  return b;
}

std::string Text(const CharBuffer& b) { return std::string(b.CStr(), size_t(b.Length())); }

// One comparison as the template wrote it, before any variable is replaced.
struct Comparison {
  // Stays false when no known operator was found, which evaluation reports as malformed.
  bool hasOperator = false;
  ComparisonOp op = kOpEq;
  std::string left;
  std::string rightValue;
  std::string rightField;
  // When true, `rightField` holds the name to read and `rightValue` stays empty.
  bool hasRightField = false;
};

// Splits "Field: City .eq. Paris" into the left operand "field: city", kOpEq and the right value
// "paris". All parts come from the lowered text, so names and literal values lose their case here.
Comparison SplitComparison(const std::string& text) {
  Comparison c;
  const std::string lowered = Lower(text);
  size_t at = std::string::npos, length = 0;
  // In "a .eq. b .neq. c" the split falls at ".neq.", which leaves "a .eq. b" as the left operand.
  for (const OperatorText& o : kOperators) {
    at = lowered.find(o.text);
    if (at != std::string::npos) {
      c.op = o.op;
      length = std::strlen(o.text);
      break;
    }
  }
  if (at == std::string::npos) return c;
  c.hasOperator = true;
  c.left = Trimmed(lowered.substr(0, at)).substr(0, kNameCapacity);
  std::string after = lowered.substr(at + length);
  // The right operand ends at the first "]"; what follows is dropped.
  const size_t bracket = after.find(']');
  if (bracket != std::string::npos) after.resize(bracket);
  const size_t colon = after.find(':');
  if (colon != std::string::npos) {
    const std::string before = Trimmed(after.substr(0, colon));
    const size_t space = before.find_last_of(" \t");
    // Only the last word before the first colon is tested, so ".eq. field: city" names a field,
    // while a value such as "ratio:2" is kept whole as text.
    if ((space == std::string::npos ? before : before.substr(space + 1)) == "field") {
      c.hasRightField = true;
      c.rightField = Trimmed(after.substr(colon + 1)).substr(0, kNameCapacity);
      return c;
    }
  }
  c.rightValue = Trimmed(after).substr(0, kValueCapacity);
  return c;
}

// The top-level groups in parentheses, left to right, and the one
// connective that joins them; text before the first and after the last
// group is ignored. 0, or -50 for an unmatched "(" or a connective that is
// not .and., .or. or .xor. or differs from the first.
[[nodiscard]] int16_t SplitGroups(const std::string& text, std::vector<std::string>& groups,
                                  std::string& connective) {
  // npos means that no group has been read yet, so the text before the first group is not taken
  // for a connective.
  size_t previousEnd = std::string::npos;
  for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', previousEnd)) {
    int nesting = 0;
    size_t close = open;
    // Counts nesting to find the matching parenthesis: "((a) .or. (b)) .and. (c)" yields "(a) .or.
    // (b)" and "c", and the inner pair is split at the next level down. Parentheses inside values
    // count as well.
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++nesting;
      if (text[close] == ')' && --nesting == 0) break;
    }
    if (close >= text.size()) return kMalformed;
    if (previousEnd != std::string::npos) {
      const std::string between = Lower(Trimmed(text.substr(previousEnd, open - previousEnd)));
      if (connective.empty()) {
        if (between != ".and." && between != ".or." && between != ".xor.") return kMalformed;
        connective = between;
      } else if (between != connective) {
        // Connectives have no precedence, so a mix needs inner parentheses: "(a) .and. (b) .or.
        // (c)" is malformed, "((a) .and. (b)) .or. (c)" is not.
        return kMalformed;
      }
    }
    groups.push_back(text.substr(open + 1, close - open - 1));
    previousEnd = close + 1;
  }
  return 0;
}

enum class LeftKind { kNumber, kText, kToken, kPrivilege, kClientAddress, kClientIp, kDay, kDate, kTime,
                      kValueListItem, kCookie, kField };

// Expects a lowered operand. Whatever matches no known word is taken for a field name, so a
// misspelled word becomes a field lookup at render time.
LeftKind Classify(const std::string& left) {
  // A word added here also needs its own test in EvaluateComparison, whose last number case is a
  // plain else: without one it would give the portal row number.
  static const char* const kNumbers[] = {"currenterror", "currentfoundcount", "currentmax", "currentrecordcount",
                                         "currentrecordnumber", "currentskip", "rangesize", "rangestart",
                                         "rangeend", "currentrecid", "currentmodid", "currentrepeatnumber",
                                         "currentportalrownumber"};
  // The same holds for these words, where the plain else gives the layout name.
  static const char* const kTexts[] = {"clientusername", "clientpassword", "clienttype", "currentaction",
                                       "currentdatabase", "currentformat", "currentlayout"};
  for (const char* word : kNumbers)
    if (left == word) return LeftKind::kNumber;
  for (const char* word : kTexts)
    if (left == word) return LeftKind::kText;
  // A prefix test, since an index may follow the word.
  if (left.compare(0, 12, "currenttoken") == 0) return LeftKind::kToken;
  if (left == "issorted" || left == "cannew" || left == "canedit" || left == "candelete" || left == "cansort")
    return LeftKind::kPrivilege;
  if (left == "clientaddress") return LeftKind::kClientAddress;
  if (left == "clientip") return LeftKind::kClientIp;
  if (left == "currentday") return LeftKind::kDay;
  if (left == "currentdate") return LeftKind::kDate;
  if (left == "currenttime") return LeftKind::kTime;
  if (left == "valuelistitem") return LeftKind::kValueListItem;
  // Looked for anywhere in the operand, and after the fixed words, which must match in full.
  if (left.find("cookie:") != std::string::npos) return LeftKind::kCookie;
  return LeftKind::kField;
}

// The name after the first ":" when the operand holds "field:", else the operand.
std::string FieldNameOf(const std::string& left) {
  // The cut is at the first colon only, so "field: orders::total" gives "orders::total" with its
  // related-field mark intact.
  if (left.find("field:") == std::string::npos) return left;
  return Trimmed(left.substr(left.find(':') + 1));
}

// Here .cn. and .ncn. mean equal and not equal, since containment has no sense between numbers: 12
// does not contain 1.
bool CompareOrdered(ComparisonOp op, int order, bool bothEmpty) {
  switch (op) {
    case kOpEq:
    case kOpCn: return bothEmpty || order == 0;
    case kOpNeq:
    case kOpNcn: return !bothEmpty && order != 0;
    case kOpLt: return order < 0;
    case kOpGt: return order > 0;
    case kOpLte: return order < 0 || bothEmpty || order == 0;
    case kOpGte: return order > 0 || bothEmpty || order == 0;
  }
  return false;
}

bool CompareNumbers(ComparisonOp op, const std::string& left, const std::string& right) {
  const double l = Buffer(left, kValueCapacity).ToDouble();
  const double r = Buffer(right, kValueCapacity).ToDouble();
  // Order comes from the numeric values, so "10" is greater than "9", where a text comparison
  // would put it first.
  const int order = l < r ? -1 : l > r ? 1 : 0;
  return CompareOrdered(op, order, left.empty() && right.empty());
}

// Lowers both sides itself, because the value of a right-hand field arrives with its case
// unchanged. Order is by bytes: "item10" comes before "item9".
bool CompareText(ComparisonOp op, std::string left, std::string right) {
  left = Lower(left);
  right = Lower(right);
  const bool bothEmpty = left.empty() && right.empty();
  const int order = left.compare(right) < 0 ? -1 : left.compare(right) > 0 ? 1 : 0;
  switch (op) {
    case kOpEq: return bothEmpty || order == 0;
    case kOpNeq: return !bothEmpty && order != 0;
    // An empty text sorts before a non-empty one: "" .lt. "a" holds, "a" .lt. "" does not.
    case kOpLt: return !right.empty() && (left.empty() || order < 0);
    case kOpGt: return !left.empty() && (right.empty() || order > 0);
    case kOpLte: return CompareText(kOpLt, left, right) || CompareText(kOpEq, left, right);
    case kOpGte: return CompareText(kOpGt, left, right) || CompareText(kOpEq, left, right);
    // Both containment tests fail when either side is empty, so .ncn. is not the plain opposite of
    // .cn.
    case kOpCn: return !left.empty() && !right.empty() && left.find(right) != std::string::npos;
    case kOpNcn: return !left.empty() && !right.empty() && left.find(right) == std::string::npos;
  }
  return false;
}

bool CompareIntegers(ComparisonOp op, int64_t left, int64_t right) {
  // Integers are never empty, so the flag for two empty operands is always false.
  return CompareOrdered(op, left < right ? -1 : left > right ? 1 : 0, false);
}

// Tests a host name against a comma-separated list. An item is either a full name or a "*"
// followed by the ending that must match.
bool MatchClientAddress(const std::string& host, const std::string& list) {
  const std::string name = Lower(host);
  size_t from = 0;
  // The `<=` lets an empty last item be visited and skipped; `from` then passes the size and the
  // loop ends.
  while (from <= list.size()) {
    size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    const std::string item = Trimmed(list.substr(from, comma - from));
    from = comma + 1;
    if (item.empty()) continue;
    if (item[0] != '*') {
      if (item == name) return true;
      continue;
    }
    const std::string rest = item.substr(1);
    const size_t dots = size_t(std::count(rest.begin(), rest.end(), '.'));
    size_t seen = 0;
    // Walks from the right to the dot at which the ending must begin. For "*.b.c" and the host
    // "a.x.b.c" the ending has two dots, the second from the right stands before "b", and ".b.c"
    // matches. A bare "*" has no dot to count and matches nothing.
    for (size_t i = name.size(); i-- > 0;) {
      if (name[i] != '.') continue;
      if (++seen == dots) {
        if (name.substr(i) == rest) return true;
        break;
      }
    }
  }
  return false;
}

}  // namespace

// Tests an address against a comma-separated list whose items are full addresses or leading parts
// ending in "*".
bool MatchClientIpList(const CharBuffer& address, const CharBuffer& list) {
  const std::string ip = Text(address);
  const std::string items = Text(list);
  size_t from = 0;
  while (from <= items.size()) {
    size_t comma = items.find(',', from);
    if (comma == std::string::npos) comma = items.size();
    // Cut before the test for "*", so a star beyond the fifteenth character is lost and the item
    // must match in full.
    std::string item = Trimmed(items.substr(from, comma - from)).substr(0, 15);
    from = comma + 1;
    if (item.empty()) continue;
    if (item.back() != '*') {
      if (item == ip) return true;
      continue;
    }
    item.pop_back();
    const size_t dots = size_t(std::count(item.begin(), item.end(), '.'));
    size_t seen = 0, cut = ip.size();
    for (size_t i = 0; i < ip.size() && dots > 0; ++i)
      if (ip[i] == '.' && ++seen == dots) {
        cut = i + 1;
        break;
      }
    if (dots == 0) cut = 0;
    // The dot count must be reached, so an address with fewer dots than the item never matches.
    if (seen == dots && ip.substr(0, cut) == item) return true;
  }
  return false;
}

// One branch: its condition as written and its body.
class IfElseFormatter::IfFormatter : public MultiFormatter {
 public:
  explicit IfFormatter(const CharBuffer& contextField) { contextField_ = contextField; }
  // Does nothing, because a branch is read through ParseBranch, which needs to know whether it is
  // an else and reports how it ended.
  void Parse(const CharBuffer&, int&, WebResultSet&) override {}
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override {
    RenderChildren(text, output, context, position);
  }
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override {
    RenderChildHeaders(text, header, context, position);
  }

  BranchEnd ParseBranch(const CharBuffer& text, int& position, WebResultSet& result, bool elseBranch);
  [[nodiscard]] int16_t Evaluate(RenderContext& context, const RenderPosition& position, bool& truth) const;

 private:
  [[nodiscard]] int16_t EvaluateExpression(const std::string& text, int depth, RenderContext& context,
                             const RenderPosition& position, bool& truth) const;
  [[nodiscard]] int16_t EvaluateComparison(const Comparison& c, RenderContext& context,
                                           const RenderPosition& position, bool& truth) const;
  [[nodiscard]] int16_t RightOperand(const Comparison& c, RenderContext& context, const RenderPosition& position,
                                     std::string& out) const;
  std::string Substituted(const std::string& operand, RenderContext& context, const RenderPosition& position,
                          int capacity) const;
  void NoteConditionFields(WebResultSet& result) const;
  // Notes the field operands of every comparison, in groups as evaluation reads them.
  void NoteComparisonFields(const std::string& text, int depth, WebResultSet& result) const;

  // Kept with its variables in place, since their values differ from record to record. It stays
  // empty in an else branch, which is never evaluated.
  std::string condition_;
  // Field of the value list around the section, or empty outside one. It enables the value-list
  // item tags in the body and changes which value of a plain field is compared.
  CharBuffer contextField_{kNameCapacity, 0};
};

// Reads the condition, unless this is an else branch, then the body up to the tag that ends the
// branch. The result and the position left behind tell the caller how to go on.
BranchEnd IfElseFormatter::IfFormatter::ParseBranch(const CharBuffer& text, int& position, WebResultSet& result,
                                                    bool elseBranch) {
  if (!elseBranch) {
    const int colon = text.FindCharNoCase(':', position, 0);
    if (colon < 0) {
      ++position;  // no condition and no body; the rest of the tag is page text
      return BranchEnd::kEndOfText;
    }
    position = colon;
    CharBuffer condition(0, kValueCapacity);
    ReadTagText(text, position, condition);
    condition_ = Text(condition);
    NoteConditionFields(result);
  }
  BranchEnd end = BranchEnd::kEndOfText;
  CharBuffer name(kNameCapacity, 0);
  for (;;) {
    // True means that a formatter for the tag was appended but has yet to parse it; false leaves
    // the tag's name for the tests below, or the end of the text.
    if (ParseUntilTag(text, position, name, result, false)) {
      // Must come before the nested section parses, because its branches copy the field as they
      // are created.
      if (auto* nested = dynamic_cast<IfElseFormatter*>(Last())) nested->SetContextField(contextField_);
      Last()->Parse(text, position, result);
      continue;
    }
    // Without a closing tag the branch keeps the body read so far and reports the end of the text.
    if (position >= text.Length()) break;
    // The limit bounds the recursion of sections within sections; past it no record section is
    // opened.
    if (name == "qvp-record" && Nesting() < kSectionNestingLimit) {
      auto record = std::make_unique<RecordFormatter>();
      // Set before parsing, so that sections inside the record see the greater depth.
      record->SetScope(Scope().Deeper());
      record->Parse(text, position, result);
      Append(std::move(record));
    } else if (name == "/qvp-if" || name == "qvp-else") {
      CharBuffer tag(kNameCapacity, 0);
      // The closing and else tags are consumed here, so the next body begins right after them.
      ReadTagText(text, position, tag);
      end = name == "qvp-else" ? BranchEnd::kElse : BranchEnd::kClose;
      break;
    } else if (name == "qvp-elseif") {
      // The tag is left unread: the next ParseBranch call searches from this position for the
      // colon before its condition.
      end = BranchEnd::kElseIf;
      break;
    } else if (auto item = contextField_.IsEmpty() ? nullptr : MakeValueListItemTag(name, contextField_)) {
      item->Parse(text, position, result);
      Append(std::move(item));
    } else {
      // A tag not handled above, such as a value-list item outside a value list, stays in the page
      // as text.
      ExtendLiteral(position);
    }
  }
  // Finds the operands that the first scan misses: in "city .eq. paris" the name stands without
  // "field:".
  if (!elseBranch) NoteComparisonFields(condition_, 0, result);
  // Rendering reads this field without the condition naming it, so it is noted separately.
  NoteFieldName(result.notedFieldNames, contextField_);
  return end;
}

// Scans the condition for each "field:" and notes the name after it, including those inside
// variables. In "field: city.eq.paris" the name ends at ".eq.", which gives "city".
void IfElseFormatter::IfFormatter::NoteConditionFields(WebResultSet& result) const {
  const std::string lowered = Lower(condition_);
  for (size_t at = lowered.find("field:"); at != std::string::npos; at = lowered.find("field:", at + 1)) {
    size_t end = at + 6;
    for (; end < lowered.size(); ++end) {
      const char c = lowered[end];
      if (c == '}' || c == ')' || c == ']') break;
      // A dot that does not begin an operator belongs to the name.
      if (c != '.') continue;
      const std::string four = lowered.substr(end, 4), five = lowered.substr(end, 5);
      if (four == ".lt." || four == ".gt." || four == ".cn." || four == ".eq." || five == ".neq." ||
          five == ".lte." || five == ".gte." || five == ".ncn.")
        break;
    }
    const std::string name = Trimmed(lowered.substr(at + 6, end - at - 6));
    // A name that contains a variable is known only at render time, so it cannot be noted.
    if (name.find('{') == std::string::npos) NoteFieldName(result.notedFieldNames, Buffer(name, kNameCapacity));
  }
}

void IfElseFormatter::IfFormatter::NoteComparisonFields(const std::string& text, int depth,
                                                       WebResultSet& result) const {
  // The same limit as in EvaluateExpression, so noting goes exactly as deep as evaluation does.
  if (depth > kConditionNestingLimit) return;
  std::vector<std::string> groups;
  std::string connective;
  if (text.find('(') == std::string::npos) {
    const Comparison c = SplitComparison(text);
    if (c.hasOperator && Classify(c.left) == LeftKind::kField && c.left.find('{') == std::string::npos)
      NoteFieldName(result.notedFieldNames, Buffer(FieldNameOf(c.left), kNameCapacity));
    if (c.hasRightField && c.rightField.find('{') == std::string::npos)
      NoteFieldName(result.notedFieldNames, Buffer(c.rightField, kNameCapacity));
    return;
  }
  // Malformed text notes nothing here; evaluation meets the same error when it splits the text.
  if (SplitGroups(text, groups, connective) != 0) return;
  for (const std::string& group : groups) NoteComparisonFields(group, depth + 1, result);
}

std::string IfElseFormatter::IfFormatter::Substituted(const std::string& operand, RenderContext& context,
                                                      const RenderPosition& position, int capacity) const {
  CharBuffer text(0, kValueCapacity);
  text.AppendBytes(operand.data(), int(operand.size()));
  SubstituteVariables(context, text, position, &contextField_);
  std::string out = Text(text);
  // Cut after the replacement, because a short variable may expand to a long value.
  if (out.size() > size_t(capacity)) out.resize(size_t(capacity));
  return out;
}

int16_t IfElseFormatter::IfFormatter::Evaluate(RenderContext& context, const RenderPosition& position,
                                               bool& truth) const {
  truth = false;
  // Values in conditions are never written: compare them whole in both passes.
  const bool headerText = context.headerText;
  context.headerText = false;
  // The error is held rather than returned at once, so that the context's flag is restored on
  // failure too.
  const int16_t error = EvaluateExpression(condition_, 0, context, position, truth);
  context.headerText = headerText;
  return error;
}

// Evaluates text without parentheses as one comparison, otherwise each group by recursion.
// Connectives count only between groups: "a .eq. 1 .and. b .eq. 2" compares "a" with the text "1
// .and. b .eq. 2".
int16_t IfElseFormatter::IfFormatter::EvaluateExpression(const std::string& text, int depth, RenderContext& context,
                                                         const RenderPosition& position, bool& truth) const {
  truth = false;
  if (depth > kConditionNestingLimit) return kMalformed;
  if (text.find('(') == std::string::npos) return EvaluateComparison(SplitComparison(text), context, position, truth);
  std::vector<std::string> groups;
  std::string connective;
  if (const int16_t error = SplitGroups(text, groups, connective)) return error;
  int trueGroups = 0;
  bool last = false;
  for (const std::string& group : groups) {
    bool value = false;
    if (const int16_t error = EvaluateExpression(group, depth + 1, context, position, value)) return error;
    last = value;
    if (value) ++trueGroups;
    // Once a group settles the result, the rest are not evaluated, so an error in them goes
    // unnoticed.
    if (connective == ".and." && !value) break;
    if (connective == ".or." && value) break;
    // Exactly one group must hold. Three true groups give false, where applying exclusive or pair
    // by pair would give true.
    if (connective == ".xor." && trueGroups > 1) {
      truth = false;
      return 0;
    }
  }
  // For .and. and .or. the last value read is the answer: either it ended the loop or the groups
  // before it left the matter open. A single group has no connective and passes its value through.
  truth = connective == ".xor." ? trueGroups == 1 : last;
  return 0;
}

int16_t IfElseFormatter::IfFormatter::RightOperand(const Comparison& c, RenderContext& context,
                                                   const RenderPosition& position, std::string& out) const {
  out.clear();
  if (!c.hasRightField) {
    // Lowered again, since a variable may bring in capitals after the template text was lowered.
    out = Lower(Substituted(c.rightValue, context, position, kValueCapacity));
    return 0;
  }
  const CharBuffer name = Buffer(Substituted(c.rightField, context, position, kNameCapacity), kNameCapacity);
  // A field the client may not view compares as empty text instead of failing; on the left side
  // the same case is an error.
  if (!context.services.CanViewField(context.request.databaseName, name)) return 0;
  TextList values;
  if (const int16_t error = context.result.GetFieldValues(position.record, name, values)) return error;
  // A related field, marked by "::", takes the value of the current portal row, or the first when
  // the row is negative. A plain field gives its first value, and a missing value stays empty.
  const size_t index = std::strstr(name.CStr(), "::") ? size_t(std::max(position.portalRow, 0)) : 0;
  if (index < values.size()) out = Text(values[index]);
  return 0;
}

int16_t IfElseFormatter::IfFormatter::EvaluateComparison(const Comparison& c, RenderContext& context,
                                                         const RenderPosition& position, bool& truth) const {
  truth = false;
  if (!c.hasOperator) return kMalformed;  // an empty left operand names no field
  WebRequestParms& request = context.request;
  WebResultSet& result = context.result;
  PageServices& services = context.services;
  std::string right;
  const LeftKind kind = Classify(c.left);
  // Fetched before the kinds part ways, so a failing right operand is an error whatever stands on
  // the left.
  if (const int16_t error = RightOperand(c, context, position, right)) return error;
  switch (kind) {
    case LeftKind::kNumber: {
      // Repetitions and portal rows are counted from zero but compared from one: repetition 2
      // reads as 3.
      int64_t n = 0;
      const std::string& w = c.left;
      if (w == "currenterror") n = result.lastError;
      else if (w == "currentfoundcount") n = result.foundCount;
      else if (w == "currentmax") n = request.maximum;
      else if (w == "currentrecordcount") n = result.totalCount;
      else if (w == "currentrecordnumber") n = CurrentRecordNumber(result, position);
      else if (w == "currentskip") n = int64_t(result.skip) + position.record;
      else if (w == "rangesize") n = result.RecordCount();
      else if (w == "rangestart") n = RangeStart(result);
      else if (w == "rangeend") n = RangeEnd(result, request);
      else if (w == "currentrecid") n = result.GetRecordId(position.record).ToInteger();
      else if (w == "currentmodid") n = int16_t(result.GetModId(position.record));
      else if (w == "currentrepeatnumber") n = int64_t(position.repetition) + 1;
      else n = int64_t(position.portalRow) + 1;
      // Passed as text so that the right side is converted by the same routine; it is never empty,
      // so the rule for two empty operands does not apply.
      truth = CompareNumbers(c.op, std::to_string(n), right);
      return 0;
    }
    case LeftKind::kText: {
      const std::string& w = c.left;
      std::string value;
      if (w == "clientusername") value = Text(request.clientUserName);
      else if (w == "clientpassword") value = Text(request.clientPassword);
      else if (w == "clienttype") value = Text(request.clientType);
      else if (w == "currentaction") value = ActionWord(request);
      else if (w == "currentdatabase") value = Text(request.databaseName);
      else if (w == "currentformat") value = Text(request.formatFileName);
      else value = Text(request.layoutName);
      truth = CompareText(c.op, value, right);
      return 0;
    }
    case LeftKind::kToken:
      // The bare word reads token 0; otherwise the index comes from the operand.
      truth = CompareText(c.op, Text(request.GetToken(c.left == "currenttoken" ? 0 : TokenIndexOf(Buffer(c.left, 63)))),
                          right);
      return 0;
    case LeftKind::kPrivilege: {
      bool privilege = false;
      if (c.left == "issorted") {
        // One sort item with a name is enough to count as sorted.
        for (const RequestItem& item : request.sortItems) privilege = privilege || !item.Name().IsEmpty();
      } else if (c.left == "cansort") {
        privilege = services.CanSort(request.databaseName);
      } else {
        const int kind = c.left == "cannew" ? kAccessKindCreate : c.left == "canedit" ? kAccessKindEdit : kAccessKindDelete;
        privilege = services.HasPrivilege(request.databaseName, kind);
      }
      // Any text except an empty one, "false" and "0" stands for true, so "yes" and "1" mean the
      // same.
      const bool word = !right.empty() && right != "false" && right != "0";
      // These four operators test for agreement; the others, .lt. and .gt. included, test for
      // difference.
      const bool same = c.op == kOpEq || c.op == kOpLte || c.op == kOpGte || c.op == kOpCn;
      truth = same ? privilege == word : privilege != word;
      return 0;
    }
    case LeftKind::kClientAddress:
      // Only .eq. can hold for a list of hosts; .neq. gives false, not the opposite.
      truth = c.op == kOpEq && MatchClientAddress(Text(request.GetClientHostName()), right);
      return 0;
    case LeftKind::kClientIp:
      truth = c.op == kOpEq && MatchClientIpList(request.clientAddress, Buffer(right, kValueCapacity));
      return 0;
    case LeftKind::kDay: {
      int named = -1;
      for (int day = 0; day < 7 && named < 0; ++day) {
        const std::string name = Lower(ShortDayName(services, day));
        if (!name.empty() && name == right) named = day;
      }
      // Days compare by their index from 0 to 6, so .lt. and .gt. follow the order in which the
      // services number the week.
      if (named >= 0) truth = CompareIntegers(c.op, services.LocalTime().weekday, named);
      return 0;  // a word that names no day holds nothing
    }
    case LeftKind::kDate:
    case LeftKind::kTime: {
      // Read as the open database reads its dates and times; a closed
      // database or a text that is no date or time holds nothing.
      ClockReading reading;
      const bool read = kind == LeftKind::kDate ? services.ReadClockDate(request.databaseName, right, reading)
                                                : services.ReadClockTime(request.databaseName, right, reading);
      if (read) truth = CompareIntegers(c.op, reading.now, reading.named);
      return 0;
    }
    case LeftKind::kValueListItem: {
      CharBuffer item(0, 64);
      // Within a value list the repetition counts the list's items, so it selects the one being
      // rendered.
      if (const int16_t error = result.GetValueListItem(contextField_, position.repetition, item)) return error;
      // Asks whether the record's field holds this item. A right-hand field whose value happens to
      // be "checked" is left to the ordinary comparison.
      if (c.op == kOpEq && right == "checked" && !c.hasRightField) {
        truth = result.FieldValueContains(contextField_, item, position.record, unsigned(std::max(position.portalRow, 0)));
        return 0;
      }
      int index = 0;
      const bool number = result.FindField(contextField_, index) == 0 && result.GetFieldType(index) == kTypeNumber;
      truth = number ? CompareNumbers(c.op, Text(item), right) : CompareText(c.op, Text(item), right);
      return 0;
    }
    case LeftKind::kCookie: {
      const std::string name = Substituted(Trimmed(c.left.substr(c.left.find(':') + 1)), context, position, kNameCapacity);
      const CharBuffer* cookie = request.GetCookie(Buffer(name, kNameCapacity));
      // A cookie that was not sent compares like an empty one, so .eq. with nothing on the right
      // holds for it.
      truth = CompareText(c.op, cookie ? Text(*cookie) : std::string(), right);
      return 0;
    }
    case LeftKind::kField: {
      const CharBuffer name = Buffer(Substituted(FieldNameOf(c.left), context, position, kNameCapacity), kNameCapacity);
      TextList values;
      // A field that may not be viewed leaves the list empty, which ends as malformed below, so
      // the section writes nothing rather than its else branch.
      if (services.CanViewField(request.databaseName, name)) {
        if (const int16_t error = result.GetFieldValues(position.record, name, values)) return error;
      }
      const bool related = std::strstr(name.CStr(), "::") != nullptr;
      // A related field goes by portal row, a plain one by repetition. In a value list the
      // repetition counts items instead, so a plain field's first value is used.
      const int index = related ? position.portalRow : !contextField_.IsEmpty() ? 0 : position.repetition;
      if (index < 0 || size_t(index) >= values.size()) return kMalformed;
      int field = 0;
      // The field's type decides: "10" .gt. "9" holds for a number field but not for a text field.
      const bool number = result.FindField(name, field) == 0 && result.GetFieldType(field) == kTypeNumber;
      const std::string value = Text(values[size_t(index)]);
      truth = number ? CompareNumbers(c.op, value, right) : CompareText(c.op, value, right);
      return 0;
    }
  }
  return 0;
}

// Defined here, as is the destructor, because the owning pointers to IfFormatter need the complete
// class, which only this file defines.
IfElseFormatter::IfElseFormatter() = default;
IfElseFormatter::~IfElseFormatter() = default;

void IfElseFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  firstBranch_ = std::make_unique<IfFormatter>(contextField_);
  // The scope must be set before parsing, which tests the nesting depth.
  firstBranch_->SetScope(scope_);
  BranchEnd end = firstBranch_->ParseBranch(text, position, result, false);
  while (end == BranchEnd::kElseIf) {
    // Branches are added and never cleared, so one object is meant to parse one section.
    elseIfBranches_.push_back(std::make_unique<IfFormatter>(contextField_));
    elseIfBranches_.back()->SetScope(scope_);
    end = elseIfBranches_.back()->ParseBranch(text, position, result, false);
  }
  if (end == BranchEnd::kElse) {
    elseBranch_ = std::make_unique<IfFormatter>(contextField_);
    elseBranch_->SetScope(scope_);
    // The result is not used: whatever tag stops the else body, no further branch is read.
    elseBranch_->ParseBranch(text, position, result, true);
  }
}

// Returns false when a condition fails to evaluate. True with `chosen` null means that no
// condition held and there is no else branch.
bool IfElseFormatter::Choose(RenderContext& context, const RenderPosition& position, IfFormatter*& chosen) {
  chosen = nullptr;
  if (!firstBranch_) return false;
  bool truth = false;
  if (firstBranch_->Evaluate(context, position, truth) != 0) return false;
  if (truth) {
    chosen = firstBranch_.get();
    return true;
  }
  // Taken in template order; conditions after the first that holds are not evaluated.
  for (const auto& branch : elseIfBranches_) {
    if (branch->Evaluate(context, position, truth) != 0) return false;
    if (truth) {
      chosen = branch.get();
      return true;
    }
  }
  chosen = elseBranch_.get();
  return true;
}

// Chooses anew on each call, since the same section is rendered for different records, rows and
// repetitions.
void IfElseFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  IfFormatter* chosen = nullptr;
  if (Choose(context, position, chosen) && chosen) chosen->Render(text, output, context, position);
}

// Evaluation switches header mode off while it compares, so for the same position and data this
// pass settles on the same branch as the body.
void IfElseFormatter::RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                   const RenderPosition& position) {
  IfFormatter* chosen = nullptr;
  if (Choose(context, position, chosen) && chosen) chosen->RenderHeader(text, header, context, position);
}

}  // namespace tabulo::web
