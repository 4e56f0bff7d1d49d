// Record number tags: the kind by the whole tag text, the number by the kind.
#include "number_formatter.h"

#include <string>

#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Zero has to stay the value for no match: the formatter's kind starts at 0, and a tag that
// matches no table entry falls through to the default case in Render and writes nothing.
enum NumberKind : int32_t {
  kNone = 0, kRangeStart, kRangeEnd, kRecordNumber, kSkip, kFoundCount, kRangeSize, kRecordCount, kRecordId,
  kMaximum, kError, kRepeatNumber, kPortalRowNumber, kModId,
};

struct NumberTag {
  const char* name;
  NumberKind kind;
};
constexpr NumberTag kNumberTags[] = {
    {"qvp-rangestart", kRangeStart},           {"qvp-rangeend", kRangeEnd},
    {"qvp-currentrecordnumber", kRecordNumber}, {"qvp-currentskip", kSkip},
    {"qvp-currentfoundcount", kFoundCount},    {"qvp-rangesize", kRangeSize},
    {"qvp-currentrecordcount", kRecordCount},  {"qvp-currentrecid", kRecordId},
    {"qvp-currentmodid", kModId},              {"qvp-currentmax", kMaximum},
    {"qvp-currenterror", kError},              {"qvp-currentrepeatnumber", kRepeatNumber},
    {"qvp-currentportalrownumber", kPortalRowNumber},
};

}  // namespace

// The kind is settled once here, so Render only switches on it and never compares tag text again
// for each record.
void NumberFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  CharBuffer tag(255, 0);
  ReadTagText(text, position, tag);
  for (const NumberTag& entry : kNumberTags)
    if (tag == entry.name) kind_ = entry.kind;
}

void NumberFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  const WebResultSet& result = context.result;
  const bool found = result.foundCount > 0;
  // Takes 64 bits so that counts and widened sums share one path; it returns nothing, which lets a
  // case write its number and leave in one statement.
  auto number = [&output](int64_t n) { output += std::to_string(n).c_str(); };
  switch (kind_) {
    case kRangeStart: return number(RangeStart(result));
    case kRangeEnd: return number(RangeEnd(result, context.request));
    case kRecordNumber: return number(CurrentRecordNumber(result, position));
    // The number of records before the current one: with 20 skipped and record index 3 it writes
    // 23. The cast widens before the addition.
    case kSkip: return number(int64_t(result.skip) + position.record);
    case kFoundCount: return number(result.foundCount);
    case kRangeSize: return number(result.RecordCount());
    case kRecordCount: return number(result.totalCount);
    // The record ID is appended as it comes, without going through the number helper. With a found
    // count of 0 no record is asked for and -1 is written.
    case kRecordId:
      if (found)
        output += result.GetRecordId(position.record);
      else
        number(-1);
      return;
    case kMaximum: return number(context.request.maximum);
    case kError: return number(result.lastError);
    // Positions count from 0 and the page counts from 1, so repetition index 0 is written as 1;
    // portal rows below work the same way.
    case kRepeatNumber: return number(int64_t(position.repetition) + 1);
    case kPortalRowNumber: return number(int64_t(position.portalRow) + 1);
    case kModId: return number(found ? result.GetModId(position.record) : -1);
    default: return;
  }
}

}  // namespace tabulo::web
