// The installed HTTP server functions of the web plug-in.
#include "web_server_seams.h"

namespace tabulo::web {
namespace {
const WebServerSeams* gServer = nullptr;
}  // namespace

void InstallWebServerSeams(const WebServerSeams* seams) { gServer = seams; }
const WebServerSeams* InstalledWebServerSeams() { return gServer; }

}  // namespace tabulo::web
