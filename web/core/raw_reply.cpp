// The raw reply's writer and the neutral rewriting of values. Values are
// written in the host's Macintosh characters and the finished reply is
// translated once at the end, so that every byte of it (the HTTP header is
// plain ASCII) goes through the same table.
#include "raw_reply.h"

#include <cstring>

#include "neutral_format.h"
#include "value_text.h"
#include "web_plugin_seams.h"

namespace tabulo::web {
namespace {

// Indexed by the field type and the control style numbers, so the order of the letters must follow
// those numbers.
const char kTypeLetters[] = {'i', 'c', 'n', 'd', 't', 'x'};
const char kStyleLetters[] = {'e', 'p', 'm', 'c', 'r', 't', 'l'};

const TFileFormatRec& NeutralFormat() {
  static const TFileFormatRec neutral = InitNeutralFormat();
  return neutral;
}

// The separator goes in front of an item, so the status that opens the reply has none.
void AppendItem(CharBuffer& reply, const CharBuffer& text) {
  reply += kItemSeparator;
  reply += text.CStr();
}

void AppendNumberItem(CharBuffer& reply, long number) {
  reply += kItemSeparator;
  reply.AppendNumber(int(number));
}

// A value as an item's text: BEL for empty, the three separators as blanks.
void AppendValue(CharBuffer& reply, const CharBuffer& value) {
  if (value.IsEmpty()) {
    reply += kEmptyValue;
    return;
  }
  CharBuffer cleaned(0, 64);
  cleaned = value;
  // The empty mark is among them so that a BEL inside a value cannot be read as an empty value.
  const char separators[] = {kItemSeparator, kRepetitionSeparator, kEmptyValue, 0};
  cleaned.ReplaceChars(separators, ' ');
  reply.AppendBytes(cleaned.CStr(), cleaned.Length());
}

void AppendNormalised(WebHost& host, CharBuffer& reply, const CharBuffer& value, int dataType,
                      const TFileFormatRec* format) {
  unsigned char text[256];
  // A length byte counts to 255 at most, so a longer value is cut before it is rewritten. When it
  // is not rewritten, the fallback below writes the original in full.
  const int length = value.Length() < 255 ? value.Length() : 255;
  text[0] = uint8_t(length);
  std::memcpy(text + 1, value.CStr(), size_t(length));
  if (!NormaliseValue(host, text, dataType, format)) {
    AppendValue(reply, value);
    return;
  }
  AppendValue(reply, CharBuffer(text, 0));
}

void AppendFieldValues(WebHost& host, WebResultSet& result, int record, int field, const CharBuffer& database,
                       bool normalise, const TFileFormatRec* format, const RequestAccess& access,
                       CharBuffer& reply) {
  CharBuffer name(0, 64);
  TextList values;
  bool failed = result.GetFieldName(field, name) != 0;
  // A field the access does not let the client view is not a failure: its values stay unread, and
  // it is written just like an empty field.
  if (!failed && access.CanViewField(database, name)) failed = result.GetFieldValues(record, name, values) != 0;
  reply += kItemSeparator;
  if (failed) {
    reply += "ERROR";
    return;
  }
  if (values.empty()) {
    reply += kEmptyValue;
    return;
  }
  const int type = result.GetFieldType(field);
  const bool rewrite = normalise && (type == kTypeNumber || type == kTypeDate || type == kTypeTime);
  for (size_t n = 0; n < values.size(); ++n) {
    if (n > 0) reply += kRepetitionSeparator;
    if (rewrite)
      AppendNormalised(host, reply, values[n], type, format);
    else
      AppendValue(reply, values[n]);
  }
}

}  // namespace

// Reads the value by the database's own format and writes it back by the neutral one: "3,5" under
// a decimal comma becomes "3.5". The value is a length-prefixed string overwritten in place; on
// false it is untouched.
bool NormaliseValue(WebHost& host, unsigned char* value, int dataType, const TFileFormatRec* format) {
  if (!format) return false;
  const TFileFormatRec& neutral = NeutralFormat();
  switch (dataType) {
    case kTypeNumber: {
      NumRec number{};
      host.Intl_NumStrToNRec(value, &number, format);
      host.Intl_NRecToNumStr(&number, value, &neutral);
      return true;
    }
    case kTypeDate: {
      DateRec date{};
      host.Intl_DateStrToDRec(value, &date, format, 0);
      // Set on the parsed date, so that one typed with a two-digit year is written with four as
      // well.
      date.fourDigitYear = 1;
      host.Intl_DRecToDateStr(&date, value, &neutral);
      return true;
    }
    case kTypeTime: {
      TimeRec time{};
      host.Intl_TimeStrToTRec(value, &time, format);
      time.precision = kTimeSeconds;
      host.Intl_TRecToTimeStr(&time, value, &neutral);
      return true;
    }
    default:
      return false;
  }
}

// The items follow in a fixed order: status, field count, field names, repetition flags,
// empty-allowed flags, type letters, style letters, the value list of each field behind its count,
// record count, record IDs, the values record by record, found count and total count. Counts stand
// ahead of what they count, so a reader knows how many items to take; moving one shifts everything
// after it.
void WriteRawReply(WebHost& host, WebResultSet& result, int16_t status, const CharBuffer& database,
                   CharBuffer& reply, bool normalise, const RequestAccess& access) {
  const TFileFormatRec* format = nullptr;
  // A longer name does not fit a length-prefixed string. The format then stays null, as it does
  // when the database is not open, and NormaliseValue leaves the values as they are.
  if (database.Length() <= 255) {
    unsigned char name[256];
    database.GetPString(name);
    if (HostDocument* document = host.FindOpenDocumentByName(name)) format = host.GetDocFormatRecord(document);
  }
  reply.AppendNumber(status);
  if (status != 0) {
    // Translates the whole buffer, including what the caller put there before. Each way out
    // therefore calls it exactly once; a second pass would translate bytes already translated.
    reply.MacToAnsi();
    return;
  }
  const int fields = result.FieldCount();
  AppendNumberItem(reply, fields);
  if (fields == 0) {
    reply.MacToAnsi();
    return;
  }
  for (int n = 0; n < fields; ++n) {
    CharBuffer name(0, 64);
    if (result.GetFieldName(n, name) != 0) name = "ERROR";
    AppendItem(reply, name);
  }
  reply += kItemSeparator;
  for (int n = 0; n < fields; ++n) {
    // The flags of the fields share one item: a field showing three repetitions followed by a
    // plain one gives "t3f".
    if (result.IsRepeatingField(n)) {
      reply += 't';
      reply.AppendNumber(result.GetRepetitionsShown(n));
    } else {
      reply += 'f';
    }
  }
  reply += kItemSeparator;
  for (int n = 0; n < fields; ++n) reply += result.IsEmptyAllowed(n) ? 't' : 'f';
  reply += kItemSeparator;
  for (int n = 0; n < fields; ++n) {
    const int type = result.GetFieldType(n);
    // The bounds keep an unknown type from reading outside the table; such a field adds no letter.
    if (type >= 0 && type < int(sizeof kTypeLetters)) reply += kTypeLetters[type];
  }
  reply += kItemSeparator;
  for (int n = 0; n < fields; ++n) {
    const int style = result.GetControlStyle(n);
    if (style >= 0 && style < int(sizeof kStyleLetters)) reply += kStyleLetters[style];
  }
  for (int n = 0; n < fields; ++n) {
    const int items = result.CountValueListItemsAt(n);
    // A negative count is written as 0, and the loop below then adds no items, so count and items
    // agree.
    AppendNumberItem(reply, items > 0 ? items : 0);
    for (int item = 0; item < items; ++item) {
      CharBuffer text(0, 64);
      if (result.GetValueListItemAt(n, item, text) != 0) text = "ERROR";
      AppendItem(reply, text);
    }
  }
  const int records = result.RecordCount();
  AppendNumberItem(reply, records);
  for (int record = 0; record < records; ++record) AppendItem(reply, result.GetRecordId(record));
  for (int record = 0; record < records; ++record) {
    for (int n = 0; n < fields; ++n)
      AppendFieldValues(host, result, record, n, database, normalise, format, access, reply);
    // record counts from 0, so this runs after the 10th, 20th and 30th record and so on.
    if ((record + 1) % 10 == 0) CheckClientConnected();
  }
  AppendNumberItem(reply, result.foundCount);
  AppendNumberItem(reply, result.totalCount);
  reply += kItemSeparator;
  reply.MacToAnsi();
}

// Opens with a status of 0 like a raw reply, but ends names with the separator instead of starting
// them with it.
void WriteNameList(const TextList& names, bool dropDatabaseExtension, CharBuffer& out) {
  out += '0';
  out += kItemSeparator;
  for (const CharBuffer& name : names) {
    CharBuffer shown(0, 64);
    shown = name;
    const int dot = shown.ReverseFindCharNoCase('.', shown.Length() - 1);
    // Only an extension at the very end is dropped, in upper or lower case: "Books.tq5" has its
    // last dot at 5 and 9 - 5 = 4, so "Books" is left, while "a.tq5.bak" stays whole.
    if (dropDatabaseExtension && dot >= 0 && shown.Length() - dot == 4 &&
        shown.FindNoCase(".tq5", dot, 4) == dot)
      shown.SetLength(shown.Length() - 4);
    out += shown.CStr();
    out += kItemSeparator;
  }
  out.MacToAnsi();
}

}  // namespace tabulo::web
