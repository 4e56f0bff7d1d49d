// The link and image tags: their parse and the URLs they write.
#include "link_formatters.h"

#include "request_item.h"
#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Turns link and image tags into "QVPro?" URLs that carry the current request over to the next
// page. AnchorFormatter::Parse settles the kind of link and which parts of the request it repeats;
// Render drops paging links that lead nowhere, and WriteUrl builds the query from the request, the
// result and those parts. Paging links wrap a parsed body in an anchor element, while the record
// and current links write just the URL. ImageFormatter notes its field while parsing and later
// writes a picture URL through WritePictureUrl.
constexpr int kTagCapacity = 255;
constexpr int kNameCapacity = 63;

bool IsLinkTag(const CharBuffer& name) {
  return name == "qvp-linkfirst" || name == "qvp-linkprevious" || name == "qvp-linknext" ||
         name == "qvp-linklast" || name == "qvp-linkrecid" || name == "qvp-link";
}

// Only the paging links have a closing tag, as the other two have no body. ParseBody accepts
// whichever of the four comes first, not just the one matching its opening tag.
bool ClosesPagingLink(const CharBuffer& name) {
  return name == "/qvp-linkfirst" || name == "/qvp-linkprevious" || name == "/qvp-linknext" ||
         name == "/qvp-linklast";
}

// The part of the tag text from..to without the blanks around it.
void TrimmedRange(const CharBuffer& tag, int from, int to, CharBuffer& out) {
  // The end, to, is exclusive while AppendRange takes an inclusive end, hence to - 1 below. A
  // range of blanks leaves out empty.
  out.Clear();
  while (from < to && tag.CharAt(from) == ' ') ++from;
  while (to > from && tag.CharAt(to - 1) == ' ') --to;
  if (to > from) out.AppendRange(tag, from, to - 1);
}

// Appends one parameter: "&" before every one but the first after "QVPro?".
class Parameters {
 public:
  explicit Parameters(CharBuffer& output) : output_(output) {}
  // Writes name unencoded, so it must be fixed query text, with its own "=" where one is needed.
  void Name(const char* name) {
    if (written_) output_ += "&";
    written_ = true;
    output_ += name;
  }
  // Adds no separator, so it can also continue a parameter whose name is already written. The
  // value is encoded in a copy, as URLEncode works in place.
  void Encoded(const CharBuffer& value) {
    CharBuffer encoded(0, 256);
    encoded = value;
    encoded.URLEncode();
    output_ += encoded;
  }
  void Pair(const char* name, const CharBuffer& value) {
    Name(name);
    Encoded(value);
  }
  void Number(const char* name, int32_t value) {
    Name(name);
    output_.AppendNumber(value);
  }
  CharBuffer& Output() { return output_; }

 private:
  CharBuffer& output_;
  // Tracks the first parameter of one URL, so a URL needs a single Parameters object from start to
  // end. Text sent straight to the output must bring its own "&".
  bool written_ = false;
};

}  // namespace

const char* UrlOperatorName(uint32_t code) {
  switch (code) {
    // Null makes WriteUrl leave out "-op=" for this operator, whereas an unlisted code is written
    // out as "bw".
    case kOpBeginsWith: return nullptr;
    case kOpEquals: return "eq";
    case kOpContains: return "cn";
    case kOpEndsWith: return "ew";
    case kOpGreater: return "gt";
    case kOpGreaterOrEqual: return "gte";
    case kOpLess: return "lt";
    case kOpLessOrEqual: return "lte";
    case kOpNotEqual: return "neq";
    default: return "bw";
  }
}

void AnchorFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer tag(kTagCapacity, 0);
  ReadTagText(text, position, tag);
  // These comparisons take the whole tag text, so a paging tag with arguments does not match. The
  // record and current links are compared below by the part before the colon.
  if (tag == "qvp-linkfirst") kind_ = kFirst;
  else if (tag == "qvp-linkprevious") kind_ = kPrevious;
  else if (tag == "qvp-linknext") kind_ = kNext;
  else if (tag == "qvp-linklast") kind_ = kLast;
  const int colon = tag.FindCharNoCase(':', 0, 0);
  if (kind_ == kNone) {
    CharBuffer name(kNameCapacity, 0);
    TrimmedRange(tag, 0, colon < 0 ? tag.Length() : colon, name);
    if (name == "qvp-linkrecid") kind_ = kRecord;
    else if (name == "qvp-link") kind_ = kCurrent;
  }
  // Relies on the four paging kinds being consecutive in the enumeration, from kFirst to kLast.
  if (kind_ >= kFirst && kind_ <= kLast) return ParseBody(text, position, result);
  if (kind_ == kRecord && colon >= 0) return ParseRecordArguments(tag, colon + 1, result);
  if (kind_ == kCurrent && colon >= 0) {
    static constexpr struct {
      char letter;
      uint16_t part;
    } kLetters[] = {{'d', kDatabase}, {'r', kFormats}, {'l', kLayout},   {'s', kSort},  {'f', kFind},
                    {'m', kPageSize}, {'k', kPosition}, {'t', kTokens}, {'a', kAction}};
    // Each letter found after the colon removes a part: "qvp-link:dk" gives a URL without the
    // database and without the position. Order and repeats make no difference.
    for (const auto& letter : kLetters)
      if (tag.FindCharNoCase(letter.letter, colon + 1, 0) >= 0) parts_ = uint16_t(parts_ & ~letter.part);
  }
}

