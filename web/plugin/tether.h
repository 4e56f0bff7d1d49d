// The web plug-in's application object: the settings and logs of MacAppln,
// the request being handled, and the external functions the host's
// calculations call ("Web-Version", "Web-ToHTML" and the others). It is also
// what the web core reaches for its error log and client look-ups.
#pragma once
#include <string>

#include "mac_appln.h"
#include "web_plugin_seams.h"
#include "web_request_parms.h"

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

class Tether : public MacAppln, public WebPlugInSeams {
 public:
  Tether(PluginStringLists& lists, void* moduleHandle);
  ~Tether() override;

  void Init();
  // The result text of external function `index` for a parameter text (in the
  // host's Macintosh characters); empty for an unknown index.
  std::string CallExternalFunction(int index, const std::string& parameter);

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
};

}  // namespace tabulo::web
