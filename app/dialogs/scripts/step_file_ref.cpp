// The file a step refers to (step_file_ref.h).
#include "step_file_ref.h"

#include <algorithm>
#include <cstring>

#include "relations/relationships.h"
#include "step_option_panel.h"

namespace tabulo::scripts_dialog {
namespace {
// Reads and replaces the file reference a step keeps in its record as a length byte and a key.
// Storing first reads the present path back, and puts the new reference in place before the old
// one is given back.
constexpr size_t kReferenceAt = 22, kReferenceSlot = 16;
constexpr uint8_t kLongestReference = 5;
}  // namespace

std::string StepFilePath(core::DocRecord* document, const ScriptStep& step) {
  const uint8_t* reference = step.record.data() + kReferenceAt;
  std::string path;
  if (!(step.flags() & kStepFileRef) || reference[0] == 0 || reference[0] > kLongestReference ||
      !core::ResolveFileReference(document, reference, &path))
    return std::string();
  return path;
}

// The record must reach at least to byte 38, the end of the slot.
bool StoreStepFile(core::DocRecord* document, ScriptStep* step, const std::string& path) {
  if (path == StepFilePath(document, *step)) return true;
  uint8_t key[256] = {};
  if (!path.empty() && (!core::StoreFileReference(document, path, key) || key[0] == 0 || key[0] > kLongestReference))
    return false;
  // Nothing in the step has changed before this point, so a failed store above leaves its old
  // reference usable.
  ReleaseStepFileRef(document, *step);
  // Clears what a longer old key would leave behind; for an empty path only a zero length byte
  // follows.
  std::fill_n(step->record.begin() + kReferenceAt, kReferenceSlot, uint8_t(0));
  std::memcpy(step->record.data() + kReferenceAt, key, size_t(key[0]) + 1);
  NoteStoredReference(step, path);
  SetStepRecordLength(step);
  return true;
}

}  // namespace tabulo::scripts_dialog
