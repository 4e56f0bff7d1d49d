// The dispatcher of the data access plug-ins (the local one over DDE, the
// remote one over HTTP): one request of the driver, parsed with the data
// access words, into one reply whose body is always a raw reply, a name
// list or a picture. The guard is asked once more when it answers that
// security is disabled; a refusal is the header, its code and a VT.
//
// Raw replies go out as "text/plain" with "X-Content-Type-Options:
// nosniff", as the web plug-in's do, so a browser never runs stored text.
#pragma once
#include "char_buffer.h"
#include "request_guards.h"
#include "url_args.h"
#include "web_host.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

// The extended privilege keywords the two plug-ins are shared by.
constexpr char kLocalDataAccessId[] = "LDAJ";
constexpr char kRemoteDataAccessId[] = "RDAJ";

class DataAccessDispatcher {
 public:
  // `plugInId` is the plug-in's own: the files shared with it are served.
  DataAccessDispatcher(WebHost& host, const char* plugInId) : host_(host), plugInId_(plugInId) {}
  // Parses the decoded pairs with the data access words into the request;
  // false for a badly formatted text.
  bool Parse(URLArgs& pairs, WebRequestParms& request, WebResultSet& result);
  // The complete reply of the parsed request; the result's last error is
  // the request's status. The guard asks the host with the same plug-in id.
  void Dispatch(WebRequestParms& request, WebResultSet& result, SecurityGuard& guard, const GuardNames& names,
                CharBuffer& reply);

 private:
  WebHost& host_;
  const char* plugInId_;
};

}  // namespace tabulo::web
