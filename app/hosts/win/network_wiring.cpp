// The program's side of the transport loader.
#include "network_wiring.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "event_log.h"
#include "hosted_files_wiring.h"
#include "network_message_dialog.h"
#include "qv_dialog.h"
#include "app_preferences.h"
#include "close_permission_entries.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "sharing/close_permission.h"
#include "sharing/network_session.h"
#include "storage_engine.h"
#include "transport_exports.h"
#include "transport_loader.h"
#include "transport_sharing.h"
#include "unanswered_guest_dialog.h"
#include "xapp.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kStartStatusList = 1136;
// Items of the start-up status texts (from 0).
constexpr int32_t kStartingNetworkItem = 1, kNetworkStartedItem = 2, kNetworkFailedItem = 3;

void ShowNetworkStatus(int32_t item, const std::string& what) {
  XString text;
  XGetIndString(text, kStartStatusList, item, false);
  text.DoStrAppend(what.data(), int32_t(what.size()));
  XGetApp()->DisplayStatusMessage(text);
}

bool ReadStoredNetworkPreferences(int16_t, hosts::StoredNetworkPreferences* out) {
  const shell::AppPreferences& p = shell::gAppPreferences;
  out->moduleFileName.assign(reinterpret_cast<const char*>(p.networkModule + 1),
                             std::min<size_t>(p.networkModule[0], sizeof p.networkModule - 1));
  out->cacheFlushChoice = p.flushInterval;
  return true;
}

std::string Pascal(const uint8_t* bytes) { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }

constexpr uint32_t kNetworkSettingsType = 0x4E455443;  // 'NETC'
constexpr int16_t kNetworkSettingsId = 128;

// The resource library's network settings over the core's deadlines.
void ApplyNetworkSettings() {
  XResource settings(kNetworkSettingsType, kNetworkSettingsId);
  const void* bytes = settings.Lock();
  const uint32_t size = bytes != nullptr ? settings.GetSize() : 0;
  if (bytes == nullptr || size == 0xFFFFFFFF) return;
  core::sharing::SetNetworkDeadlines(core::sharing::DeadlinesWithSettings(
      core::sharing::CurrentNetworkDeadlines(), static_cast<const uint8_t*>(bytes), size));
  LogEvent("network-settings attention %u", unsigned(core::sharing::CurrentNetworkDeadlines().attentionTicks));
}

}  // namespace

void ApplyNetworkPreferences() {
  hosts::ApplyStoredPreferences(0, ReadStoredNetworkPreferences);
  LogEvent("flush-interval %u at start", unsigned(core::FlushInterval()));
}

bool StartProgramNetwork(HWND mainWindow, bool showStatus, std::string* failure) {
  ShellState& state = *Shell();
  if (state.networkStarted) return true;
  const std::string protocol = hosts::TransportProtocolName();
  if (protocol.empty()) {
    // No protocol chosen: the program runs without network.
    if (failure != nullptr) *failure = "no network protocol is chosen in the preferences.";
    return false;
  }
  hosts::TransportLoaderHost host;
  host.mainWindow = mainWindow;
  host.dataFolder = std::string(XGetApp()->GetAppDataFolder());
  hosts::SetTransportLoaderHost(host);
  if (showStatus) ShowNetworkStatus(kStartingNetworkItem, protocol);
  uint8_t name[256] = {};
  name[0] = uint8_t(std::min<size_t>(state.userName.size(), 255));
  std::memcpy(name + 1, state.userName.data(), name[0]);
  state.networkStarted = hosts::LoadTransport(name);
  const std::string outcome = Pascal(name);
  // The sharing side runs over the loaded module: guests' requests go out
  // through it, and the core's waits serve the network.
  if (state.networkStarted) {
    ApplyNetworkSettings();
    core::sharing::StartNetworkSession(&hosts::ModuleSharingTransport(), outcome.c_str());
    StartServingGuests();
    InstallProgramNetworkMessages();
    InstallUnansweredGuestDialog();
    hosts::InstallClosePermission();
  }
  // The start-up status names the protocol either way; the loader's own
  // words go to the trace and to a caller that asks for them.
  if (showStatus) ShowNetworkStatus(state.networkStarted ? kNetworkStartedItem : kNetworkFailedItem, protocol);
  LogEvent(state.networkStarted ? "network-started %s %s" : "network-failed %s %s", protocol.c_str(), outcome.c_str());
  if (!state.networkStarted && failure != nullptr) *failure = outcome;
  return state.networkStarted;
}

void StopProgramNetwork() {
  ShellState* state = Shell();
  if (state == nullptr || !state->networkStarted) return;
  ReleaseAllHostSessions();
  RemoveProgramNetworkMessages();
  hosts::RemoveClosePermission();
  core::sharing::SetUnansweredGuestHooks({});
  core::sharing::StopNetworkSession();
  hosts::UnloadTransport();
  state->networkStarted = false;
  LogEvent("network-stopped");
}

bool TransportMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message < net::kFirstNetworkMessage || message > net::kLastNetworkMessage) return false;
  ShellState* state = Shell();
  const hosts::TransportEntryTable& transport = hosts::Transport();
  if (state != nullptr && state->networkStarted && transport.NS_NetworkMsg != nullptr) {
    transport.NS_NetworkMsg(message, wParam, lParam);
    // A guest's request is served as it comes, not at the next periodic
    // pass: a guest waits for each reply. Host messages wait for the idle pass.
    if (core::sharing::CurrentTransport() != nullptr) core::sharing::PollNetwork(core::sharing::kKeepHostMessages);
  }
  return true;
}

void IdleProgramNetwork() {
  ShellState* state = Shell();
  const hosts::TransportEntryTable& transport = hosts::Transport();
  if (state == nullptr || !state->networkStarted || transport.NS_NetworkIdle == nullptr) return;
  // Messages for the user wait while a dialog or an alert runs: the timer
  // keeps firing in their modal loops.
  const bool modal = GetModalDialogCount() > 0 || GetModalAlertCount() > 0;
  if (core::sharing::CurrentTransport() != nullptr) core::sharing::PollNetwork(modal ? core::sharing::kKeepHostMessages : 0);
  else transport.NS_NetworkIdle();
}

}  // namespace tabulo::app
