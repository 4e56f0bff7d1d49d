// Loading the chosen network transport module: the module's path under the
// program's "SYSTEM" folder and its protocol name (the module's string
// 9110, else its file name), the table of its entry points bound by
// ordinal, starting it with NS_NetworkInit and stopping and unloading it.
// Also the check of a candidate module for the preferences and the start-up
// application of the stored network preferences.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "transport_exports.h"

namespace tabulo::app::hosts {

struct TransportEntryTable {
  void* instance = nullptr;  // the module, null when none is loaded
  net::NS_NetworkVersionFn NS_NetworkVersion = nullptr;
  net::NS_NetworkInitFn NS_NetworkInit = nullptr;
  net::NS_NetworkStopFn NS_NetworkStop = nullptr;
  net::NS_NetworkIdleFn NS_NetworkIdle = nullptr;
  net::NS_AddrBlockEqualFn NS_AddrBlockEqual = nullptr;
  net::NS_NetworkMsgFn NS_NetworkMsg = nullptr;
  net::NS_FreeBlockFn NS_FreeZoneList = nullptr;
  net::NS_FreeBlockFn NS_FreeNodeList = nullptr;
  net::NS_FreeBlockFn NS_FreeNodeStatus = nullptr;
  net::NS_CloseSessionFn NS_CloseSession = nullptr;
  net::NS_GetZoneListFn NS_GetZoneList = nullptr;
  net::NS_GetNodeListFn NS_GetNodeList = nullptr;
  net::NS_SetNodeStatusFn NS_SetNodeStatus = nullptr;
  net::NS_GetNodeStatusFn NS_GetNodeStatus = nullptr;
  net::NS_SendAttnFn NS_SendAttn = nullptr;
  net::NS_AttnReceivedFn NS_AttnReceived = nullptr;
  net::NS_OpenRemoteSessionFn NS_OpenRemoteSession = nullptr;
  net::NS_CloseSessionFn NS_CloseRemoteSession = nullptr;
  net::NS_CallRemoteSessionFn NS_CallRemoteSession = nullptr;
  net::NS_OpenSessionReceivedFn NS_OpenSessionReceived = nullptr;
  net::NS_CallSessionReceivedFn NS_CallSessionReceived = nullptr;
};

// What the loader needs of the program: its main window (null when none),
// its folder (with a final backslash; empty: the folder of the running
// program) and the application data folder handed to the module.
struct TransportLoaderHost {
  void* mainWindow = nullptr;
  std::string programFolder;
  std::string dataFolder;
};
void SetTransportLoaderHost(const TransportLoaderHost& host);
const TransportLoaderHost& CurrentTransportLoaderHost();

// The preferences the loader applies, as the preferences reader gives them.
struct StoredNetworkPreferences {
  std::string moduleFileName;
  int16_t cacheFlushChoice = 0;
  bool displayFlag = false;
};
using StoredPreferencesReader = bool (*)(int16_t group, StoredNetworkPreferences* out);
using DisplayFlagSetter = void (*)(bool flag);

const TransportEntryTable& Transport();
const std::string& TransportModulePath();   // "SYSTEM\" and the file name, or empty
const std::string& TransportProtocolName();
const uint8_t* DefaultZoneEntry();           // 34 bytes
void SetTransportModule(const std::string& fileName);  // path and protocol name

// Loads and starts the chosen module. `nameBuffer` is a Pascal string of up
// to 255 characters: the node's name on entry, the name the module left on
// success, the text of the failure otherwise.
bool LoadTransport(uint8_t* nameBuffer);
void UnloadTransport();
// Whether SYSTEM\<fileName> exists, loads and exports ordinal 17050; the
// protocol name is set in every case.
bool CheckTransportModule(const std::string& fileName, std::string* protocolName);
// The modules "*.NET" of the SYSTEM folder that CheckTransportModule
// accepts, in the folder's order, for the preferences' protocol list.
struct TransportModuleChoice {
  std::string fileName;
  std::string protocolName;
};
std::vector<TransportModuleChoice> ListTransportModules();
// Reads a group of preferences; group 0 also applies the network module and
// the cache flush interval.
void ApplyStoredPreferences(int16_t group, StoredPreferencesReader reader, DisplayFlagSetter displayFlag = nullptr);

}  // namespace tabulo::app::hosts
