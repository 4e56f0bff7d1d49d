// The scripts of a shared file between its users. A user who changed the
// scripts (through the host's file) sends request 39; the host rebuilds the
// file's Scripts menu index and sends notice 11 to every other user of the
// file, whose Scripts menus are then made again from the host's index.
// Steps are always read from the host's file, so a script changed by
// another user runs its new steps from the next time it is performed.
#pragma once
#include <cstdint>

#include "sharing/host_dispatch.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::scripts {

// The host's work for request 39; false for any other request.
bool ServeScriptsChanged(core::sharing::ServedRequest& served, core::sharing::SharedFile& file);
// Request 39 for the file of `slot` (a guest's, or the host's own slot,
// served at once); false when the host refused it. A host that cannot be
// reached answers as every failed call does (an empty reply): the caller
// learns it from its session, cut off.
bool SendScriptsChanged(int16_t slot);

}  // namespace tabulo::scripts
