// The raw reply: a request's result as one token stream that programs read
// (the ODBC driver through the data access plug-ins), fixed to the byte.
// Items are separated by VT (11), the values of one field's repetitions or
// related rows by FF (12), and BEL (7) stands for an empty value; the three
// never occur inside an item (each is written as a blank). The stream is:
//   status [VT field count, names, repeating letters ("t" and the
//   repetitions shown, or "f"), may-be-empty letters, type letters, control
//   style letters, per field its value list (count, items), the record
//   count and IDs, one value item per record and field, found count, total
//   count, an empty last item]
// where everything after the status is left out when the status is not 0
// and everything after the field count when there are no fields. The whole
// reply buffer is then translated to the Windows character set.
//
// NormaliseValue rewrites a number, date or time from a database's formats
// into the neutral ones (neutral_format.h) with the engine's conversions.
#pragma once
#include <cstdint>

#include "char_buffer.h"
#include "request_access.h"
#include "web_host.h"
#include "web_result_set.h"

namespace tabulo::web {

constexpr char kItemSeparator = 11;
constexpr char kRepetitionSeparator = 12;
constexpr char kEmptyValue = 7;

// Rewrites the length-prefixed value (room for 256 bytes) of the data type
// into the neutral format; false, with the value left alone, for a type
// other than number, date or time, or without a format record.
bool NormaliseValue(WebHost& host, unsigned char* value, int dataType, const TFileFormatRec* format);

// Appends the raw reply of the result to the reply and translates the whole
// reply to the Windows character set. `access` says which fields the client
// may see; the database name is the request's.
void WriteRawReply(WebHost& host, WebResultSet& result, int16_t status, const CharBuffer& database,
                   CharBuffer& reply, bool normalise, const RequestAccess& access);

// The name list of the database, layout and script name actions: "0", VT,
// then each name and a VT; a database name whose extension is "tq5" in any
// case loses it (`dropDatabaseExtension`). Translated to the Windows
// character set.
void WriteNameList(const TextList& names, bool dropDatabaseExtension, CharBuffer& out);

}  // namespace tabulo::web
