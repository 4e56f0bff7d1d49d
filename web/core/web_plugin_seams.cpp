// The installed seams of the web plug-in's application object (one per
// plug-in, as the application object is) and the connection check of the
// long loops.
#include "web_plugin_seams.h"

#include "web_errors.h"

namespace tabulo::web {
namespace {
WebPlugInSeams* g_seams = nullptr;
}

void InstallWebPlugInSeams(WebPlugInSeams* seams) { g_seams = seams; }
WebPlugInSeams* InstalledWebPlugInSeams() { return g_seams; }

void CheckClientConnected() {
  if (g_seams && g_seams->ClientHasGone()) throw session_dropped();
}

}  // namespace tabulo::web
