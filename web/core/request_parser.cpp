// The vocabulary of the request language and what each word does to the
// request record. Unknown names and keyword values are ignored and numbers
// out of range are mapped, so a request never fails for them; the first
// matching word of the table acts.
#include "request_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tabulo::web {
namespace {

// CharBuffers built with this capacity and a growth step of 0 have a fixed size, so a base or
// suffix longer than 63 characters is cut, not refused.
constexpr int kNameCapacity = 63;

// "-skip" and "-max": "all", or a number of at most 10 characters; a
// negative, empty or longer value gives -1, which the page loading refuses.
int32_t PagingNumber(const CharBuffer& value) {
  if (value == "all") return kAllRecords;
  // Ten characters hold at most 9999999999, which fits a long long, so strtoll cannot overflow
  // before the range checks below.
  if (value.Length() < 1 || value.Length() > 10) return -1;
  // Parsing stops at the first character that is not part of a number: "12abc" gives 12, and a
  // text without leading digits gives 0.
  long long number = std::strtoll(value.CStr(), nullptr, 10);
  if (number < 0) return -1;
  // The cap comes before the cast because ten digits can exceed 32 bits; 9999999999 therefore ends
  // up the same as "all".
  if (number > kAllRecords) number = kAllRecords;
  return int32_t(number);
}

// Expects a value that is already lower-cased, because the comparison with the table is exact.
// Both spellings of a row give the same code, so "greater than" and "gt" are both kOpGreater.
uint32_t SearchOperator(const CharBuffer& value) {
  struct Word {
    const char* full;
    const char* shortForm;
    uint32_t code;
  };
  static const Word kWords[] = {
      {"equals", "eq", kOpEquals},
      {"contains", "cn", kOpContains},
      {"ends with", "ew", kOpEndsWith},
      {"greater than", "gt", kOpGreater},
      {"greater than or equals", "gte", kOpGreaterOrEqual},
      {"less than", "lt", kOpLess},
      {"less than or equals", "lte", kOpLessOrEqual},
      {"not equals", "neq", kOpNotEqual},
  };
  for (const Word& word : kWords)
    if (value == word.full || value == word.shortForm) return word.code;
  // Everything outside the table, an empty value included, means "begins with", which is also the
  // operator of a pair that had no "-op" before it.
  return kOpBeginsWith;
}

// Changes the sort item added last, so "-sortorder" has to come after the "-sortfield" it belongs
// to. Repeating it for the same field overwrites the earlier order.
void SetSortOrder(WebRequestParms& request, const CharBuffer& value) {
  if (request.sortItems.empty()) return;
  if (value.IsEmpty() || value == "ascending" || value == "ascend") {
    request.SetLastSortOrder(kSortAscending);
  } else if (value == "descending" || value == "descend") {
    request.SetLastSortOrder(kSortDescending);
  } else if (std::strncmp(value.CStr(), "custom", 6) == 0) {
    // The order is set even when no '=' follows; in that case no value list name is stored by this
    // call.
    request.SetLastSortOrder(kSortByValueList);
    const int equals = value.FindCharNoCase('=', 0, 0);
    if (equals >= 0) {
      // For "custom=sizes" the '=' is at 6, so reading starts at 7 and gives "sizes"; a ']' would
      // end the name. The value was lower-cased by the caller, and so is the list name.
      int pos = equals + 1;
      CharBuffer name(0, 64);
      value.NextToken(pos, name, ']');
      request.SetLastSortValueList(name);
    }
  } else {
    request.SetLastSortOrder(kSortAscending);
  }
}

// "-db": the open database that bears the name, with or without ".tq5".
void SetDatabaseName(WebRequestParms& request, const CharBuffer& value, WebHost* host) {
  // Stored before any lookup, so the name stays as given when there is no host or when neither
  // spelling matches an open database.
  request.databaseName = value;
  if (!host) return;
  // Room for a length byte and 255 characters, the longest text GetPString writes.
  unsigned char name[256];
  value.GetPString(name);
  // The name as given wins over the one with the extension. With only "orders.tq5" open, "orders"
  // fails here, is found by the second lookup and is stored as "orders.tq5".
  if (host->FindOpenDocumentByName(name)) return;
  CharBuffer withExtension(0, 64);
  withExtension = value;
  withExtension.Append(".tq5");
  withExtension.GetPString(name);
  if (host->FindOpenDocumentByName(name)) request.databaseName = withExtension;
}

// Tries the action words, then the text fields, then the lists, then the single words, and stops
// at the first match. `value` is the lower-cased copy for comparing keywords, while `item` still
// holds the letters as sent, for texts whose case matters.
void ApplyParameter(const CharBuffer& base, const CharBuffer& suffix, const RequestItem& item,
                    const CharBuffer& value, uint32_t& pendingOperator, WebRequestParms& request,
                    WebResultSet& result, WebHost* host) {
  const CharBuffer& sent = item.Value();
  struct Action {
    const char* word;
    int32_t action;
  };
  static const Action kActions[] = {
      {"find", kActionFind},         {"new", kActionNew},
      {"findall", kActionFindAll},   {"dup", kActionDuplicate},
      {"edit", kActionEdit},         {"delete", kActionDelete},
      {"view", kActionView},         {"img", kActionImage},
      {"dbnames", kActionDatabaseNames}, {"layoutnames", kActionLayoutNames},
      {"scriptnames", kActionScriptNames}, {"productinfo", kActionProductInfo},
      {"dbopen", kActionOpenDatabase}, {"dbclose", kActionCloseDatabase},
  };
  for (const Action& action : kActions) {
    if (base == action.word) {
      // A later action word replaces an earlier one: "-find" followed by "-delete" leaves the
      // delete action.
      request.action = action.action;
      return;
    }
  }
  // Layout and format names keep their letters as sent: pages and XML show
  // them back, embedded files are named in capitals and a Web folder on a
  // case-sensitive disk holds mixed-case names. Matching them ignores case.
  struct Text {
    const char* word;
    // A pointer to member lets one table row name the field of the request record it fills, so a
    // new plain text parameter needs only a new row.
    CharBuffer WebRequestParms::*field;
    bool asSent = false;
  };
  static const Text kTexts[] = {
      {"lay", &WebRequestParms::layoutName, true},
      {"format", &WebRequestParms::formatFileName, true},
      {"password", &WebRequestParms::databasePassword},
      {"fmtfield", &WebRequestParms::formatFieldName},
      {"mailfmtfield", &WebRequestParms::mailFormatFieldName},
      {"errorfmtfield", &WebRequestParms::errorFormatFieldName},
      {"mailhost", &WebRequestParms::mailHost},
      {"mailformat", &WebRequestParms::mailFormatFileName},
      {"error", &WebRequestParms::errorFormatFileName},
  };
  for (const Text& text : kTexts) {
    if (base == text.word) {
      request.*text.field = text.asSent ? sent : value;
      return;
    }
  }
  struct SentList {
    const char* word;
    TextList WebRequestParms::*list;
  };
  static const SentList kSentLists[] = {
      {"mailto", &WebRequestParms::recipients},
      {"mailcc", &WebRequestParms::copyRecipients},
      {"mailbcc", &WebRequestParms::blindCopyRecipients},
      {"errnum", &WebRequestParms::errorNumbers},
  };
  // Unlike the text fields above, these words add up: each "-mailto" pair appends one more entry
  // and none replaces another.
  for (const SentList& list : kSentLists) {
    if (base == list.word) {
      (request.*list.list).push_back(ListText(sent));
      return;
    }
  }
  if (base == "db") {
    SetDatabaseName(request, value, host);
  } else if (base == "skip") {
    request.skip = PagingNumber(value);
  } else if (base == "max") {
    request.maximum = PagingNumber(value);
  } else if (base == "sortfield") {
    // The item's name carries the field and its code the order. It starts ascending, and a
    // following "-sortorder" or "-sortlang" changes this item because it is then the last one.
    RequestItem sortItem(kNameCapacity, 0);
    sortItem.SetName(sent);
    sortItem.SetValue("");
    sortItem.SetCode(kSortAscending);
    request.sortItems.push_back(sortItem);
  } else if (base == "recid") {
    request.recordId = value;
    // The value arrives lower-cased, so this gives record ids one upper-case form however they
    // were sent.
    request.recordId.ToUpper();
  } else if (base == "modid") {
    // Where long has 64 bits the number can exceed int32_t, so it is clamped before the cast:
    // 3000000000 becomes 2147483647.
    request.modificationCount = int32_t(std::clamp<long>(std::strtol(value.CStr(), nullptr, 10), INT32_MIN, INT32_MAX));
    // Tells a count of 0 that was sent from no count at all.
    request.modificationCountGiven = 1;
  } else if (base == "findany") {
    // Lower-case on purpose of comparison: "-recid" upper-cases its value, so a record id sent as
    // "findany" becomes "FINDANY" and stays distinct from this marker.
    request.recordId = "findany";
    request.action = kActionFind;
  } else if (base == "lop") {
    // An empty value counts as "and"; a word other than "and" or "or" leaves the operator as it
    // was.
    if (value.IsEmpty() || value == "and")
      request.logicalOperator = kLogicalAnd;
    else if (value == "or")
      request.logicalOperator = kLogicalOr;
  } else if (base == "sortorder") {
    SetSortOrder(request, value);
  } else if (base == "sortlang") {
    const int language = std::atoi(value.CStr());
    // atoi gives 0 for a text that is no number, so such a value falls outside the range and
    // leaves the sort language alone.
    if (language >= 1 && language <= 127) request.SetLastSortLanguage(language);
  } else if (base == "mailfrom") {
    request.mailSender = sent;
  } else if (base == "mailsub") {
    request.mailSubject = sent;
  } else if (base == "stylehref") {
    request.SetStyleHref(value);
  } else if (base == "styletype") {
    request.SetStyleType(value);
  } else if (base == "xmlfragment") {
    request.SetXMLFragment(value);
  } else if (base == "contenttype") {
    request.SetContentType(value);
  } else if (base == "script") {
    if (value.IsEmpty()) return;
    // The suffix picks the moment: "-script.prefind" runs before the find and "-script.presort"
    // before the sort. A missing or unknown suffix puts the script after the action. Repeated
    // words append, so the order sent is kept.
    TextList& scripts = suffix == "prefind"  ? request.scriptsBeforeFind
                        : suffix == "presort" ? request.scriptsBeforeSort
                                              : request.scriptsAfterAction;
    scripts.push_back(ListText(value));
  } else if (base == "token") {
    // "-token.3" sets token 3 and "-token" sets token 0. A suffix that is no number also gives 0,
    // and the range check keeps other numbers from being used as an index.
    const int n = suffix.IsEmpty() ? 0 : std::atoi(suffix.CStr());
    if (n >= 0 && n < kTokenCount) request.SetToken(n, sent);
  } else if (base == "op") {
    // Nothing is searched yet: the operator waits in the caller's variable for the next field
    // pair, so "-op=gt" must come directly before the field it is meant for, parameters in between
    // aside.
    pendingOperator = SearchOperator(value);
  } else if (base == "normal") {
    // Only "false" switches this off; an empty or unknown value switches it on.
    request.normalise = value == "false" ? 0 : 1;
  } else if (base == "field") {
    NoteFieldName(result.notedFieldNames, value);
  }
}

// Works by exclusion, so a word newly added to ApplyParameter is open to inline actions unless it
// is listed here too.
bool IsInlineWord(const CharBuffer& base) {
  static const char* const kPageOnly[] = {"password",   "modid",     "fmtfield",    "mailfmtfield", "errorfmtfield",
                                          "sortlang",   "stylehref", "styletype",   "xmlfragment",  "contenttype",
                                          "productinfo", "dbopen",   "dbclose"};
  for (const char* word : kPageOnly)
    if (base == word) return false;
  return true;
}

// The data access plug-ins answer the driver only: their replies are raw,
// never pages or mail, and they open or close nothing.
bool IsDataAccessWord(const CharBuffer& base) {
  static const char* const kWebOnly[] = {"dbopen",    "dbclose",  "password",  "fmtfield",    "mailfmtfield",
                                         "errorfmtfield", "mailhost", "mailformat", "mailto",  "mailcc",
                                         "mailbcc",   "mailfrom", "mailsub",   "stylehref",   "styletype",
                                         "xmlfragment", "contenttype", "token", "error",       "errnum"};
  // The base is compared without its '-' and suffix, so "-token.3" is refused through "token".
  for (const char* word : kWebOnly)
    if (base == word) return false;
  return true;
}

}  // namespace

