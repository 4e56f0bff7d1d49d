// Building a field's word index on first need: a field that may be indexed
// but never was gets its index made from every record of the file, under a
// progress display the user may cancel.
#pragma once
#include <cstdint>

#include "startup/engine_callbacks.h"

namespace tabulo::core {

enum : int16_t {
  kIndexBuildDone = 0,            // built now or there already
  kIndexBuildCancelled = 1,
  kErrNoDocumentForSlot = 100,
  kAlertFieldCannotBeIndexed = 3153,
};

// String lists of the build's progress texts.
enum : int16_t {
  kIndexProgressTexts = 7084,   // item 1 the caller's own text back, 2 indexing, 3 testing each record
  kIndexProgressTitle = 1285,   // a build's own progress, the field's name as ^0
};

// `fieldKey` a storage key of one segment. With `progress` null the build
// shows a progress of its own. A definition that cannot be read counts as
// built (0), as the finds that call this then answer "cannot search". A
// write the engine refused answers its (negative) error number.
[[nodiscard]] int16_t BuildFieldIndex(int16_t slot, const uint8_t* fieldKey, ProgressHandle progress);

}  // namespace tabulo::core
