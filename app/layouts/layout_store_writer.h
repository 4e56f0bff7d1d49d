// Writing a whole new layout into a file, in the stored forms the readers
// take: the list entry with its change counter and name, the order list
// entry, the data with its settings, object array, styles, texts and parts.
// Used by the tools that make database files (tqdb build); layout mode edits
// stored layouts through its own commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"

namespace tabulo::layout {

// Makes the storage of a new layout (name, default settings, empty areas,
// list entry with counter 0x3FFF, order entry after the last) under a new
// serial key; the key goes to layoutKey (6 bytes). False when the file
// refuses.
bool CreateLayoutStorage(int16_t slot, const std::string& name, uint8_t* layoutKey);
// 0, or the engine's error of the write the disk refused.
[[nodiscard]] int16_t SaveLayoutSettings(int16_t slot, const uint8_t* layoutKey, const LayoutSettings& settings);

// Makes the layout list 4/1 of a file whose layouts were stored without it,
// from their data 4/5, in key order: each entry gets the change counter
// 0x3FFF, the layout's name (`unnamedLayout` for one without a name) and the
// hidden mark when the layout's settings hide it; when the order list 4/3
// is missing too, the layouts are numbered in it from 1. The number of
// layouts.
int16_t BuildLayoutList(int16_t slot, const std::string& unnamedLayout);

// Collects the objects and parts of one layout and writes them.
class StoredLayoutWriter {
 public:
  StoredLayoutWriter(int16_t slot, const uint8_t* layoutKey);
  // Appends an object; its style (memory order, StyleSizeOf bytes) and the
  // text of a text object are stored at once under a new object key. The index.
  int16_t AddObject(LayoutObjectRecord record, const uint8_t* style, const std::string& text);
  // Appends a part below the last; its object list is every object whose
  // top lies inside it (the caller adds objects first).
  void AddPart(const PartRecord& part);
  // Writes the object array and the parts; false when the file refuses
  // (also a style or text of AddObject the disk refused).
  bool Finish();
  const std::vector<LayoutObjectRecord>& records() const { return records_; }
  // An object added already, to be completed before Finish (a group start
  // learns its span and bounds when its end is added).
  LayoutObjectRecord& RecordAt(int16_t index) { return records_.at(size_t(index)); }

 private:
  int16_t slot_;
  int16_t refused_ = 0;  // the first write the disk refused
  uint8_t key_[8] = {};
  std::vector<LayoutObjectRecord> records_;
  std::vector<PartRecord> parts_;
};

}  // namespace tabulo::layout
