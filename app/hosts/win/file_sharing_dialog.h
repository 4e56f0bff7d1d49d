// The file sharing dialog of a document (the Sharing command): whether its
// file is kept to this copy, shared, or shared but hidden from the lists
// guests browse; the network's state and the guest count; a message to the
// guests; the plug-ins turned on for the document and their set-up.
#pragma once

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app {

// Shows the dialog for the document; a password without the sharing
// privilege gets alert 2017 instead. True when it closed with OK.
bool RunFileSharingDialog(shell::DocRecord* document);

// Whether the document's current password may set up sharing (0x200).
bool HoldsSharingPrivilege(const shell::DocRecord& record);

}  // namespace tabulo::app
