// A small host of a transport module for the tests: it loads a module by
// path, binds its ordinals and runs it as a host (sharing a status, serving
// calls and attentions) or as a guest (listing a zone's nodes, fetching the
// first one's status, calling it and sending sixteen attentions, the last
// after a call so that it waits out the host's pause), printing what it
// sees one line at a time for the test script to compare.
//
//   transport_peer host MODULE STATUS
//   transport_peer guest MODULE ZONE DATAFOLDER [list] [ctrl]
//                    ("list": stop once the zone's nodes are listed;
//                     "ctrl": first show a window and wait until Ctrl is
//                     held down on it, printing "CTRL HELD")
//   transport_peer init MODULE       (init and stop; prints the outcome)
//
// Calls to a host are answered with their bytes reversed, except the
// commands "HOLD" (keep attentions queued until "DELIVER"), "HOLD-BRIEFLY"
// (keep them one second), "CLEAR-STATUS", "ATTN n" (the host sends n
// attentions back) and "STOP".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "transport_exports.h"

using namespace tabulo::net;

namespace {

struct Entries {
  NS_NetworkInitFn init;
  NS_NetworkStopFn stop;
  NS_NetworkIdleFn idle;
  NS_NetworkMsgFn message;
  NS_FreeBlockFn freeBlock;
  NS_CloseSessionFn closeSession;
  NS_GetZoneListFn zones;
  NS_GetNodeListFn nodes;
  NS_SetNodeStatusFn setStatus;
  NS_GetNodeStatusFn getStatus;
  NS_SendAttnFn sendAttn;
  NS_AttnReceivedFn attnReceived;
  NS_OpenRemoteSessionFn open;
  NS_CloseSessionFn closeRemote;
  NS_CallRemoteSessionFn call;
  NS_OpenSessionReceivedFn opened;
  NS_CallSessionReceivedFn callReceived;
  NS_NetworkVersionFn version;
} gNet;

HWND gWindow;
bool gHold = false;
DWORD gHoldUntil = 0;
bool gStop = false;
bool gClearStatus = false;
uint16_t gServing = 0;
std::vector<uint16_t> gGuests;
std::vector<std::pair<uint16_t, int>> gAttentionsToSend;

template <typename T>
T Bind(HMODULE module, int ordinal) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wordParam, LPARAM longParam) {
  if (message >= kFirstNetworkMessage && message <= kLastNetworkMessage && gNet.message != nullptr) {
    gNet.message(message, wordParam, longParam);
    return 0;
  }
  return DefWindowProcA(window, message, wordParam, longParam);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// A module's dialog hands its window: the dialog runs its own message loop
// then, and pumping here would keep it from ever being idle enough to show.
void Idle(intptr_t dialog) {
  if (dialog != 0) return;
  PumpMessages();
  Sleep(1);
}

void OnAttention(uint16_t session, uint8_t* bytes, int16_t length) {
  std::printf("ATTN %u %d %u\n", session, length, length > 0 ? bytes[0] : 0);
  std::fflush(stdout);
}

void OnOpened(uint16_t session) {
  gGuests.push_back(session);
  std::printf("OPENED %u\n", session);
  std::fflush(stdout);
}

void OnCall(uint8_t* bytes, uint16_t* length) {
  std::string text(reinterpret_cast<char*>(bytes), *length);
  if (text == "HOLD") gHold = true, gHoldUntil = 0;
  else if (text == "HOLD-BRIEFLY") gHold = true, gHoldUntil = GetTickCount() + 1000;
  else if (text == "DELIVER") gHold = false;
  else if (text == "CLEAR-STATUS") gClearStatus = true;
  else if (text == "STOP") gStop = true;
  else if (text.rfind("ATTN ", 0) == 0) gAttentionsToSend.emplace_back(gServing, std::atoi(text.c_str() + 5));
  else std::reverse(bytes, bytes + *length);
}

HMODULE LoadModule(const char* path) {
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) return nullptr;
  gNet.init = Bind<NS_NetworkInitFn>(module, 1);
  gNet.stop = Bind<NS_NetworkStopFn>(module, 2);
  gNet.idle = Bind<NS_NetworkIdleFn>(module, 3);
  gNet.message = Bind<NS_NetworkMsgFn>(module, 5);
  gNet.freeBlock = Bind<NS_FreeBlockFn>(module, 6);
  gNet.closeSession = Bind<NS_CloseSessionFn>(module, 9);
  gNet.zones = Bind<NS_GetZoneListFn>(module, 10);
  gNet.nodes = Bind<NS_GetNodeListFn>(module, 11);
  gNet.setStatus = Bind<NS_SetNodeStatusFn>(module, 12);
  gNet.getStatus = Bind<NS_GetNodeStatusFn>(module, 13);
  gNet.sendAttn = Bind<NS_SendAttnFn>(module, 14);
  gNet.attnReceived = Bind<NS_AttnReceivedFn>(module, 15);
  gNet.open = Bind<NS_OpenRemoteSessionFn>(module, 16);
  gNet.closeRemote = Bind<NS_CloseSessionFn>(module, 17);
  gNet.call = Bind<NS_CallRemoteSessionFn>(module, 18);
  gNet.opened = Bind<NS_OpenSessionReceivedFn>(module, 19);
  gNet.callReceived = Bind<NS_CallSessionReceivedFn>(module, 20);
  gNet.version = Bind<NS_NetworkVersionFn>(module, kNetworkVersionOrdinal);
  return module;
}