void ApplyRequestPair(RequestItem& item, uint32_t& pendingOperator, WebRequestParms& request, WebResultSet& result,
                      WebHost* host, RequestWords words) {
  CharBuffer name(0, 64);
  name = item.Name();
  // Only the copies are lower-cased. The item itself keeps the letters as sent, which the field
  // pairs and ApplyParameter's as-sent texts rely on.
  name.ToLower();
  CharBuffer value(0, 256);
  value = item.Value();
  value.ToLower();
  // A pair with an empty name is kept as a field pair as well. This branch comes before the word
  // filters, so `words` never restricts field values.
  if (name.IsEmpty() || name.CharAt(0) != '-') {
    item.SetCode(pendingOperator);
    request.findItems.push_back(item);
    // An operator serves one field pair: after "-op=eq", "a=1" is compared with equals and a
    // following "b=2" with begins with.
    pendingOperator = kOpBeginsWith;
    return;
  }
  CharBuffer base(kNameCapacity, 0);
  CharBuffer suffix(kNameCapacity, 0);
  // Starts behind the '-'.
  int pos = 1;
  if (name.FindCharNoCase('.', 0, 0) >= 0) {
    name.NextToken(pos, base, '.');
    // NextToken stops on the separator, so it has to be stepped over. In "-script.prefind" the
    // base ends with the position at 7, the '.', and the suffix is read from 8.
    ++pos;
    name.NextToken(pos, suffix, '.');
  } else {
    name.NextToken(pos, base, 0);
  }
  // A refused word is dropped without an error, and the pairs after it are still applied.
  if (words == RequestWords::kInline && !IsInlineWord(base)) return;
  if (words == RequestWords::kDataAccess && !IsDataAccessWord(base)) return;
  ApplyParameter(base, suffix, item, value, pendingOperator, request, result, host);
}

bool ParseRequest(URLArgs& pairs, WebRequestParms& request, WebResultSet& result, WebHost* host,
                  RequestWords words) {
  // Lives outside the loop because an operator set by one pair is used by a later one.
  uint32_t pendingOperator = kOpBeginsWith;
  for (;;) {
    RequestItem item(kNameCapacity, 0);
    const int16_t read = pairs.NextItem(item);
    // The pairs read before the bad one have already been applied, so on false the request record
    // is partly filled.
    if (read == kBadlyFormatted) return false;
    if (read == kNoItemLeft) return true;
    ApplyRequestPair(item, pendingOperator, request, result, host, words);
  }
}

}  // namespace tabulo::web
