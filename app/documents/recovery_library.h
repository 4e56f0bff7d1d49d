// Recovering a damaged file: the library objects (catalog kinds 0 to 2, the
// pictures and other data that container values and layout pictures name).
// While the passes run, the work area "Lib" of the file tallies per object
// the references met in records and in layouts; the catalog pass then keeps
// only the objects something refers to, sets their use counts from the
// tally and makes the index of their contents again.
#pragma once
#include <cstdint>
#include <functional>

#include "node_cursor.h"

namespace tabulo::documents {

class LibraryTally {
 public:
  // Places the cursor on the objects (made when missing) and makes the
  // work area afresh; `slot` stands at the root of the file.
  explicit LibraryTally(int16_t slot);

  // An object of that id (a key of a length byte and up to 5 bytes) with a
  // readable entry record.
  bool Exists(const uint8_t* id);
  // One more reference to an existing object from a record or a layout.
  void CountRecordUse(const uint8_t* id) { Count(id, false); }
  void CountLayoutUse(const uint8_t* id) { Count(id, true); }

  // The catalog pass over the library objects: malformed entries, objects
  // without a readable entry record and objects nothing refers to are
  // deleted; the others' use counts become the tally's (all references, and
  // those of layouts); the content index is made again from the entries.
  // `poll` is asked once per object: false stops the pass. A tally the disk
  // refused to count stops it before anything is deleted (the counts would
  // be short), as does a refused write of the pass itself.
  bool CheckCatalog(const std::function<bool()>& poll);
  // The engine's error of the first write the disk refused, 0 when none.
  int16_t refused() const { return fRefused; }

  // The work area goes, and the cursors with it; the engine's error when it
  // could not be removed.
  [[nodiscard]] int16_t Drop();

 private:
  void Count(const uint8_t* id, bool layout);

  int16_t fSlot;
  int16_t fRefused = 0;
  core::NodeCursor fObjects;
  core::NodeCursor fTally;
};

}  // namespace tabulo::documents
