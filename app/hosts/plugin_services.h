// The table of host services in the call block: slot n holds the service
// that the 32-bit layout kept at offset 32 + 4n (see plugin_call_block.h).
//
// Services over the core (memory, record sets, editing, field values, the
// document information record, the view setup) call the core itself; every
// other service goes to the installed HostApplication. The slots the table
// leaves empty (offsets 72-80, 360-432 and the reserved 736) hold null.
// Services run only on the main thread, inside a call to a plug-in.
#pragma once
#include <cstdint>

#include "plugin_call_block.h"
#include "plugin_host.h"
#include "plugin_host_application.h"

namespace tabulo::hosts {

// One row of the table: the service's offset, its name and whether the
// shipped plug-ins call it.
struct PlugInServiceEntry {
  int offset;
  const char* name;
  bool usedByShippedPlugIns;
};
// Every service, in the table's order.
const PlugInServiceEntry* PlugInServiceEntries(int* count);

// Installs what the services answer from (both may be null to remove them)
// and fills "slots" (201 entries).
void BuildPlugInServices(HostApplication* application, PlugInHost* host, void* slots[kPlugInServiceCount]);
// What the services answer from: the application last installed, or null.
HostApplication* InstalledHostApplication();

// The document information record filled by GetDocumentInfo (+664, +740).
using DocumentInfoRecord = ::PlugInDocumentInfo;

enum : uint32_t {
  kDocInfoPrivilegeMask = 0x1FFF,
  kDocInfoFileSlotFlag = 0x10000,
  kDocInfoWindowVisible = 0x20000,
  kDocInfoGuest = 0x40000,
  kDocInfoInSharing = 0x80000,
  kDocInfoUnderscoreName = 0x100000,
  kDocInfoPlugInMarked = 0x200000,
};

// Whether a file name ends with an underscore, as its last character or right
// before a three-letter extension.
bool FileNameEndsWithUnderscore(const uint8_t* name);

}  // namespace tabulo::hosts
