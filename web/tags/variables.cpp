// The 41 variables, in the order they are matched.
#include "variables.h"

#include <cstring>
#include <string>

namespace tabulo::web {
namespace {

// The growth step handed to the output buffer in SubstituteVariables, whose starting size is the
// text's own length.
constexpr int kGroupGrowStep = 255;

// What may stand before a name and is skipped there; "<" counts only in front, since the end of a
// name is trimmed of blanks and tabs alone.
bool IsLead(char c) { return c == ' ' || c == '\t' || c == '<'; }

// The text after the group's first ":" up to its "}", trimmed.
CharBuffer ReferenceName(const CharBuffer& group) {
  // Only the first ":" separates the word from the name, so the "::" of a related field stays in
  // the name. In "{field: Name }" the colon is at 6 and the "}" at 13; trimming moves from to 8
  // and end to 12, which leaves "Name".
  CharBuffer name(0, 64);
  const int colon = group.FindCharNoCase(':', 0, 0);
  if (colon < 0) return name;
  int from = colon + 1;
  int end = group.Length() - 1;  // the "}"
  while (from < end && IsLead(group.CharAt(from))) ++from;
  while (end > from && (group.CharAt(end - 1) == ' ' || group.CharAt(end - 1) == '\t')) --end;
  // AppendRange takes the index of the last character, not one past it, hence end - 1. For
  // "{field:}" from and end meet and the name stays empty.
  if (end > from) name.AppendRange(group, from, end - 1);
  return name;
}

void AppendTruth(CharBuffer& output, bool truth) { output += truth ? "TRUE" : "FALSE"; }


// A sort item with an empty name does not count, so a request holding only such items is unsorted.
bool IsSorted(const WebRequestParms& request) {
  for (const RequestItem& item : request.sortItems)
    if (!item.Name().IsEmpty()) return true;
  return false;
}

void AppendFieldReference(RenderContext& context, const CharBuffer& group, CharBuffer& output,
                          const RenderPosition& position, const CharBuffer* valueListField) {
  // The group was lower-cased by ExpandVariable, so the name is looked up in lower case, the same
  // form NoteFieldReferences reports.
  const CharBuffer name = ReferenceName(group);
  if (!context.services.CanViewField(context.request.databaseName, name)) {
    output += group;
    return;
  }
  TextList values;
  if (context.result.GetFieldValues(position.record, name, values) != 0) {
    output += group;
    return;
  }
  const bool related = std::strstr(name.CStr(), "::") != nullptr;
  // Inside a value list position.repetition counts the list's items, as "{valuelistitem}" uses it,
  // so it cannot also pick a repetition of the field; the first value is taken instead. A related
  // field follows the portal row in either case. With portalRow 2, a related field of three values
  // writes the third, and one of two values writes nothing.
  const bool inValueList = valueListField && !valueListField->IsEmpty();
  const int index = related ? position.portalRow : inValueList ? 0 : position.repetition;
  // A reference past the field's values writes nothing.
  if (index >= 0 && size_t(index) < values.size()) AppendPageValue(context, output, values[size_t(index)]);
}

}  // namespace

// A code that matches none of the tests reads as "equals", so the result is never null.
const char* FindOperatorWords(uint32_t code) {
  if (code == kOpContains) return "contains";
  if (code == kOpBeginsWith) return "begins with";
  if (code == kOpEndsWith) return "ends with";
  if (code == kOpGreater) return "greater than";
  if (code == kOpGreaterOrEqual) return "greater than or equals";
  if (code == kOpLess) return "less than";
  if (code == kOpLessOrEqual) return "less than or equals";
  if (code == kOpNotEqual) return "not equals";
  return "equals";
}

// A line break inside a header value would end that header and start another, so the value is
// filtered byte by byte there. Tabs go too, while bytes from 128 up are kept. Page text takes the
// value whole.
void AppendPageValue(const RenderContext& context, CharBuffer& output, const CharBuffer& value) {
  if (!context.headerText) {
    output += value;
    return;
  }
  for (int i = 0; i < value.Length(); ++i) {
    const uint8_t c = value.ByteAt(i);
    if (c >= 32 && c != 127) output += char(c);
  }
}

// Takes the word with or without its closing brace and drops whatever follows a comma:
// "{currenttoken.3,x}" is cut to "{currenttoken.3", from which the number 3 is read. The brace has
// to go before the number is taken, because the number must be the last thing in the word.
int TokenIndexOf(const CharBuffer& word) {
  CharBuffer copy(0, 64);
  copy = word;
  if (copy.Length() > 0 && copy.CharAt(copy.Length() - 1) == '}') copy.SetLength(copy.Length() - 1);
  const int comma = copy.FindCharNoCase(',', 0, 0);
  if (comma >= 0) copy.SetLength(comma);
  return copy.TakeNumberSuffix();
}

namespace {

// The skip as the found set counts it. A record shown by its ID is a found set
// of one whose skip is its place in the file (links page on from there), so
// its numbers count from the start of that set of one, never past its size.
int32_t FoundSetSkip(const WebResultSet& result) { return result.skip < result.foundCount ? result.skip : 0; }

}  // namespace

// Counts from 1, with 0 kept for an empty found set. With skip 20, 45 found and position.record 4
// this is 25; with skip 20 and a found set of one, the first record is 1.
int32_t CurrentRecordNumber(const WebResultSet& result, const RenderPosition& position) {
  return result.foundCount == 0 ? 0 : FoundSetSkip(result) + position.record + 1;
}

int32_t RangeStart(const WebResultSet& result) { return result.foundCount == 0 ? 0 : FoundSetSkip(result) + 1; }

// The last number shown, cut to the found count: skip 40 and maximum 25 with 45 found gives 65, so
// 45. The sum is made in 64 bits because a large maximum could overflow 32.
int32_t RangeEnd(const WebResultSet& result, const WebRequestParms& request) {
  const int64_t end = int64_t(FoundSetSkip(result)) + request.maximum;
  return end < result.foundCount ? int32_t(end) : result.foundCount;
}

// A find for any record has no action code of its own; it is a plain find whose record ID is the
// word "findany".
const char* ActionWord(const WebRequestParms& request) {
  switch (request.action) {
    case kActionFind: return request.recordId == "findany" ? "findany" : "find";
    case kActionFindAll: return "findall";
    case kActionNew: return "new";
    case kActionEdit: return "edit";
    case kActionDelete: return "delete";
    case kActionView: return "view";
    case kActionDuplicate: return "dup";
    default: return "err";
  }
}

// Cuts by bytes, not by letters: with an abbreviated Monday of length 3, "Wednesday" becomes
// "Wed". A negative length, or a name that is already short enough, leaves the name whole.
std::string ShortDayName(PageServices& services, int weekday) {
  std::string name = services.DayName(weekday);
  const int cut = services.AbbreviatedMondayLength();
  if (cut >= 0 && name.size() > size_t(cut)) name.resize(size_t(cut));
  return name;
}

// Finds groups the way SubstituteVariables does, from a "{" to the next "}", and lower-cases them
// as ExpandVariable does, so the names noted here are those looked up when the page renders. A "{"
// without a "}" ends the search.
void NoteFieldReferences(WebResultSet& result, const CharBuffer& text) {
  for (int open = text.FindCharNoCase('{', 0, 0); open >= 0;) {
    const int close = text.FindCharNoCase('}', open, 0);
    if (close < 0) return;
    CharBuffer group(0, 64);
    group.AppendRange(text, open, close);
    group.ToLower();
    if (group.FindNoCase("field:", 0, 0) >= 0) NoteFieldName(result.notedFieldNames, ReferenceName(group));
    open = text.FindCharNoCase('{', close + 1, 0);
  }
}

// Builds the result in a second buffer, so a value that itself holds braces is not expanded again.
// In "Hi {currentskip}!" the group runs from 3 to 15; "Hi " is copied, the value appended, done
// becomes 16, and the tail copy adds the "!".
void SubstituteVariables(RenderContext& context, CharBuffer& text, const RenderPosition& position,
                         const CharBuffer* valueListField) {
  CharBuffer output(text.Length(), kGroupGrowStep);
  int done = 0;
  bool found = false;
  for (;;) {
    const int open = text.FindCharNoCase('{', done, 0);
    if (open < 0) break;
    const int close = text.FindCharNoCase('}', open, 0);
    // An unclosed "{" is ordinary text: it is left to the tail copy below, or to the untouched
    // original when no group came before it.
    if (close < 0) break;
    found = true;
    if (open > done) output.AppendRange(text, done, open - 1);
    CharBuffer group(0, 64);
    group.AppendRange(text, open, close);
    ExpandVariable(context, group, output, position, valueListField);
    done = close + 1;
  }
  // Without a group nothing was copied to output, so assigning it would wipe the text.
  if (!found) return;
  if (done < text.Length()) output.AppendRange(text, done, text.Length() - 1);
  text = output;
}

// Tests run from exact words to looser matches, and the first that fits returns; a new variable
// must stand before any looser test that would also accept it. The group is lower-cased in place,
// so the words compared here must be written in lower case.
void ExpandVariable(RenderContext& context, CharBuffer& group, CharBuffer& output, const RenderPosition& position,
                    const CharBuffer* valueListField) {
  group.ToLower();
  const WebRequestParms& request = context.request;
  WebResultSet& result = context.result;
  // Digits and a minus sign hold nothing the header filter would drop, so numbers go straight to
  // the output.
  auto number = [&output](int64_t n) { output += std::to_string(n).c_str(); };
  auto text = [&](const CharBuffer& value) { AppendPageValue(context, output, value); };
  if (group == "{currenterror}") return number(result.lastError);
  if (group == "{currentfoundcount}") return number(result.foundCount);
  if (group == "{currentmax}") return number(request.maximum);
  if (group == "{currentrecordcount}") return number(result.totalCount);
  if (group == "{currentrecordnumber}") return number(CurrentRecordNumber(result, position));
  // Uses the request's skip as it stands, not FoundSetSkip, and counts from 0: with skip 20 the
  // third record on the page gives 22.
  if (group == "{currentskip}") return number(int64_t(result.skip) + position.record);
  if (group == "{rangesize}") return number(result.RecordCount());
  if (group == "{rangestart}") return number(RangeStart(result));
  if (group == "{rangeend}") return number(RangeEnd(result, request));
  if (group == "{currentrepeatnumber}") return number(int64_t(position.repetition) + 1);
  if (group == "{currentportalrownumber}") return number(int64_t(position.portalRow) + 1);
  if (group == "{currentrecid}") return text(result.GetRecordId(position.record));
  // Written as a signed 16-bit number, so 40000 would appear as -25536.
  if (group == "{currentmodid}") return number(int16_t(result.GetModId(position.record)));
  if (group == "{clientusername}") return text(request.clientUserName);
  if (group == "{clientpassword}") return;  // never written into a page
  if (group == "{clienttype}") return text(request.clientType);
  if (group == "{currentaction}") {
    output += ActionWord(request);
    return;
  }
  if (group == "{currentdatabase}") return text(request.databaseName);
  if (group == "{currentformat}") return text(request.formatFileName);
  if (group == "{currentlayout}") return text(request.layoutName);
  if (group == "{currenttoken}") return text(request.GetToken(0));
  // The plain form has returned already; this takes the forms with a number, such as
  // "{currenttoken.2}". The match must be at 0, the start of the group.
  if (group.FindNoCase("{currenttoken", 0, 13) == 0) return text(request.GetToken(TokenIndexOf(group)));
  if (group == "{findfielditem}" || group == "{findopitem}" || group == "{findvalueitem}") {
    const RequestItem* item = request.GetFindItem(position.findItem);
    if (!item) return;
    if (group == "{findfielditem}") return text(item->Name());
    if (group == "{findvalueitem}") return text(item->Value());
    output += FindOperatorWords(item->Code());
    return;
  }
  if (group == "{sortfielditem}" || group == "{sortorderitem}") {
    const RequestItem* item = request.GetSortItem(position.sortItem);
    if (!item) return;
    if (group == "{sortfielditem}") return text(item->Name());
    // Codes other than 1 and 2 read as ascending. A custom order names its value when it has one,
    // as in "custom=Sizes".
    if (item->Code() == 1) {
      output += "descend";
    } else if (item->Code() == 2) {
      output += "custom";
      if (!item->Value().IsEmpty()) {
        output += "=";
        text(item->Value());
      }
    } else {
      output += "ascend";
    }
    return;
  }
  if (group == "{issorted}") return AppendTruth(output, IsSorted(request));
  if (group == "{cannew}")
    return AppendTruth(output, context.services.HasPrivilege(request.databaseName, kAccessKindCreate));
  if (group == "{canedit}")
    return AppendTruth(output, context.services.HasPrivilege(request.databaseName, kAccessKindEdit));
  if (group == "{candelete}")
    return AppendTruth(output, context.services.HasPrivilege(request.databaseName, kAccessKindDelete));
  if (group == "{cansort}") return AppendTruth(output, context.services.CanSort(request.databaseName));
  if (group == "{clientaddress}") return text(context.request.GetClientHostName());
  if (group == "{clientip}") return text(request.clientAddress);
  if (group == "{currentday}") {
    const LocalDateTime now = context.services.LocalTime();
    output += ShortDayName(context.services, now.weekday).c_str();
    return;
  }
  if (group == "{currentdate}") {
    const LocalDateTime now = context.services.LocalTime();
    output += (std::to_string(now.month) + "/" + std::to_string(now.day) + "/" + std::to_string(now.year)).c_str();
    return;
  }
  if (group == "{currenttime}") {
    const LocalDateTime now = context.services.LocalTime();
    output += (std::to_string(now.hour) + ":" + std::to_string(now.minute)).c_str();
    return;
  }
  // Outside a value list the group is written back with its capitals, spelled out because the
  // group itself is lower case by now. Inside one, an item the result cannot supply writes
  // nothing.
  if (group == "{valuelistitem}") {
    if (!valueListField || valueListField->IsEmpty()) {
      output += "{ValueListItem}";
      return;
    }
    CharBuffer item(0, 64);
    if (result.GetValueListItem(*valueListField, position.repetition, item) == 0) text(item);
    return;
  }
  // Tested before "field:", and both words are looked for anywhere in the group, so a group
  // holding both is read as a cookie.
  if (group.FindNoCase("cookie:", 0, 0) >= 0) {
    const CharBuffer* cookie = request.GetCookie(ReferenceName(group));
    return text(cookie ? *cookie : group);
  }
  if (group.FindNoCase("field:", 0, 0) >= 0)
    return AppendFieldReference(context, group, output, position, valueListField);
  output += group;
}

}  // namespace tabulo::web
