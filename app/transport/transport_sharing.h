// File sharing over the loaded transport module: the core's transport table
// (sharing/transport.h) answered by the module's entry points, which the
// loader bound by ordinal.
//
// Starting it loads the chosen module (LoadTransport) unless one runs
// already. A process without a main window (a console tool) gets a
// message-only window for the module's socket messages; its procedure
// hands messages 1049-1074 to NS_NetworkMsg. Stopping it unloads the module
// it loaded. The core's service pass (PollNetwork) then drives the module:
// NS_NetworkIdle, NS_AttnReceived, NS_OpenSessionReceived and
// NS_CallSessionReceived for every guest session.
#pragma once
#include <cstdint>

#include "sharing/transport.h"

namespace tabulo::app::hosts {

const core::sharing::TransportEntryTable& ModuleSharingTransport();

// The message-only window made for the module (null when the loader's host
// had a window of its own, or before the start).
void* SharingMessageWindow();

// Waits until a message arrives for this thread or `milliseconds` pass,
// then dispatches this thread's waiting messages (the socket messages reach
// the module through the message-only window).
void PumpSharingMessages(uint32_t milliseconds);

}  // namespace tabulo::app::hosts