std::string Pascal(const uint8_t* bytes) { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }

void ServicePass() {
  gNet.idle();
  if (gHold && gHoldUntil != 0 && GetTickCount() >= gHoldUntil) gHold = false;
  uint8_t buffer[kMaxAttentionBytes];
  if (!gHold) gNet.attnReceived(buffer, sizeof buffer, OnAttention, Idle, 0);
  gNet.opened(OnOpened);
  for (size_t i = 0; i < gGuests.size();) {
    gServing = gGuests[i];
    int16_t result = gNet.callReceived(gGuests[i], OnCall);
    if (result != 0) {
      std::printf("CLOSED %u %d\n", gGuests[i], result);
      std::fflush(stdout);
      gNet.closeSession(gGuests[i]);
      gGuests.erase(gGuests.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (auto [session, count] : gAttentionsToSend) {
    for (int i = 0; i < count; ++i) {
      uint8_t message[2] = {static_cast<uint8_t>(i), 0xA5};
      int16_t result = gNet.sendAttn(session, message, 2, Idle, 0);
      if (result != 0) std::printf("SENDATTN %d\n", result);
    }
    std::printf("SENT %d\n", count);
    std::fflush(stdout);
  }
  gAttentionsToSend.clear();
  if (gClearStatus) {
    gNet.setStatus(nullptr, 0, Idle, 0);
    gClearStatus = false;
    std::printf("STATUS CLEARED\n");
    std::fflush(stdout);
  }
}

int RunHost(const char* status) {
  int16_t result = gNet.setStatus(reinterpret_cast<const uint8_t*>(status), static_cast<int32_t>(std::strlen(status)),
                                  Idle, 0);
  if (result != 0) {
    std::printf("SETSTATUS %d\n", result);
    return 1;
  }
  return 0;
}

int RunGuest(const char* zoneText, bool listOnly) {
  int16_t preselection = 0;
  uint8_t* zones = gNet.zones(&preselection, Idle, 0);
  uint16_t zoneCount = 0;
  std::memcpy(&zoneCount, zones, 2);
  for (int i = 0; i < zoneCount; ++i) std::printf("ZONE %s\n", Pascal(zones + 2 + i * kZoneEntryBytes).c_str());
  std::printf("PRESELECTION %d\n", preselection);
  gNet.freeBlock(zones);
  uint8_t zone[256];
  zone[0] = static_cast<uint8_t>(std::strlen(zoneText));
  std::memcpy(zone + 1, zoneText, zone[0]);
  uint8_t* nodes = gNet.nodes(zone, Idle, 0);
  uint16_t nodeCount = 0;
  std::memcpy(&nodeCount, nodes, 2);
  std::printf("ZONE-AFTER %s\n", Pascal(zone).c_str());
  std::vector<uint8_t> first;
  for (int i = 0; i < nodeCount; ++i) {
    const uint8_t* entry = nodes + 2 + i * kNodeEntryBytes;
    std::printf("NODE %s %u.%u.%u.%u %u\n", Pascal(entry + 36).c_str(), entry[2], entry[3], entry[4], entry[5],
                entry[6] * 256 + entry[7]);
    if (i == 0) first.assign(entry, entry + kAddrBlockBytes);
  }
  gNet.freeBlock(nodes);
  std::fflush(stdout);
  if (first.empty() || listOnly) return 0;
  uint16_t statusLength = 0;
  uint8_t* status = gNet.getStatus(&statusLength, first.data(), Idle, 0);
  std::printf("STATUS %s\n", status != nullptr ? std::string(reinterpret_cast<char*>(status), statusLength).c_str() : "(none)");
  gNet.freeBlock(status);
  uint16_t session = 0;
  int16_t result = gNet.open(first.data(), &session, Idle, 0);
  std::printf("OPEN %d\n", result);
  if (result != 0) return 1;
  std::vector<uint8_t> buffer(kMaxPayloadBytes);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 13);
  uint16_t length = kMaxPayloadBytes;
  result = gNet.call(session, buffer.data(), &length, Idle, 0);
  bool reversed = length == kMaxPayloadBytes;
  for (size_t i = 0; reversed && i < buffer.size(); ++i) {
    reversed = buffer[i] == static_cast<uint8_t>((kMaxPayloadBytes - 1 - i) * 13);
  }
  std::printf("CALL %d %u %s\n", result, length, reversed ? "reversed" : "wrong");
  const char hold[] = "HOLD-BRIEFLY";
  std::memcpy(buffer.data(), hold, sizeof hold - 1);
  length = sizeof hold - 1;
  gNet.call(session, buffer.data(), &length, Idle, 0);
  for (int i = 0; i < 15; ++i) {
    uint8_t message[1] = {static_cast<uint8_t>(i)};
    result = gNet.sendAttn(session, message, 1, Idle, 0);
    if (result != 0) std::printf("SENDATTN %d\n", result);
  }
  // The host paused this session at its eleventh queued attention; the pause
  // is read by the time a call's reply arrives, so a sixteenth attention
  // waits for the host to resume the session.
  const char ping[] = "PING";
  std::memcpy(buffer.data(), ping, sizeof ping - 1);
  length = sizeof ping - 1;
  result = gNet.call(session, buffer.data(), &length, Idle, 0);
  std::printf("PING %d %s\n", result, std::string(reinterpret_cast<char*>(buffer.data()), length).c_str());
  uint8_t last[1] = {15};
  result = gNet.sendAttn(session, last, 1, Idle, 0);
  if (result != 0) std::printf("SENDATTN %d\n", result);
  std::printf("ATTNS SENT\n");
  gNet.closeRemote(session);
  std::fflush(stdout);
  return 0;
}

// Shows a window for the test to focus and waits (a minute at most) until
// Ctrl is down, as a user holding it when a lookup starts.
bool WaitForControlKey() {
  HWND window = CreateWindowA("TransportPeerWindow", "transport peer: hold Ctrl", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              100, 100, 300, 100, nullptr, nullptr, nullptr, nullptr);
  std::printf("WINDOW SHOWN\n");
  std::fflush(stdout);
  DWORD started = GetTickCount();
  while ((GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0 && GetTickCount() - started < 60000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  bool held = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  std::printf(held ? "CTRL HELD\n" : "CTRL NOT HELD\n");
  std::fflush(stdout);
  DestroyWindow(window);
  return held;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  HMODULE module = LoadModule(argv[2]);
  if (module == nullptr || gNet.init == nullptr) {
    std::printf("LOAD FAILED %lu\n", GetLastError());
    return 1;
  }
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TransportPeerWindow";
  RegisterClassA(&windowClass);
  gWindow = CreateWindowA("TransportPeerWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  uint8_t name[256] = {4, 'p', 'e', 'e', 'r'};
  uint8_t zone[kZoneEntryBytes] = {1, '*'};
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  const char* dataFolder = mode == "guest" && argc > 4 ? argv[4] : folder;
  int ready = gNet.init(gWindow, name, zone, dataFolder);
  std::printf("INIT %d %s\n", ready, Pascal(name).c_str());
  std::fflush(stdout);
  int exitCode = 0;
  if (ready) {
    uint8_t version[256];
    gNet.version(version);
    std::printf("VERSION %s\n", Pascal(version).c_str());
    if (mode == "host" && argc > 3) {
      exitCode = RunHost(argv[3]);
      std::printf("READY %s\n", Pascal(zone).c_str());
      std::fflush(stdout);
      DWORD started = GetTickCount();
      while (exitCode == 0 && !gStop && GetTickCount() - started < 120000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        PumpMessages();
        ServicePass();
      }
    } else if (mode == "guest" && argc > 3) {
      bool listOnly = false;
      for (int i = 5; i < argc; ++i) {
        if (std::string(argv[i]) == "list") listOnly = true;
        if (std::string(argv[i]) == "ctrl" && !WaitForControlKey()) return 1;
      }
      exitCode = RunGuest(argv[3], listOnly);
    }
    gNet.stop();
  }
  FreeLibrary(module);
  std::printf("STOPPED\n");
  std::fflush(stdout);
  return exitCode;
}
