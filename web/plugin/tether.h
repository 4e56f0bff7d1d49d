// The web plug-in's application object: the settings and logs of MacAppln,
// the request being handled, and the external functions the host's
// calculations call ("Web-Version", "Web-ToHTML" and the others). It is also
// what the web core reaches for its error log and client look-ups.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "dde_service.h"
#include "request_dispatcher.h"
#include "request_guards.h"
#include "web_result_set.h"
#include "mac_appln.h"
#include "neutral_format.h"
#include "security_guard.h"
#include "web_plugin_seams.h"
#include "web_request_parms.h"
#include "web_files.h"
#include "tether_pages.h"
#include "xml_reply.h"

namespace tabulo::web {

// The external functions in the order of their names in the string table.
enum WebFunction {
  kWebVersion = 0,
  kWebClientAddress = 1,
  kWebClientIP = 2,
  kWebClientName = 3,
  kWebClientType = 4,
  kWebToHTML = 5,
  kWebToHTTP = 6,
};

// What the HTTP layer hands over of one request for the dispatcher.
struct HttpRequestFacts {
  std::string pairs;        // the URL's query text, or the body when there is none: decoded, one pair a
                            // line, in the Macintosh character set (as are the credentials)
  std::string header;       // the whole request header
  bool hasCredentials = false;
  std::string user, password;
  std::string userAgent;
  std::string path;         // the URL's folder before its last segment
  std::string relayAddress, relayHost;  // the relay headers' values, when sent
  std::string peerAddress;  // the connection's address text
  uint32_t peer = 0;        // and in network byte order
};

class Tether : public MacAppln, public WebPlugInSeams {
 public:
  Tether(PluginStringLists& lists, void* moduleHandle);
  ~Tether() override;

  void Init();
  // The result text of external function `index` for a parameter text (in the
  // host's Macintosh characters); empty for an unknown index.
  std::string CallExternalFunction(int index, const std::string& parameter);

  // The configuration dialog, owned by the active window; the settings are
  // stored when it closes with OK.
  void ShowConfigDialog();
  // Tells once, after a switch to the Web Security database, that it is not
  // open; its second button switches to the host's privileges for this run.
  void ShowSecurityDisabledDialog();
  // A running setting changed: the listener moved to the new port (the old
  // one kept when the new one cannot be opened), the security kind switched.
  void SetPort(int32_t port);
  void SetSecurityKind(bool hostPrivileges);

  // What the client of the request may do, by the access guard: show,
  // search or change a field, run an action on a database.
  bool CanViewField(const CharBuffer& database, const CharBuffer& field);
  bool CanSearchField(const CharBuffer& database, const CharBuffer& field);
  bool CanEditField(const CharBuffer& database, const CharBuffer& field);
  bool CanDoAction(const CharBuffer& database, int action);

  // One HTTP request for "/QVPro": 0 after dispatching (the reply may be an
  // error page), -1708 when it was refused before (another request pending,
  // no arguments, a badly formatted text). Passes on session_dropped.
  int16_t HandleWebRequest(const HttpRequestFacts& facts, CharBuffer& reply);
  // Runs the parsed request into the reply.
  void Dispatch(CharBuffer& reply, bool overHttp);
  // The pending request of the DDE service (its credentials already set)
  // parsed and dispatched into the reply; a badly formatted text is run with
  // the pairs read before the fault.
  void DispatchPending(CharBuffer& reply, bool overHttp);
  // The request state emptied after every request.
  void EndRequest();
  // The file-not-found page of a file a URL names (a 404 reply).
  void FileNotFoundPage(const std::string& name, CharBuffer& reply);
  // The host's services the dispatcher runs on; set by the plug-in's entry.
  void SetHost(WebHost* host);

  using MacAppln::LogErrorCode;
  // WebPlugInSeams.
  void LogErrorCode(int list, int index, int code) override;
  // For a request that came over HTTP, whether the server has lost its client.
  bool ClientHasGone() override;
  bool LookupHostName(uint32_t address, CharBuffer& out) override;

  void* moduleHandle;
  bool securityDialogPending = true;
  bool recreateObjects = false;
  bool requestOverHttp = false;
  WebRequestParms request;
  // The request being handled (none between requests) and its URL folder.
  std::unique_ptr<URLArgs> pendingRequest;
  std::string requestPath;
  // The access guard of the configured kind (none until the guards are installed).
  std::unique_ptr<SecurityGuard> guard;
  // The DDE service "QVP_WEB" (not running when it could not start).
  std::unique_ptr<DdeService> dde;
  // The host, the result of the request and the dispatcher's page writers.
  WebHost* host = nullptr;
  std::unique_ptr<WebResultSet> result;
  // Format files and pages read once and kept while unchanged.
  WebFileCache webFiles;
  TetherPageServices pageServices{*this};
  FormatPages pages{host, ReadWebFragment, pageServices, MakeTetherPageSources(*this), request, result};
  GuardSettings guardSettings;
  // The conventions normalised values are written in.
  TFileFormatRec neutralFormat{};
  // Whether the host has a database of that name open (from the host's
  // services; none: no database counts as open).
  std::function<bool(const std::string& name)> isDatabaseOpen;
};

}  // namespace tabulo::web
