// What a copy that hosts files tells the others about them: the node
// status block that announces the files it shares, and the sharing block
// each hosted file carries in its header (its name as the host offers it
// and the host's zone entry), so that a copy finding the file held knows
// where to look for its host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "host_search.h"
#include "version_check.h"

namespace tabulo::documents {

// The node status block of the files the core shares: the header (the
// node's icon variant 2 in its second byte), then per shared file its name
// (length byte and up to 31 characters) and a 32-bit value,
// kHiddenFromLists for a file `hidden` names by its slot (browsing guests
// leave it out; a search by its name still finds it), else 0. Files the
// core knows but does not share are left out. The entries are in the order
// of their names by the international comparison (letter case never
// decides; equal names keep the order the files were offered in), so that
// guests list them sorted; at most kMostAnnouncedFiles of them, the first
// offered. With no file shared the status is empty (length 0).
constexpr uint32_t kHiddenFromLists = 0x20000000;
constexpr size_t kNodeStatusHeaderBytes = 2;
constexpr size_t kMostAnnouncedFiles = 50;
std::vector<uint8_t> NodeStatusOfSharedFiles(const std::function<bool(int16_t fileSlot)>& hidden = {});

// The 460 bytes of a sharing block: `name` (length-prefixed, cut to 31
// characters) and this node's 34-byte zone entry, the next entry's kind 0;
// all zero when `name` is null.
std::vector<uint8_t> SharingBlockOf(const uint8_t* name, const uint8_t* zoneEntry);
// Writes it into the header of the file open in `slot`; false when the file
// cannot be written.
bool WriteSharingBlock(int16_t slot, const uint8_t* name, const uint8_t* zoneEntry);

}  // namespace tabulo::documents
