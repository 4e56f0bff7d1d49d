// Check boxes and buttons of the access dialogs.
#include "access_dialog_rules.h"

#include "password_document.h"

namespace tabulo::access_dialogs {
namespace {

using namespace tabulo::passwords;

// The boxes below the entire-file box and the bits they stand for.
struct BoxBit {
  int item;
  uint16_t bit;
};
// The entire-file and open boxes have no row here because both conversions handle them on their
// own. Every box from kPrintBox to kLastBox needs a row, or its check is lost on the way to the
// word and back.
constexpr BoxBit kBoxBits[] = {
    {kCreateRecordsBox, kCreateRecordsPrivilege}, {kEditBox, kEditRecordsPrivilege},
    {kDeleteRecordsBox, kDeleteRecordsPrivilege}, {kPrintBox, kPrintPrivilege},
    {kExportBox, kExportPrivilege},               {kScriptsBox, kScriptsPrivilege},
    {kLayoutsBox, kChangeLayoutsPrivilege},       {kOverrideBox, kOverrideWarningsPrivilege},
    {kValueListsBox, kEditValueListsPrivilege},
};

}  // namespace

bool PrivilegeBoxes::operator==(const PrivilegeBoxes& other) const {
  for (int item = kFirstBox; item <= kLastBox; ++item)
    if ((*this)[item] != other[item]) return false;
  return popupItem == other.popupItem;
}

uint16_t PrivilegesFromBoxes(const PrivilegeBoxes& boxes) {
  // A checked entire-file box decides the whole word; the other boxes and the popup are not looked
  // at.
  if (boxes[kEntireFileBox]) return kFullAccessWord;
  // The open bit is set whatever kOpenBox holds, so no word made here lacks it.
  uint16_t word = kOpenPrivilege;
  for (const BoxBit& box : kBoxBits)
    if (boxes[box.item]) word |= box.bit;
  if (boxes.popupItem == 2) word |= kRestrictedMenusPrivilege;
  if (boxes.popupItem == 3) word |= kMoreRestrictedMenusPrivilege;
  return word;
}

PrivilegeBoxes BoxesFromPrivileges(uint16_t word) {
  PrivilegeBoxes boxes;
  boxes[kOpenBox] = true;
  if (word & kEntireFilePrivilege) {
    for (int item = kFirstBox; item <= kLastBox; ++item) boxes[item] = true;
    return boxes;
  }
  for (const BoxBit& box : kBoxBits) boxes[box.item] = (word & box.bit) != 0;
  // One popup item cannot show both menu bits, so the more restricted one wins when a word carries
  // both.
  boxes.popupItem = (word & kMoreRestrictedMenusPrivilege) ? 3 : (word & kRestrictedMenusPrivilege) ? 2 : 1;
  return boxes;
}

// Reads the clicked box in its new state, so the caller must have toggled it first. Unchecking the
// entire-file box changes nothing else.
void ApplyBoxClick(PrivilegeBoxes* boxes, int item) {
  PrivilegeBoxes& b = *boxes;
  if (item == kEntireFileBox) {
    if (b[kEntireFileBox]) {
      for (int other = kPrintBox; other <= kLastBox; ++other) b[other] = true;
      b.popupItem = 1;
    }
  } else if (item == kOpenBox) {
    b[kOpenBox] = true;
  } else if ((item >= kPrintBox && item <= kLastBox) || item == kMenuPopup) {
    // Any single change, even checking a box, ends entire-file access. Checking all the boxes one
    // by one does not bring it back.
    b[kEntireFileBox] = false;
    // The tie runs one way: unchecking the edit box later leaves the create box checked.
    if (item == kCreateRecordsBox && b[kCreateRecordsBox]) b[kEditBox] = true;
  }
}

Buttons DefinePasswordButtons(const PasswordButtonFacts& f) {
  Buttons buttons;
  // With a row selected, an empty text means "keep the password", so a blank password can be
  // created only with no row selected.
  buttons.create = (!f.rowSelected || !f.textEmpty) && f.owner == TextOwner::kNone;
  buttons.change = f.rowSelected && (f.boxesDiffer || (!f.textEmpty && f.owner != TextOwner::kOther));
  buttons.remove = f.rowSelected && !f.boxesDiffer && (f.textEmpty || f.owner == TextOwner::kSelectedOnly);
  // Create comes before change when both are offered, as with a selected row and a typed text that
  // no entry accepts.
  if (buttons.create) {
    buttons.defaultItem = kCreateButton;
  } else if (buttons.change) {
    buttons.defaultItem = kChangeButton;
  } else if (buttons.remove) {
    buttons.defaultItem = f.groupsExist ? kOverviewButton : kGroupsButton;
  }
  return buttons;
}

Buttons DefineGroupButtons(const GroupButtonFacts& f) {
  Buttons buttons;
  buttons.create = !f.nameEmpty && !f.takenByOther && !f.takenBySelected;
  // Renaming "sales" to "Sales" is a change: the selected group has the name with case ignored,
  // which rules out create, but it is not the same byte for byte.
  buttons.change = f.rowSelected && !f.nameEmpty && !f.sameAsSelected && !f.takenByOther;
  buttons.remove = f.rowSelected && f.sameAsSelected;
  if (buttons.create) {
    buttons.defaultItem = kCreateButton;
  } else if (buttons.change) {
    buttons.defaultItem = kChangeButton;
  } else if (buttons.remove) {
    buttons.defaultItem = kOverviewButton;
  } else if (!f.nameEmpty) {
    // The default can be a button that is not offered: a name held by another group leaves create
    // false, yet Create is the default.
    buttons.defaultItem = kCreateButton;
  }
  return buttons;
}

}  // namespace tabulo::access_dialogs
