// Files other copies of the program offer on the network, as the loaded
// transport module lists them: the hosts dialog (the nodes of a zone, each
// followed by the files it offers, and the transport's zones when it has
// any) and the search for the copy that hosts a file, which the document
// code reaches through its host-search seam.
#pragma once
#include <string>

#include "host_search_seam.h"
#include "host_search.h"

namespace tabulo::app {

// Runs the hosts dialog: true when a file was chosen (`file` then names it,
// its node and zone). With `chooseNode` a node listed without files can be
// chosen itself; with `hideMarked` the files their hosts mark are left out.
bool RunHostsDialog(documents::RemoteFile* file, bool chooseNode = false, bool hideMarked = false);

// Installs the search over the loaded transport into the document code.
void InstallNetworkHostSearch();

// The loaded transport's zone and node lists and node status blocks; null
// while the network does not run. This copy's zone (empty without one).
documents::HostTransport* RunningHostTransport();
std::string OwnNetworkZone();

}  // namespace tabulo::app
