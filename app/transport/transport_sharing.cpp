// The core's transport table over the loaded module. The two sides differ
// in small ways that are bridged here: the module hands back idle data as a
// pointer-sized number (and a dialog's window instead while one of its
// dialogs is open), gives a served call no session number, takes lengths
// unsigned, and reports at most one new session per call.
#include "transport_sharing.h"

#include <windows.h>

#include "sharing/request_buffer.h"
#include "transport_loader.h"

namespace tabulo::app::hosts {
namespace {

using core::sharing::AttentionHandler;
using core::sharing::CallHandler;
using core::sharing::kErrCallFailed;
using core::sharing::kErrConnectFailed;
using core::sharing::SessionOpenedHandler;
using core::sharing::TransportIdleProc;

const char kWindowClass[] = "TabuloSharingTransport";

struct SharingState {
  HWND window = nullptr;
  bool loadedHere = false;
  TransportLoaderHost ownerHost;  // the loader's host before the window was made
};

SharingState& State() {
  static SharingState state;
  return state;
}

LRESULT CALLBACK SharingWindowProc(HWND window, UINT message, WPARAM wordParam, LPARAM longParam) {
  if (message >= net::kFirstNetworkMessage && message <= net::kLastNetworkMessage) {
    if (Transport().NS_NetworkMsg != nullptr) Transport().NS_NetworkMsg(message, wordParam, longParam);
    return 0;
  }
  return DefWindowProcA(window, message, wordParam, longParam);
}

HWND MakeMessageWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = SharingWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);  // fails harmlessly once registered
  return CreateWindowA(kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
}

// One wait of the core in progress: its idle procedure and data. Waits nest
// (an idle pass may serve a guest whose request waits in turn), innermost
// last.
struct IdleCall {
  TransportIdleProc idle;
  void* data;
  IdleCall* outer;
};
IdleCall* gInnermost = nullptr;

void ModuleIdle(intptr_t userData) {
  // The data comes back unchanged but while a dialog of the module is open;
  // the innermost wait is the one running then.
  IdleCall* call = gInnermost;
  for (IdleCall* c = gInnermost; c != nullptr; c = c->outer) {
    if (reinterpret_cast<intptr_t>(c) == userData) call = c;
  }
  // Waits for the next message rather than spinning through the core's idle.
  PumpSharingMessages(1);
  if (call != nullptr && call->idle != nullptr) call->idle(call->data);
}

class IdleScope {
 public:
  IdleScope(TransportIdleProc idle, void* data) : call_{idle, data, gInnermost} { gInnermost = &call_; }
  ~IdleScope() { gInnermost = call_.outer; }
  IdleScope(const IdleScope&) = delete;
  IdleScope& operator=(const IdleScope&) = delete;
  net::NSIdleProc proc() const { return call_.idle != nullptr ? ModuleIdle : nullptr; }
  intptr_t data() const { return reinterpret_cast<intptr_t>(&call_); }

