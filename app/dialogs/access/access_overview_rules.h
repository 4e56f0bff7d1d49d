// The access overview without its window: the four lists it shows (groups,
// passwords, layouts, fields) read from the file, the check states a pivot
// row gives every list, which lists the user may change under that pivot,
// the states that follow a change, and what saving the pivot's marks
// writes. A state is an access code: 0 none, 1 full, 2 read-only (layouts
// and fields cycle through all three, groups and passwords through two).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "access_keys.h"
#include "password_document.h"

namespace tabulo::access_dialogs {

enum OverviewList : int { kNoPivot = 0, kGroupRows = 1, kPasswordRows = 2, kLayoutRows = 3, kFieldRows = 4 };
constexpr int kOverviewLists = 5;  // index 0 stands for no pivot
// The dialog items of the four lists, by list.
constexpr int kOverviewListItem[kOverviewLists] = {0, 103, 105, 107, 109};
constexpr int kOverviewSaveButton = 100;
constexpr int kOverviewRevertButton = 101;
constexpr int16_t kOverviewTemplate = 16318;
constexpr int16_t kAlertUnsavedOverview = 3500;

struct OverviewRow {
  passwords::OwnedKey key;
  std::string text;
  bool fullAccess = false;  // a password with access to the entire file
};

// The fields a layout shows, for a layout pivot and for a field pivot.
using LayoutFieldsReader = std::function<std::vector<passwords::OwnedKey>(const uint8_t* layoutKey)>;

struct OverviewRows {
  std::vector<OverviewRow> list[kOverviewLists];
};
// Groups by key, passwords as "Password n", layouts and fields by name.
OverviewRows LoadOverviewRows(int16_t slot);

struct OverviewStates {
  std::vector<uint8_t> list[kOverviewLists];
};
struct OverviewPivot {
  int list = kNoPivot;
  int row = -1;
  bool operator==(const OverviewPivot& other) const { return list == other.list && row == other.row; }
};

// Every list's states for the pivot (all zero without one, except that
// entire-file passwords are always checked).
OverviewStates PivotStates(int16_t slot, const OverviewRows& rows, const OverviewPivot& pivot,
                           const LayoutFieldsReader& layoutFields);
// Whether the user may change the checks of a list under the pivot.
bool ListEditable(const OverviewPivot& pivot, int list);
// How many check states the list's rows cycle through.
int CheckStatesOf(int list);
// After the user changed `list`: the lists that follow from it are shown
// again from the checked groups.
void FollowChange(int16_t slot, const OverviewRows& rows, const OverviewPivot& pivot, int list,
                  OverviewStates* states);
// The static items 112, 113 and 114, shown or hidden by pivot.
struct PivotTexts {
  bool show112 = false, show113 = false, show114 = false;
};
PivotTexts PivotTextsOf(const OverviewPivot& pivot);

// Writes the pivot's marks of the changed lists into the file: 0, or the
// engine's error of the first write the disk refused (the others are still
// tried and the list's checksum stored again, so the file stays whole).
[[nodiscard]] int16_t SaveOverview(passwords::PasswordDocument* document, const OverviewRows& rows, const OverviewPivot& pivot,
                  const OverviewStates& states, const bool changed[kOverviewLists]);

}  // namespace tabulo::access_dialogs
