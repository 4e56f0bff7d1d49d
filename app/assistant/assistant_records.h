// What the assistant hands the generation of labels and envelopes below the
// document's root: the label set-up record under (254, 0) and the merge
// text of the label or envelope under (254, 5). Finish writes them; the
// generation reads them and takes (254) away whole, so nothing of them
// stays in the file.
#pragma once
#include <cstdint>
#include <string>

#include "label_setup.h"

namespace tabulo::assistant {

constexpr uint8_t kAssistantRecords = 254, kLabelSetupItem = 0, kMergeTextItem = 5;

// Stores both (the record's length byte set to 17, its words in file
// order); whatever (254) held before goes. False when the file refuses.
[[nodiscard]] bool StoreAssistantRecords(int16_t rootSlot, const LabelSetupRecord& record, const std::string& mergeText);
// The stored record; false (the record zeroed) when there is none.
bool ReadLabelSetupRecord(int16_t rootSlot, LabelSetupRecord* record);
// The stored merge text; empty when there is none.
std::string ReadMergeText(int16_t rootSlot);
// (254) gone; false when the file refuses.
[[nodiscard]] bool DeleteAssistantRecords(int16_t rootSlot);

}  // namespace tabulo::assistant