 private:
  IdleCall call_;
};

int16_t NetworkInit(uint8_t* nameBuffer) {
  SharingState& state = State();
  if (Transport().instance != nullptr) return 1;  // the program started it already
  state.ownerHost = CurrentTransportLoaderHost();
  if (state.ownerHost.mainWindow == nullptr) {
    state.window = MakeMessageWindow();
    if (state.window == nullptr) return 0;
    TransportLoaderHost host = state.ownerHost;
    host.mainWindow = state.window;
    SetTransportLoaderHost(host);
  }
  state.loadedHere = LoadTransport(nameBuffer);
  if (!state.loadedHere && state.window != nullptr) {
    SetTransportLoaderHost(state.ownerHost);
    DestroyWindow(state.window);
    state.window = nullptr;
  }
  return state.loadedHere ? 1 : 0;
}

void NetworkStop() {
  SharingState& state = State();
  if (!state.loadedHere) return;
  UnloadTransport();
  state.loadedHere = false;
  if (state.window != nullptr) {
    SetTransportLoaderHost(state.ownerHost);
    DestroyWindow(state.window);
    state.window = nullptr;
  }
}

int16_t OpenRemoteSession(const uint8_t* nodeAddress, uint16_t* session, TransportIdleProc idle, void* idleData) {
  *session = 0;
  if (Transport().NS_OpenRemoteSession == nullptr) return kErrConnectFailed;
  IdleScope scope(idle, idleData);
  return Transport().NS_OpenRemoteSession(nodeAddress, session, scope.proc(), scope.data());
}

int16_t CallRemoteSession(uint16_t session, uint8_t* buffer, int16_t* length, TransportIdleProc idle,
                          void* idleData) {
  if (Transport().NS_CallRemoteSession == nullptr || *length < 0) return kErrCallFailed;
  IdleScope scope(idle, idleData);
  uint16_t moduleLength = uint16_t(*length);
  int16_t result = Transport().NS_CallRemoteSession(session, buffer, &moduleLength, scope.proc(), scope.data());
  if (result == 0) *length = int16_t(moduleLength);
  return result;
}

AttentionHandler gAttentionHandler = nullptr;
void ModuleAttention(uint16_t session, uint8_t* bytes, int16_t length) {
  if (gAttentionHandler != nullptr) gAttentionHandler(session, bytes, length);
}

void AttnReceived(uint8_t* buffer, int16_t size, AttentionHandler handler, TransportIdleProc idle, void* idleData) {
  if (Transport().NS_AttnReceived == nullptr) return;
  IdleScope scope(idle, idleData);
  AttentionHandler outer = gAttentionHandler;
  gAttentionHandler = handler;
  Transport().NS_AttnReceived(buffer, size, ModuleAttention, scope.proc(), scope.data());
  gAttentionHandler = outer;
}

int16_t SendAttn(uint16_t session, const uint8_t* message, int16_t length, TransportIdleProc idle, void* idleData) {
  if (Transport().NS_SendAttn == nullptr) return kErrCallFailed;
  IdleScope scope(idle, idleData);
  return Transport().NS_SendAttn(session, message, length, scope.proc(), scope.data());
}

SessionOpenedHandler gOpenedHandler = nullptr;
bool gReported = false;
void ModuleSessionOpened(uint16_t session) {
  gReported = true;
  if (gOpenedHandler != nullptr) gOpenedHandler(session);
}

// The module reports one new session per call: ask until none is left, so
// guests that connect together are all taken in one pass.
void OpenSessionReceived(SessionOpenedHandler handler) {
  if (Transport().NS_OpenSessionReceived == nullptr) return;
  SessionOpenedHandler outer = gOpenedHandler;
  gOpenedHandler = handler;
  do {
    gReported = false;
    Transport().NS_OpenSessionReceived(ModuleSessionOpened);
  } while (gReported);
  gOpenedHandler = outer;
}

struct ServedCall {
  uint16_t session;
  CallHandler handler;
};
ServedCall* gServing = nullptr;

void ModuleCall(uint8_t* bytes, uint16_t* length) {
  int16_t coreLength = *length > core::sharing::kRequestBufferBytes ? 0 : int16_t(*length);
  if (gServing != nullptr) gServing->handler(gServing->session, bytes, &coreLength);
  *length = coreLength < 0 ? 0 : uint16_t(coreLength);
}

int16_t CallSessionReceived(uint16_t session, CallHandler handler) {
  if (Transport().NS_CallSessionReceived == nullptr) return kErrCallFailed;
  ServedCall call{session, handler};
  ServedCall* outer = gServing;
  gServing = &call;
  int16_t result = Transport().NS_CallSessionReceived(session, ModuleCall);
  gServing = outer;
  return result;
}

void CloseSession(uint16_t session) {
  if (Transport().NS_CloseSession != nullptr) Transport().NS_CloseSession(session);
}

void NetworkIdle() {
  if (Transport().NS_NetworkIdle != nullptr) Transport().NS_NetworkIdle();
}

void NetworkVersion(uint8_t* buffer) {
  buffer[0] = 0;
  if (Transport().NS_NetworkVersion != nullptr) Transport().NS_NetworkVersion(buffer);
}

}  // namespace

const core::sharing::TransportEntryTable& ModuleSharingTransport() {
  static const core::sharing::TransportEntryTable table{
      NetworkInit, NetworkStop,  OpenRemoteSession, CallRemoteSession, AttnReceived,  SendAttn,
      OpenSessionReceived, CallSessionReceived, CloseSession, NetworkIdle, NetworkVersion};
  return table;
}

void* SharingMessageWindow() { return State().window; }

void PumpSharingMessages(uint32_t milliseconds) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT);
  HWND window = State().window;
  if (window == nullptr) return;
  MSG message;
  while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace tabulo::app::hosts
