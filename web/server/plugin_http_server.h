// The web plug-in's HTTP server inside WEBADJCT.QVX: one HttpServer and its
// HTTPRouter behind the plug-in's server seams. The router reads the
// application object's settings at every request (the configuration dialog
// may change them), opens Web folder files through the plug-in's
// `OpenWebFile` (shortcuts followed inside the folder) and writes the access
// log through the application object. A connection thread with a request
// ready wakes the host's thread with the plug-in wake-up message, so the
// request is served at the next idle pass rather than the next timer tick.
#pragma once

namespace tabulo::web {

// Fills and installs the plug-in's server seams; the entry calls it before
// the plug-in starts.
void InstallPluginHttpServer();

}  // namespace tabulo::web
