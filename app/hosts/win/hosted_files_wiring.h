// The files this copy serves to other copies. While the network runs, a
// local document whose file is not kept exclusive is put into sharing when
// it opens: the core's host learns it under its name, so that guests'
// opens (request 0) find it, the node status announces it, and the file's
// header carries its sharing block. The close takes it out again.
#pragma once
#include <functional>
#include <string>

#include "doc_file_name.h"
#include "hosted_open_info.h"
#include "sharing/host_dispatch.h"
#include "shell/doc_record.h"

namespace tabulo::app {

// Installs what the host answers beside the core's requests (the opening
// information, request 23, and a guest's access note, request 22, traced);
// done when the network starts.
void StartServingGuests();
// What the scripts serve of a hosted file's requests (the scripts changed,
// request 39): false for a request they do not serve. The program puts it
// in place at start-up; until then the host serves none of them.
using ScriptsRequestService = std::function<bool(core::sharing::ServedRequest& served, core::sharing::SharedFile& file)>;
void SetScriptsRequestService(ScriptsRequestService service);
// Offers the document's file to guests with the opening information this
// copy took at its own open; false when the network is not started or the
// file cannot be announced (it then stays this copy's alone).
bool OfferFileToGuests(shell::DocRecord& record, const documents::OpenInfo& info);
// Takes the file out of sharing: its guests lose their place in it, the
// sharing block is cleared and the remaining files announced again.
void WithdrawFileFromGuests(shell::DocRecord& record);
bool FileOfferedToGuests(const shell::DocRecord& record);
// Marks an offered file out of sharing without asking its guests, so that
// putting it back (RestoreFileSharing) announces it anew and writes its
// sharing block again.
void ClearInSharing(shell::DocRecord& record);
// A multi-user file hidden from the lists of hosts guests browse: its node
// status entry is marked so (the window record's flag 0x20000000, which
// also marks a converted file's shared name), and a search by its name (a
// file reference, a typed name) still finds it.
bool HiddenFromLists(const shell::DocRecord& record);
void SetHiddenFromLists(shell::DocRecord& record, bool hidden);
// The outcome of the node status's last announcement: 0, or the module's
// error.
int16_t LastAnnouncement();
// Forgets when a failed announcement was last told to the user, so that the
// next failure is told at once (a file made multi-user in the sharing
// dialog).
void ForgetAnnouncementAlert();
// The guests that have the file open now (0 when it is not offered).
uint32_t GuestCountOf(const shell::DocRecord& record);
// (Putting a file opened before the network started into sharing is the
// document windows': PutBackIntoSharing, document_windows_face.h.)
// Takes an offered file out of sharing for work that needs it alone, its
// guests asked to close it in the countdown first; `wasExclusive` receives
// the state to put back. False when guests stayed. A file not offered needs
// nothing.
bool TakeFileFromGuests(shell::DocRecord& record, bool* wasExclusive);
// Puts the file back into sharing, or keeps it out, as it was before.
void RestoreFileSharing(shell::DocRecord& record, bool exclusive);

}  // namespace tabulo::app
