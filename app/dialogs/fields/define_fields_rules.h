// The rules of the Define Fields dialog that need no window: how the type
// radio buttons map to a field's storage kind and data type, which buttons
// are enabled and which is the default for the row and the edits shown,
// whether the edits of the current row are pending, the count text and
// the view drop list's items.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::fields_dialog {

// The dialog's items.
enum : int {
  kCreateButton = 101,
  kDeleteButton = 103,
  kOptionsButton = 104,
  kSaveButton = 105,
  kDuplicateButton = 106,
  kFieldList = 107,
  kNameEdit = 109,
  kFirstTypeRadio = 110,  // 110 text ... 117 global
  kLastTypeRadio = 117,
  kViewPopup = 129,
  kCountText = 132,
};

// Row values of the dialog's current row.
constexpr int kNoRow = -1, kSeveralRows = -2;

// Radio value (0 text ... 4 container, 5 calculation, 6 summary, 7 global)
// of a stored kind and type; -1 for one outside them.
int TypeRadioValue(uint8_t storageKind, uint8_t dataType);
// The kind and type a radio value gives a field; calculation, summary and
// global fields take the last data type chosen in an options editor.
void KindAndTypeOfRadio(int radio, uint8_t lastDataType, uint8_t* storageKind, uint8_t* dataType);

// What the buttons show.
struct ButtonState {
  bool options = false, save = false, remove = false, duplicate = false;
  int defaultButton = kCreateButton;
};
// `current`: the row index, kNoRow or kSeveralRows; the row's radio value
// and name, the radio and name shown; `nameFree` tells whether no field
// has a name.
ButtonState ComputeButtons(int current, int rowRadio, const std::string& rowName, int radio,
                           const std::string& editedName, const std::function<bool(const std::string&)>& nameFree);

// Names that differ only in case or in runs of blanks count as one.
std::string NormalizedFieldName(const std::string& name);

// Whether the current row's edits wait to be saved before the selection
// moves (never while Ctrl is held).
bool EditsPending(int current, bool ctrlHeld, int rowRadio, const std::string& rowName, int radio,
                  const std::string& editedName);

// The count text: its first run of digits replaced by the row count; a
// text without digits stays as it is.
std::string CountText(const std::string& text, int rows);

// The view drop list: item 0 creation order, 1 name, 2 type, 3 custom. The
// model's sort column of an item (and whether it forces ascending), and
// the item of a column.
int ViewItemColumn(int item, bool* forcesAscending);
int ColumnViewItem(int column);

}  // namespace tabulo::fields_dialog
