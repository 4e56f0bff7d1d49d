// What the web publishing core needs of the web plug-in's application object
// and HTTP server, which are built above it: the error log, the check that
// the client of the current request is still connected, and the reverse
// look-up of a client's address. The application object installs one; until
// it does, nothing is logged, the client counts as connected and look-ups
// fail.
#pragma once
#include <cstdint>

namespace tabulo::web {

class CharBuffer;

class WebPlugInSeams {
 public:
  virtual ~WebPlugInSeams() = default;
  // Logs entry `index` of the plug-in's string list `list` with an error code.
  virtual void LogErrorCode(int list, int index, int code) = 0;
  // Whether the current request wants connection checks (it came over HTTP)
  // and its client is gone.
  virtual bool ClientHasGone() = 0;
  // The host name of an IPv4 address (network byte order); false when unknown.
  virtual bool LookupHostName(uint32_t address, CharBuffer& out) = 0;
};

void InstallWebPlugInSeams(WebPlugInSeams* seams);
WebPlugInSeams* InstalledWebPlugInSeams();

// Throws session_dropped when the installed seams say the client has gone.
void CheckClientConnected();

// The plug-in's string list of error log texts and the entry of "Badly formatted URL.".
constexpr int kErrorLogStringList = 23000;
constexpr int kBadlyFormattedUrlEntry = 26;
constexpr int kBadlyFormattedUrlCode = 4;

}  // namespace tabulo::web