void AnchorFormatter::ParseBody(const CharBuffer& text, int& position, WebResultSet& result) {
  CharBuffer name(kNameCapacity, 0);
  for (;;) {
    if (ParseUntilTag(text, position, name, result, false)) {
      // Even a nested link that is removed next has to be parsed, because that moves position past
      // it.
      Last()->Parse(text, position, result);
      // Links do not nest: a link inside the body goes with its own body.
      if (IsLinkTag(name)) RemoveLast();
      continue;
    }
    // Without a closing tag the body runs to the end of the text.
    if (position >= text.Length()) return;
    if (ClosesPagingLink(name)) {
      CharBuffer closing(kNameCapacity, 0);
      // Read only to move position past the closing tag; its text is not used.
      ReadTagText(text, position, closing);
      return;
    }
    ExtendLiteral(position);
  }
}

// Reads "name=value" pairs separated by commas. For "qvp-linkrecid:layout=List,format=a.htm" it
// starts at 14, finds "=" at 20 and the comma at 25, stores "List", and goes on from 26. Unknown
// names are skipped, and a repeated name replaces the earlier value.
void AnchorFormatter::ParseRecordArguments(const CharBuffer& tag, int from, WebResultSet& result) {
  while (from < tag.Length()) {
    int end = tag.FindCharNoCase(',', from, 0);
    if (end < 0) end = tag.Length();
    const int equals = tag.FindCharNoCase('=', from, end - from);
    CharBuffer name(kNameCapacity, 0);
    TrimmedRange(tag, from, equals < 0 ? end : equals, name);
    CharBuffer* target = name == "layout" ? &layout_ : name == "format" ? &format_
                         : name == "fmtfield" ? &formatField_ : nullptr;
    if (target && equals >= 0) {
      TrimmedRange(tag, equals + 1, end, *target);
      // Variables in the value are replaced only in WriteUrl, so the fields they refer to are
      // noted now, while parsing.
      NoteFieldReferences(result, *target);
    }
    from = end + 1;
  }
}

void AnchorFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                             const RenderPosition& position) {
  const int32_t skip = context.result.skip, maximum = context.request.maximum;
  const int32_t found = context.result.foundCount;
  if ((kind_ == kFirst || kind_ == kPrevious) && skip <= 0) return;
  // With skip 20 and maximum 10, 30 found records give no next link and 31 do. The sum is taken in
  // 64 bits so that a large maximum can't overflow it.
  if ((kind_ == kNext || kind_ == kLast) && int64_t(skip) + maximum >= found) return;
  // The record and current links write a bare URL, which the page can place in an attribute of its
  // own.
  const bool anchor = kind_ != kRecord && kind_ != kCurrent;
  if (anchor) output += "<a href=\"";
  WriteUrl(output, context, position);
  if (!anchor) return;
  output += "\">";
  RenderChildren(text, output, context, position);
  output += "</a>";
}

