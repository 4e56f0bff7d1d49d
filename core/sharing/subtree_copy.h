// Copying a key with its value, or a whole sub-tree, from one storage
// cursor to another. Both local: the engine copies directly. A hosted
// source is pulled from its host (requests 24 and 25), a hosted destination
// pushed to its host (26 and 27): the sub-tree travels as the engine's
// transfer stream in request buffers, two of them used in turn, so that the
// stream in one is unpacked (or packed) while the other is on the network.
#pragma once
#include <cstdint>

namespace tabulo::core::sharing {

enum CopyOption : uint8_t {
  kCopyHoldSourceLock = 0x01,  // a key lock on the source during a pull
  kCopyIndexForm = 0x02,       // the host packs an index summary
  kCopyDescendCreate = 0x04,   // position the destination by descending (and keep it when the source is missing)
  kCopyKeepExisting = 0x08,    // local copies: leave an existing destination as it is
};

// True when done (a pull whose destination is hosted too is refused).
bool CopyKeyAs(int16_t destination, int16_t source, const uint8_t* sourceKey, const uint8_t* destinationKey,
               uint8_t options);
bool CopyKey(int16_t destination, int16_t source, const uint8_t* key, uint8_t options);
bool CopyAll(int16_t destination, int16_t source, uint8_t options);

// How many transfer requests the last pull or push sent (for checks).
int LastTransferRequests();

}  // namespace tabulo::core::sharing
