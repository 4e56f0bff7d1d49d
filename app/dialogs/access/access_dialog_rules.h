// The rules of the access dialogs that need no window: the privilege word
// and the eleven check boxes and popup of the define passwords dialog, which
// buttons each dialog offers and which is its default (the texts of the
// password list's rows are the list's own, password_list.h). Stored passwords cannot be read back, so a selected
// row shows no text: an empty text with a row selected changes only its
// privileges, and "an entry has the text" means that the entry accepts it.
#pragma once
#include <cstdint>

namespace tabulo::access_dialogs {

// Items of the define passwords dialog (template 14150).
enum PasswordItem : int {
  kCreateButton = 100,
  kChangeButton = 101,
  kDeleteButton = 102,
  kOverviewButton = 103,
  kGroupsButton = 104,
  kPasswordList = 105,
  kPasswordText = 106,
  kEntireFileBox = 107,
  kOpenBox = 108,
  kPrintBox = 109,
  kEditBox = 110,
  kCreateRecordsBox = 111,
  kDeleteRecordsBox = 112,
  kExportBox = 113,
  kOverrideBox = 114,
  kLayoutsBox = 115,
  kScriptsBox = 116,
  kValueListsBox = 117,
  kMenuLabel = 121,
  kMenuPopup = 122,
};
// The group list of the define groups dialog (template 8629).
constexpr int kGroupList = 104;
constexpr int kFirstBox = kEntireFileBox;
constexpr int kLastBox = kValueListsBox;
constexpr int kCancelItem = 2;

// The check boxes 107 to 117 and the popup's item (1 none, 2 restricted, 3 more restricted).
struct PrivilegeBoxes {
  bool checked[kLastBox - kFirstBox + 1] = {};
  int popupItem = 1;
  bool& operator[](int item) { return checked[item - kFirstBox]; }
  bool operator[](int item) const { return checked[item - kFirstBox]; }
  bool operator==(const PrivilegeBoxes& other) const;
};

uint16_t PrivilegesFromBoxes(const PrivilegeBoxes& boxes);
PrivilegeBoxes BoxesFromPrivileges(uint16_t word);
// A click on a box (after the system toggled it) or a popup change (item
// kMenuPopup with the new popup item set): the rules that tie boxes together.
void ApplyBoxClick(PrivilegeBoxes* boxes, int item);

// Which entries accept the typed text.
enum class TextOwner { kNone, kSelectedOnly, kOther };
struct PasswordButtonFacts {
  bool rowSelected = false;
  bool textEmpty = true;
  TextOwner owner = TextOwner::kNone;
  bool boxesDiffer = false;  // from the selected entry's word
  bool groupsExist = false;
};
struct Buttons {
  bool create = false, change = false, remove = false;
  int defaultItem = kCancelItem;
};
Buttons DefinePasswordButtons(const PasswordButtonFacts& facts);

// The define groups dialog (template 8629): the typed name against the
// groups' names.
struct GroupButtonFacts {
  bool rowSelected = false;
  bool nameEmpty = true;
  bool sameAsSelected = false;       // byte for byte
  bool takenByOther = false;         // another group has it, case ignored
  bool takenBySelected = false;      // the selected group has it, case ignored
};
Buttons DefineGroupButtons(const GroupButtonFacts& facts);

}  // namespace tabulo::access_dialogs