void AnchorFormatter::WriteUrl(CharBuffer& output, RenderContext& context, const RenderPosition& position) {
  const WebRequestParms& request = context.request;
  const WebResultSet& result = context.result;
  CharBuffer format(255, 0), formatField(63, 0), layout(63, 0);
  if (kind_ == kRecord) {
    // Substitution works on local copies, so the parsed arguments keep their variables for the
    // next record.
    format = format_;
    formatField = formatField_;
    layout = layout_;
    SubstituteVariables(context, format, position, nullptr);
    SubstituteVariables(context, formatField, position, nullptr);
    SubstituteVariables(context, layout, position, nullptr);
  } else {
    format = request.formatFileName;
    formatField = request.formatFieldName;
    layout = request.layoutName;
  }
  output += "QVPro?";
  Parameters url(output);
  if (parts_ & kDatabase) url.Pair("-db=", request.databaseName);
  if (parts_ & kFormats) {
    if (!format.IsEmpty()) url.Pair("-format=", format);
    if (!formatField.IsEmpty()) url.Pair("-fmtfield=", formatField);
  }
  if ((parts_ & kLayout) && !layout.IsEmpty()) url.Pair("-lay=", layout);
  if (parts_ & kSort) {
    for (const RequestItem& item : request.sortItems) {
      if (item.Name().IsEmpty()) continue;
      url.Pair("-sortfield=", item.Name());
      // Code 0 means no stated order, so the field goes out alone.
      if (item.Code() == 0) continue;
      output += "&-sortorder=";
      if (item.Code() == 1) {
        output += "descend";
      } else if (item.Code() == 2) {
        output += "custom";
        if (!item.Value().IsEmpty()) {
          // This "=" belongs to the value of -sortorder, so it is written already encoded.
          output += "%3D";
          url.Encoded(item.Value());
        }
      } else {
        output += "ascend";
      }
    }
  }
  // For new and edit actions the request's items are not repeated as find criteria.
  if ((parts_ & kFind) && request.action != kActionNew && request.action != kActionEdit) {
    for (const RequestItem& item : request.findItems) {
      if (item.Value().IsEmpty()) continue;
      // The operator has to stand directly before the field it applies to.
      if (const char* op = UrlOperatorName(item.Code())) {
        url.Name("-op=");
        output += op;
      }
      // The field name is itself the parameter name, so it goes in as the encoded part of a pair
      // with an empty name.
      url.Pair("", item.Name());
      output += "=";
      url.Encoded(item.Value());
    }
    if (request.logicalOperator == kLogicalOr) url.Name("-lop=or");
  }
  if ((parts_ & kPageSize) && request.maximum != kDefaultMaximum) url.Number("-max=", request.maximum);
  if (parts_ & kPosition) {
    if (kind_ == kRecord) {
      url.Pair("-recid=", result.GetRecordId(position.record));
    } else {
      // With 95 found, maximum 10 and skip 20, previous gives 10, next 30 and last 85; the current
      // link on record 3 gives 23. Previous stops at 0, and a position of 0 is left out of the
      // URL. The last page counts back from the end, so it may overlap the page before it.
      int64_t to = 0;
      if (kind_ == kPrevious) to = std::max<int64_t>(int64_t(result.skip) - request.maximum, 0);
      else if (kind_ == kNext) to = int64_t(result.skip) + request.maximum;
      else if (kind_ == kLast) to = int64_t(result.foundCount) - request.maximum;
      else if (kind_ != kFirst) to = int64_t(result.skip) + position.record;
      if (to != 0) url.Number("-skip=", int32_t(to));
    }
  }
  if (parts_ & kTokens) {
    for (int n = 0; n < kTokenCount; ++n) {
      const CharBuffer& token = request.GetToken(n);
      // Empty tokens are left out, while the others keep their own numbers.
      if (token.IsEmpty()) continue;
      url.Name("-token.");
      output.AppendNumber(n);
      output += "=";
      url.Encoded(token);
    }
  }
  // The action closes the query; anything other than find-all is repeated as a plain find.
  if (parts_ & kAction) url.Name(request.action == kActionFindAll ? "-findall=" : "-find=");
}

void ImageFormatter::Parse(const CharBuffer& text, int& position, WebResultSet& result) {
  const int colon = text.FindCharNoCase(':', position, 0);
  // Starting at the colon keeps the tag name out of argument, whose first item before a comma is
  // the field.
  if (colon >= 0) position = colon;
  CharBuffer argument(kNameCapacity, 0);
  ReadTagText(text, position, argument);
  int at = 0;
  argument.NextToken(at, fieldName_, ',');
  NoteFieldName(result.notedFieldNames, fieldName_);
}

// Database "Shop", record 12, field "Photo" and row 1 give
// "QVPro?-db=Shop&-recid=12&Photo.1=&-img". Rows count from 1 here. Without a record id or a
// field, the URL carries "key=null" instead.
void WritePictureUrl(const CharBuffer& database, const CharBuffer& recordId, const CharBuffer& field, int row,
                     CharBuffer& output) {
  CharBuffer encoded(0, 256);
  encoded = database;
  encoded.URLEncode();
  output += "QVPro?-db=";
  output += encoded;
  if (recordId.IsEmpty() || field.IsEmpty()) {
    output += "&key=null&-img";
    return;
  }
  output += "&-recid=";
  output += recordId;
  output += "&";
  encoded = field;
  encoded.URLEncode();
  output += encoded;
  output += ".";
  output.AppendNumber(row);
  // A name without "=" may only end a request.
  output += "=&-img";
}

void ImageFormatter::Render(const CharBuffer&, CharBuffer& output, RenderContext& context,
                            const RenderPosition& position) {
  TextList values;
  // The order matters: values is filled by the second condition, and the index is checked against
  // its size before the element is read. When a condition fails, a URL is still written, but
  // without the record's id.
  const bool shown = context.services.CanViewField(context.request.databaseName, fieldName_) &&
                     context.result.GetFieldValues(position.record, fieldName_, values) == 0 &&
                     position.portalRow >= 0 && size_t(position.portalRow) < values.size() &&
                     !values[size_t(position.portalRow)].IsEmpty();
  static const CharBuffer kNone("", 0);
  // portalRow counts from 0 and the URL's row from 1.
  WritePictureUrl(context.request.databaseName, shown ? context.result.GetRecordId(position.record) : kNone,
                  fieldName_, position.portalRow + 1, output);
}

}  // namespace tabulo::web
