// The transport loader over the system's module calls: OpenFile for the
// module's existence, LoadLibraryA, GetProcAddress by ordinal, FreeLibrary.
// The failure texts are list 1049 of the resource library (6 missing,
// 7 not loadable, 8 not a transport module, 17 none chosen).
#include "transport_loader.h"

#include <windows.h>

#include <cstring>

#include "resources/xresource.h"
#include "transport_preferences.h"

namespace tabulo::app::hosts {
namespace {

// Keeps one chosen module and at most one bound table in a single static state. SetTransportModule
// or ApplyStoredPreferences sets the path and protocol name; LoadTransport then loads that path,
// binds the entries and starts the module, and UnloadTransport stops and frees it. A failed load
// goes back to an empty table, so a non-null instance marks a started module once LoadTransport
// has returned. Checking and listing candidates load each module briefly and leave the table
// alone.
constexpr int16_t kLoaderTexts = 1049;
constexpr int kTextMissing = 6;
constexpr int kTextNotLoadable = 7;
constexpr int kTextNotTransport = 8;
constexpr int kTextNoneChosen = 17;
constexpr int kProtocolNameString = 9110;
const char kSystemFolder[] = "SYSTEM\\";

// The path and protocol name describe the choice, the table the module in memory; changing the
// choice does not touch a running module.
struct LoaderState {
  TransportLoaderHost host;
  TransportEntryTable table;
  std::string modulePath;
  std::string protocolName;
  uint8_t defaultZone[net::kZoneEntryBytes] = {};
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

std::string ProgramFolder() {
  if (!State().host.programFolder.empty()) return State().host.programFolder;
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

void PutText(uint8_t* nameBuffer, int index) { XGetIndString(nameBuffer, kLoaderTexts, index); }

// Gives null for an ordinal the module does not export, so an entry must be tested before it is
// called.
template <typename T>
T ByOrdinal(HMODULE module, int ordinal) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

// The ordinals are the contract with the modules: each number must stay with its entry, since a
// wrong pairing would still bind and then call a function with the wrong signature.
void BindEntries(HMODULE module, TransportEntryTable* table) {
  table->NS_NetworkInit = ByOrdinal<net::NS_NetworkInitFn>(module, 1);
  table->NS_NetworkStop = ByOrdinal<net::NS_NetworkStopFn>(module, 2);
  table->NS_NetworkIdle = ByOrdinal<net::NS_NetworkIdleFn>(module, 3);
  table->NS_AddrBlockEqual = ByOrdinal<net::NS_AddrBlockEqualFn>(module, 4);
  table->NS_NetworkMsg = ByOrdinal<net::NS_NetworkMsgFn>(module, 5);
  table->NS_FreeZoneList = ByOrdinal<net::NS_FreeBlockFn>(module, 6);
  table->NS_FreeNodeList = ByOrdinal<net::NS_FreeBlockFn>(module, 7);
  table->NS_FreeNodeStatus = ByOrdinal<net::NS_FreeBlockFn>(module, 8);
  table->NS_CloseSession = ByOrdinal<net::NS_CloseSessionFn>(module, 9);
  table->NS_GetZoneList = ByOrdinal<net::NS_GetZoneListFn>(module, 10);
  table->NS_GetNodeList = ByOrdinal<net::NS_GetNodeListFn>(module, 11);
  table->NS_SetNodeStatus = ByOrdinal<net::NS_SetNodeStatusFn>(module, 12);
  table->NS_GetNodeStatus = ByOrdinal<net::NS_GetNodeStatusFn>(module, 13);
  table->NS_SendAttn = ByOrdinal<net::NS_SendAttnFn>(module, 14);
  table->NS_AttnReceived = ByOrdinal<net::NS_AttnReceivedFn>(module, 15);
  table->NS_OpenRemoteSession = ByOrdinal<net::NS_OpenRemoteSessionFn>(module, 16);
  table->NS_CloseRemoteSession = ByOrdinal<net::NS_CloseSessionFn>(module, 17);
  table->NS_CallRemoteSession = ByOrdinal<net::NS_CallRemoteSessionFn>(module, 18);
  table->NS_OpenSessionReceived = ByOrdinal<net::NS_OpenSessionReceivedFn>(module, 19);
  table->NS_CallSessionReceived = ByOrdinal<net::NS_CallSessionReceivedFn>(module, 20);
}

// The table is emptied along with the unload, as its pointers would otherwise lead into freed
// code. Returns false so that callers can return it directly.
bool Fail(HMODULE module) {
  if (module != nullptr) FreeLibrary(module);
  State().table = TransportEntryTable{};
  return false;
}

}  // namespace

void SetTransportLoaderHost(const TransportLoaderHost& host) { State().host = host; }
const TransportLoaderHost& CurrentTransportLoaderHost() { return State().host; }
const TransportEntryTable& Transport() { return State().table; }
const std::string& TransportModulePath() { return State().modulePath; }
const std::string& TransportProtocolName() { return State().protocolName; }
const uint8_t* DefaultZoneEntry() { return State().defaultZone; }

// Loads the module for a moment to read its protocol name, but does not start it.
void SetTransportModule(const std::string& fileName) {
  State().modulePath = kSystemFolder + fileName;
  CheckTransportModule(fileName, &State().protocolName);
}

// The steps run from cheapest to most binding, each failure leaving its text in the name buffer. A
// running module must be unloaded first, because the table with its handle is overwritten here.
bool LoadTransport(uint8_t* nameBuffer) {
  LoaderState& state = State();
  // Reset to the one-character name "*" on each attempt, so nothing from an earlier module
  // remains.
  std::memset(state.defaultZone, 0, sizeof state.defaultZone);
  state.defaultZone[0] = 1;
  state.defaultZone[1] = '*';
  state.table = TransportEntryTable{};
  // An empty protocol name means no module is chosen, since the check falls back to the file name
  // for any other.
  if (state.protocolName.empty()) {
    PutText(nameBuffer, kTextNoneChosen);
    return false;
  }
  std::string path = ProgramFolder() + state.modulePath;
  OFSTRUCT found = {};
  found.cBytes = sizeof found;
  if (OpenFile(path.c_str(), &found, OF_EXIST) == HFILE_ERROR) {
    PutText(nameBuffer, kTextMissing);
    return Fail(nullptr);
  }
  // Keeps the system from showing its own error boxes, so the failure is reported by text alone.
  // The mode belongs to the whole process and is put back at once.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(path.c_str());
  SetErrorMode(oldMode);
  if (module == nullptr) {
    PutText(nameBuffer, kTextNotLoadable);
    return Fail(nullptr);
  }
  // This ordinal marks a file as a transport module, so it is looked up before anything in the
  // module is called.
  state.table.NS_NetworkVersion = ByOrdinal<net::NS_NetworkVersionFn>(module, net::kNetworkVersionOrdinal);
  if (state.table.NS_NetworkVersion == nullptr) {
    PutText(nameBuffer, kTextNotTransport);
    return Fail(module);
  }
  BindEntries(module, &state.table);
  // The table is complete before NS_NetworkInit runs, so code reached during the start already
  // finds the entries through Transport().
  state.table.instance = module;
  if (state.table.NS_NetworkInit == nullptr) return Fail(module);
  int answer = state.table.NS_NetworkInit(state.host.mainWindow, nameBuffer, state.defaultZone,
                                          state.host.dataFolder.c_str());
  // Only the low byte carries the answer: 0x100 is a refusal, 1 a success. A refused module is
  // freed without NS_NetworkStop, and its text stays in the buffer.
  if ((answer & 0xFF) == 0) return Fail(module);
  return true;
}

// The stop must come before FreeLibrary, while the module's code is still mapped. A second call
// finds no instance and changes nothing.
void UnloadTransport() {
  LoaderState& state = State();
  if (state.table.instance != nullptr) {
    if (state.table.NS_NetworkStop != nullptr) state.table.NS_NetworkStop();
    FreeLibrary(static_cast<HMODULE>(state.table.instance));
  }
  state.table = TransportEntryTable{};
}

// The file name is set first and stands on every early return. FreeLibrary gives back only the
// reference taken here, so a module that LoadTransport holds stays loaded.
bool CheckTransportModule(const std::string& fileName, std::string* protocolName) {
  *protocolName = fileName;
  std::string path = ProgramFolder() + kSystemFolder + fileName;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryA(path.c_str());
  SetErrorMode(oldMode);
  if (module == nullptr) return false;
  bool isTransport = GetProcAddress(module, MAKEINTRESOURCEA(net::kNetworkVersionOrdinal)) != nullptr;
  if (isTransport) {
    char text[256];
    int length = LoadStringA(module, kProtocolNameString, text, 256);
    // A module without the string gives length 0 and keeps its file name as protocol name.
    if (length > 0) protocolName->assign(text, length);
  }
  FreeLibrary(module);
  return isTransport;
}

std::vector<TransportModuleChoice> ListTransportModules() {
  std::vector<TransportModuleChoice> modules;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((ProgramFolder() + kSystemFolder + "*.NET").c_str(), &found);
  // FindFirstFileA has already filled in the first match, so the body runs before the first
  // FindNextFileA; with no match it does not run.
  for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
    TransportModuleChoice choice;
    choice.fileName = found.cFileName;
    if (CheckTransportModule(choice.fileName, &choice.protocolName)) modules.push_back(choice);
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  return modules;
}

// The reader is called for any group, but its values are applied for group 0 alone.
void ApplyStoredPreferences(int16_t group, StoredPreferencesReader reader, DisplayFlagSetter displayFlag) {
  LoaderState& state = State();
  // The old choice is dropped before the reader runs, so the reader already sees none.
  if (group == 0) {
    state.modulePath.clear();
    state.protocolName.clear();
  }
  StoredNetworkPreferences preferences;
  if (reader != nullptr) reader(group, &preferences);
  if (group != 0) return;
  SetTransportModule(preferences.moduleFileName);
  SetCacheFlushInterval(preferences.cacheFlushChoice);
  if (displayFlag != nullptr) displayFlag(preferences.displayFlag);
}

}  // namespace tabulo::app::hosts
