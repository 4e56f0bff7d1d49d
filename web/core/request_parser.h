// The parser of the web request language: reads the pairs of a decoded
// request text into the request record. Names beginning with '-' are
// parameters and actions ("-db", "-lay", "-find", ...), compared lower-cased;
// every other pair is a field value (a search value, or a value to store).
// The application object's ParseRequest calls this with its pending pairs.
#pragma once
#include "url_args.h"
#include "web_host.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

// Which words a pair may use: every word of the language, or those a page's
// inline action may (no password, modification count, format fields, sort
// language, XML style, fragment or content type, product information, and
// no opening or closing of databases), or those of the data access
// plug-ins (no opening or closing, password, format fields, mail, XML
// style, fragment or content type, tokens, error pages or numbers).
enum class RequestWords { kAll, kInline, kDataAccess };

// False only for a badly formatted text (a name without '=' followed by
// another pair), after "Badly formatted URL." was logged. `host` finds open
// databases for "-db"; without one the name is kept as sent (lower-cased).
bool ParseRequest(URLArgs& pairs, WebRequestParms& request, WebResultSet& result, WebHost* host,
                  RequestWords words = RequestWords::kAll);

// One pair into the request: a field value with the pending operator (which
// then returns to "begins with"), or a parameter or action.
void ApplyRequestPair(RequestItem& item, uint32_t& pendingOperator, WebRequestParms& request, WebResultSet& result,
                      WebHost* host, RequestWords words = RequestWords::kAll);
}  // namespace tabulo::web
