// Every layout of a file following a change of a field's definition. The
// objects concerned are the field objects that show the field of the
// layout's own file (no relationship) and the text objects whose whole
// text is the field's name, as the labels made beside fields are:
//   deleted      its field objects and its labels go, and so do texts that
//                are one merge field of it and nothing else (a text that
//                merges it among other words stays); the groups that held
//                them shrink to their remaining members (a group left
//                empty goes too) and take their members' bounds again
//   renamed      texts equal to the old name take the new one (texts that
//                only contain it stay as they are); with a measure, a box
//                too narrow for the new name grows to fit it as a typed
//                text's box fits its text (its top-left corner kept, never
//                narrower than before), and the groups holding it follow
//   retyped      its field objects take the new storage kind and data type;
//                a container shows as a standard field (no pop-up list,
//                menu, check boxes or radio buttons)
//   repetitions  its field objects showing more repetitions than the field
//                now has show that many, side by side or stacked as before,
//                each repetition keeping its size
// A changed layout is written back whole (objects, styles, texts and
// parts), its table-view variant too, and published as the editing phase
// publishes a layout (its change counter raised; the lock's release tells
// the file's other users to load it again); its usage index is dropped,
// since it names objects by their place, and a stored tab order is made
// again from the objects' words.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"
#include "text_style_codes.h"

namespace tabulo::layout {

enum class FieldChangeKind : uint8_t { kDeleted = 0, kRenamed = 1, kRetyped = 2, kRepetitions = 3 };

struct FieldChange {
  FieldChangeKind kind = FieldChangeKind::kDeleted;
  uint8_t fieldKey[6] = {};
  std::string name;     // the field's name (deleted: as it was; renamed: the new one)
  std::string oldName;  // renamed: the name before
  uint8_t storageKind = 0, dataType = 0;  // retyped: the definition now
  int16_t repetitions = 1;                // repetitions: the count now
};

// What changed, the table-view variants' objects counted with their
// layouts'; labelsRemoved counts the merge-field texts removed too.
struct FieldChangeCounts {
  int fieldsRemoved = 0, labelsRemoved = 0, groupsRemoved = 0, textsRenamed = 0, fieldsRetyped = 0, fieldsCut = 0;
  int labelsWidened = 0;  // renamed labels whose box grew
  int layoutsChanged = 0;
  int layoutsLeft = 0;  // held by another user changing them
};

// Applies the changes, in order, to the objects of loaded layout `layoutId`
// (nothing is written); true when any object changed.
// Without a measure renamed labels keep their boxes.
bool UpdateLayoutObjectsForFields(int16_t layoutId, const std::vector<FieldChange>& changes,
                                  FieldChangeCounts* counts, StyleMeasure* measure = nullptr);

// The changes applied to every layout of the file kept in `slot` (the
// file's own layouts, not a guest's copy), each layout written under the
// layout write-back's lock. 0; the engine's error of a layout that could
// not be written back (the walk stops there, the layouts before it are
// written); or 3401 when another user was changing a layout, which is left
// as it is while the others are brought up to date.
[[nodiscard]] int16_t UpdateLayoutsForFieldChanges(int16_t slot, const std::vector<FieldChange>& changes,
                                                   FieldChangeCounts* counts, StyleMeasure* measure = nullptr);

}  // namespace tabulo::layout
