// The network message dialogs of a guest: a request to close (template
// 2558) lists the files its countdown closes; a plain message from a host's
// user (2560) shows the text and its sender. Both count down and end by
// themselves. Their rules are the hosts library's network_message_flow.h.
#pragma once

namespace tabulo::app {

// Installed when the network starts: the core's messages for the user go
// to this copy's message store, and the network's idle pass shows them.
void InstallProgramNetworkMessages();
void RemoveProgramNetworkMessages();

}  // namespace tabulo::app
