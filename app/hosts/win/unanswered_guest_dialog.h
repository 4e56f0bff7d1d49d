// The host's question about a guest that has not taken an attention
// message in time (dialog 2590, ^0 the guest's name): item 1 gives the
// guest up, item 2 waits on.
#pragma once

namespace tabulo::app {

// Makes the dialog what the sharing core asks with.
void InstallUnansweredGuestDialog();

}  // namespace tabulo::app
