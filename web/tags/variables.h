// Variables in tag arguments: groups in braces ("{currentrecid}",
// "{field:Name}", "{cookie:Name}") replaced by their values while a page
// renders, and the "field:" references reported while it parses, so that
// the result fetches those fields. Values are appended as they are, with no
// encoding; a group that is not recognised, a denied field and a missing
// cookie come out as the lower-cased group itself. "{clientpassword}" writes
// nothing: a page never echoes the client's password.
#pragma once
#include "formatter.h"

namespace tabulo::web {

// Reports every "field:" name inside the text's groups to the result.
void NoteFieldReferences(WebResultSet& result, const CharBuffer& text);

// Replaces the text's groups in place; `valueListField` (may be null or
// empty) is the field whose value list encloses the caller.
void SubstituteVariables(RenderContext& context, CharBuffer& text, const RenderPosition& position,
                         const CharBuffer* valueListField);

// Appends one lower-cased group's value.
void ExpandVariable(RenderContext& context, CharBuffer& group, CharBuffer& output, const RenderPosition& position,
                    const CharBuffer* valueListField);

// Appends a value to page or header text: while header text renders, CR, LF
// and every other control character of the value are dropped.
void AppendPageValue(const RenderContext& context, CharBuffer& output, const CharBuffer& value);

// The request's token N of a "currenttoken" word: the number after a final
// "." or ":" (not "::"), else 0.
int TokenIndexOf(const CharBuffer& word);

// The page numbers every record-number variable and condition reads.
int32_t CurrentRecordNumber(const WebResultSet& result, const RenderPosition& position);
int32_t RangeStart(const WebResultSet& result);
int32_t RangeEnd(const WebResultSet& result, const WebRequestParms& request);

// The English words of a find operator code ("contains", ... "equals").
const char* FindOperatorWords(uint32_t code);

// The request's action word ("find", "findany", "findall", "new", ...).
const char* ActionWord(const WebRequestParms& request);

// Today's weekday name cut to the length of the locale's abbreviated Monday.
std::string ShortDayName(PageServices& services, int weekday);

}  // namespace tabulo::web
