// The plug-in's global objects: the application object and the string lists
// read from the plug-in's own data resources, made at start and after a
// request that ended in an unexpected exception, and freed at shut-down.
#include "web_plugin.h"

#include <objbase.h>
#include <windows.h>

#include <memory>
#include <new>

#include "language_modules.h"
#include "web_server_seams.h"

namespace tabulo::web {
namespace {

constexpr int kNetworkErrorTitle = 23003, kNetworkErrorText = 23004;
constexpr int kPortConflictTitle = 23005, kPortConflictText = 23006;
constexpr int kConfigurationErrorTitle = 23007;
constexpr long kNoApplicationObject = -6, kObjectsMissing = -7;

std::unique_ptr<PluginStringListCache> gLists;
std::unique_ptr<Tether> gApplication;
// Whether the start joined COM on the host's thread (to be left at shut-down).
bool gJoinedCom = false;

// Shortcuts of the Web folder are resolved through the shell's link objects
// on the host's thread, which the host may never have joined to COM: without
// this no shortcut would ever be followed. A host that already chose its
// apartment keeps it (RPC_E_CHANGED_MODE), and COM works there as it is.
void JoinCom() {
  if (gJoinedCom) return;
  const HRESULT joined = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  gJoinedCom = joined == S_OK || joined == S_FALSE;
}

void LeaveCom() {
  if (!gJoinedCom) return;
  ::CoUninitialize();
  gJoinedCom = false;
}

}  // namespace

std::string PluginString(int number) {
  char text[257];
  const int length = ::LoadStringA(PluginModule(), UINT(number), text, sizeof text);
  return length > 0 ? std::string(text, size_t(length)) : std::string();
}

Tether* WebApplication() { return gApplication.get(); }

void CreateWebObjects(void* module) {
  SetPluginModule(static_cast<HMODULE>(module));
  gLists = std::make_unique<PluginStringListCache>([](int number, const uint8_t** bytes, size_t* length) {
    *bytes = GetPluginResource(MAKEINTRESOURCEA(number), length);
    return *bytes != nullptr;
  });
  InstallPluginStringLists(gLists.get());
  gApplication.reset(new (std::nothrow) Tether(*gLists, module));
  if (gApplication) gApplication->Init();
}

void DestroyWebObjects() {
  gApplication.reset();
  InstallPluginStringLists(nullptr);
  gLists.reset();
}

intptr_t InitWebPlugin(int16_t version, void* module) {
  if (version <= 12 || version >= 256) return kWebPluginRefused;
  JoinCom();
  CreateWebObjects(module);
  if (!gApplication) {
    ShowPluginAlert(0, kNoApplicationObject);
    LeaveCom();
    return kWebPluginFailed;
  }
  const WebServerSeams* server = InstalledWebServerSeams();
  const int started = server && server->startListener ? server->startListener(gApplication->settings.port) : 0;
  if (started == -3) {
    ShowPluginAlert(1, gApplication->settings.port);
  } else if (started != 0) {
    ShowPluginAlert(0, started);
    FreeLanguageModules();
    DestroyWebObjects();
    LeaveCom();
    return kWebPluginFailed;
  }
  return kWebPluginReady;
}

void HandleIdleRequest(bool hasBody, uint32_t peer, const char* header, size_t headerLength, const char* body,
                       size_t bodyLength) {
  const WebServerSeams* server = InstalledWebServerSeams();
  if (!gApplication || !server || !server->routeRequest) {
    ShowPluginAlert(0, kObjectsMissing);
    return;
  }
  server->routeRequest(*gApplication, hasBody, peer, header, headerLength, hasBody ? body : nullptr,
                       hasBody ? bodyLength : 0);
  if (gApplication->recreateObjects) {
    void* module = gApplication->moduleHandle;
    WebHost* host = gApplication->host;
    DestroyWebObjects();
    CreateWebObjects(module);
    if (gApplication) gApplication->SetHost(host);
  }
}

bool ForwardMailProgress(void* mailClient, const char* data, size_t length) {
  const WebServerSeams* server = InstalledWebServerSeams();
  return !server || !server->forwardMailProgress || server->forwardMailProgress(mailClient, data, length);
}

void IdleWebPlugin(uint8_t level) {
  const WebServerSeams* server = InstalledWebServerSeams();
  if (server && server->keepConnectionsWaiting) server->keepConnectionsWaiting();
  if (level != 0) return;
  if (server && server->serveReadyConnections)
    server->serveReadyConnections(HandleIdleRequest, ForwardMailProgress);
  if (gApplication) gApplication->FlushLogs();
}

void ShutDownWebPlugin() {
  FreeLanguageModules();
  DestroyWebObjects();
  const WebServerSeams* server = InstalledWebServerSeams();
  if (server && server->stopListener) server->stopListener();
  LeaveCom();
}

void ShowPluginAlert(int kind, long number) {
  std::string title, text;
  if (kind == 0 || kind == 1) {
    title = PluginString(kind == 0 ? kNetworkErrorTitle : kPortConflictTitle);
    const std::string format = PluginString(kind == 0 ? kNetworkErrorText : kPortConflictText);
    char formatted[512];
    ::wsprintfA(formatted, format.c_str(), number);
    text = formatted;
  } else {
    title = PluginString(kConfigurationErrorTitle);
    text = PluginString(int(number));
  }
  ::MessageBoxA(nullptr, text.c_str(), title.c_str(), MB_OK | MB_TASKMODAL);
}

}  // namespace tabulo::web
