// The access overview's lists, pivots and saving (access_overview_rules.h).
#include "access_overview_rules.h"

#include <cstring>

#include "access_dialog_rules.h"
#include "fields/field_area.h"
#include "group_access.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "password_list.h"
#include "storage_facade.h"

namespace tabulo::access_dialogs {
namespace {

using namespace tabulo::passwords;

// The first byte is the length and the characters follow, so a zeroed buffer gives an empty
// string.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// The storage path of a row's own node. Any list without a case of its own is taken as groups.
OwnedKey PathOf(int list, const OverviewRow& row) {
  switch (list) {
    case kPasswordRows: return Joined(kPasswordListKey, row.key.get());
    case kLayoutRows: return LayoutPath(row.key.get());
    case kFieldRows: return FieldPath(row.key.get());
    default: return Joined(kGroupListKey, row.key.get());
  }
}

// Tells an object that has a groups node from one that has none. PivotStates treats an object
// without the node as open to every group.
bool HasGroupEntries(int16_t slot, const OwnedKey& path) {
  return core::NodeCursor(slot, Joined(path.get(), kGroupsKey).get()).open();
}

// Whether the group is found below the object's groups node; the value read is not examined.
bool GroupListed(int16_t slot, const OwnedKey& path, const uint8_t* groupKey) {
  uint8_t value[256] = {};
  return core::StoreGet(slot, Joined(path.get(), kGroupsKey, groupKey).get(), value);
}

// Gives every list one zero state per row. The functions below index states by row number, so the
// sizes must match the rows before any mark is set.
void ClearAll(const OverviewRows& rows, OverviewStates* states) {
  for (int list = 0; list < kOverviewLists; ++list) states->list[list].assign(rows.list[list].size(), 0);
}

// Entire-file passwords are checked whatever the pivot.
void CheckFullAccessPasswords(const OverviewRows& rows, OverviewStates* states) {
  // This sets marks and clears none, so it must run after the password states have been sized and
  // zeroed.
  for (size_t row = 0; row < rows.list[kPasswordRows].size(); ++row)
    if (rows.list[kPasswordRows][row].fullAccess) states->list[kPasswordRows][row] = kFullAccess;
}

// The layouts and fields as the checked groups give them: the first group
// in key order that gives an object any access decides how it shows.
void ObjectsFromCheckedGroups(int16_t slot, const OverviewRows& rows, OverviewStates* states) {
  // The group states must be final before this runs. Each object list starts again from zero, so
  // access that came from a group unchecked since then disappears.
  for (int list : {kLayoutRows, kFieldRows}) {
    states->list[list].assign(rows.list[list].size(), 0);
    for (size_t group = 0; group < rows.list[kGroupRows].size(); ++group) {
      if (states->list[kGroupRows][group] == 0) continue;
      for (size_t row = 0; row < rows.list[list].size(); ++row) {
        // A code once found stays: if the first checked group gives read-only (2) and a later one
        // full (1), the object shows 2.
        if (states->list[list][row] != 0) continue;
        states->list[list][row] =
            ObjectGroupCode(slot, PathOf(list, rows.list[list][row]).get(), rows.list[kGroupRows][group].key.get());
      }
    }
  }
}

// The members of the checked groups (every password when the file has no groups).
void PasswordsFromCheckedGroups(int16_t slot, const OverviewRows& rows, OverviewStates* states) {
  const auto& groups = rows.list[kGroupRows];
  auto& marks = states->list[kPasswordRows];
  marks.assign(rows.list[kPasswordRows].size(), 0);
  for (size_t row = 0; row < marks.size(); ++row) {
    // Without groups the flag starts true and the loop is skipped, so every password is marked.
    bool member = groups.empty();
    for (size_t group = 0; group < groups.size() && !member; ++group)
      member = states->list[kGroupRows][group] != 0 &&
               IsGroupMember(slot, rows.list[kPasswordRows][row].key.get(), groups[group].key.get());
    if (member) marks[row] = kFullAccess;
  }
  // The assign above also wiped the marks of entire-file passwords, which must show whatever the
  // groups are.
  CheckFullAccessPasswords(rows, states);
}

// Gives -1 for a key that is not among the rows; the caller must test for it before using it as an
// index.
int RowOfKey(const std::vector<OverviewRow>& rows, const uint8_t* key) {
  for (size_t row = 0; row < rows.size(); ++row)
    if (core::KeyCompare(rows[row].key.get(), key)) return int(row);
  return -1;
}

}  // namespace

OverviewRows LoadOverviewRows(int16_t slot) {
  OverviewRows rows;
  for (GroupName& group : ListGroups(slot)) rows.list[kGroupRows].push_back({group.key, group.name, false});
  int number = 0;
  for (const OwnedKey& key : PasswordKeys(slot)) {
    PasswordEntry entry;
    // An unreadable entry is skipped before the number is raised, so the shown numbers have no
    // gaps: if the second of three entries fails, the rows are numbered 1 and 2.
    if (!ReadPasswordEntry(slot, key.get(), &entry)) continue;
    rows.list[kPasswordRows].push_back({key, PasswordRowText(++number, VerifyPassword("", entry)),
                                        (entry.Privileges() & kEntireFilePrivilege) != 0});
  }
  for (const OwnedKey& key : ChildKeys(slot, core::kLayoutListKey)) {
    uint8_t name[256] = {};
    core::StoreGet(slot, Joined(LayoutPath(key.get()).get(), core::KeyOfByte(1)).get(), name);
    rows.list[kLayoutRows].push_back({key, Text(name), false});
  }
  // GetFieldName takes a document rather than a slot, so a zeroed one is filled in with this file
  // as both its local and its main slot.
  core::FieldDocument fields{};
  fields.localSlot = fields.mainSlot = slot;
  for (const OwnedKey& key : ChildKeys(slot, core::kFieldListKey)) {
    uint8_t name[256] = {};
    core::GetFieldName(&fields, key.get(), name);
    rows.list[kFieldRows].push_back({key, Text(name), false});
  }
  return rows;
}

// Starts from cleared lists with the entire-file passwords checked, then fills in what the pivot
// implies. For a password, layout or field pivot the group marks come first, because the other
// lists are worked out from them.
OverviewStates PivotStates(int16_t slot, const OverviewRows& rows, const OverviewPivot& pivot,
                           const LayoutFieldsReader& layoutFields) {
  OverviewStates states;
  ClearAll(rows, &states);
  CheckFullAccessPasswords(rows, &states);
  // This also stops a row number that no longer fits the list, before it is used as an index.
  if (pivot.list == kNoPivot || pivot.row < 0 || pivot.row >= int(rows.list[pivot.list].size())) return states;
  const OverviewRow& at = rows.list[pivot.list][pivot.row];
  states.list[pivot.list][pivot.row] = kFullAccess;
  switch (pivot.list) {
    case kGroupRows:
      for (size_t row = 0; row < rows.list[kPasswordRows].size(); ++row)
        if (IsGroupMember(slot, rows.list[kPasswordRows][row].key.get(), at.key.get()))
          states.list[kPasswordRows][row] = kFullAccess;
      for (int list : {kLayoutRows, kFieldRows})
        for (size_t row = 0; row < rows.list[list].size(); ++row)
          states.list[list][row] = ObjectGroupCode(slot, PathOf(list, rows.list[list][row]).get(), at.key.get());
      break;
    case kPasswordRows:
      // An entire-file password reaches everything, so memberships and object codes are not read;
      // all groups, layouts and fields show full access.
      if (at.fullAccess) {
        for (int list : {kGroupRows, kLayoutRows, kFieldRows}) states.list[list].assign(rows.list[list].size(), 1);
        break;
      }
      for (size_t group = 0; group < rows.list[kGroupRows].size(); ++group)
        if (IsGroupMember(slot, at.key.get(), rows.list[kGroupRows][group].key.get()))
          states.list[kGroupRows][group] = kFullAccess;
      ObjectsFromCheckedGroups(slot, rows, &states);
      break;
    case kLayoutRows:
    case kFieldRows: {
      OwnedKey path = PathOf(pivot.list, at);
      // An object without group entries is open to all groups, so each group is checked. Once it
      // has entries, just the groups found there are.
      bool restricted = HasGroupEntries(slot, path);
      for (size_t group = 0; group < rows.list[kGroupRows].size(); ++group)
        if (!restricted || GroupListed(slot, path, rows.list[kGroupRows][group].key.get()))
          states.list[kGroupRows][group] = kFullAccess;
      // Rebuilds the whole password list from the group marks set just above, so it cannot move
      // before that loop.
      PasswordsFromCheckedGroups(slot, rows, &states);
      // The reader may be empty, and calling an empty std::function throws. The layout and field
      // cross marks are then left out.
      if (!layoutFields) break;
      if (pivot.list == kLayoutRows) {
        for (const OwnedKey& field : layoutFields(at.key.get())) {
          // A field of the layout that has no row in the field list is passed over.
          int row = RowOfKey(rows.list[kFieldRows], field.get());
          if (row >= 0) states.list[kFieldRows][row] = kFullAccess;
        }
      } else {
        // There is no lookup from a field to its layouts, so the reader is asked for each layout's
        // fields and the layouts holding the pivot field are marked.
        for (size_t layout = 0; layout < rows.list[kLayoutRows].size(); ++layout)
          for (const OwnedKey& field : layoutFields(rows.list[kLayoutRows][layout].key.get()))
            if (core::KeyCompare(field.get(), at.key.get())) states.list[kLayoutRows][layout] = kFullAccess;
      }
      break;
    }
    default: break;
  }
  return states;
}

// A group pivot opens the three other lists, while any other pivot opens the groups alone. The
// pivot's own list can therefore never be changed.
bool ListEditable(const OverviewPivot& pivot, int list) {
  if (pivot.list == kNoPivot || pivot.row < 0) return false;
  if (pivot.list == kGroupRows) return list == kPasswordRows || list == kLayoutRows || list == kFieldRows;
  return list == kGroupRows;
}

int CheckStatesOf(int list) { return list == kLayoutRows || list == kFieldRows ? 3 : 2; }

void FollowChange(int16_t slot, const OverviewRows& rows, const OverviewPivot& pivot, int list,
                  OverviewStates* states) {
  // The other lists are computed from the group marks, so a change in any of them has nothing to
  // pass on.
  if (list != kGroupRows) return;
  if (pivot.list == kPasswordRows) ObjectsFromCheckedGroups(slot, rows, states);
  if (pivot.list == kLayoutRows || pivot.list == kFieldRows) PasswordsFromCheckedGroups(slot, rows, states);
}

// A group pivot, or none, leaves all three texts hidden.
PivotTexts PivotTextsOf(const OverviewPivot& pivot) {
  PivotTexts texts;
  if (pivot.list == kPasswordRows) texts.show113 = texts.show114 = true;
  if (pivot.list == kLayoutRows) texts.show112 = texts.show114 = true;
  if (pivot.list == kFieldRows) texts.show112 = texts.show113 = true;
  return texts;
}

int16_t SaveOverview(PasswordDocument* document, const OverviewRows& rows, const OverviewPivot& pivot,
                     const OverviewStates& states, const bool changed[kOverviewLists]) {
  // Without a valid pivot nothing is written, and the checksum is left alone too.
  if (pivot.list == kNoPivot || pivot.row < 0 || pivot.row >= int(rows.list[pivot.list].size())) return 0;
  int16_t error = 0;
  // Keeps the first error that is not 0. The write is an argument and has run before this is
  // entered, so a failure does not stop the later writes.
  auto keep = [&error](int16_t written) {
    if (error == 0) error = written;
  };
  const int16_t file = document->fileSlot;
  const OverviewRow& at = rows.list[pivot.list][pivot.row];
  if (pivot.list == kGroupRows) {
    for (int list : {kPasswordRows, kLayoutRows, kFieldRows}) {
      if (!changed[list]) continue;
      for (size_t row = 0; row < rows.list[list].size(); ++row) {
        const OverviewRow& x = rows.list[list][row];
        uint8_t state = states.list[list][row];
        if (list == kPasswordRows) {
          // Entire-file passwords show as checked under every group, so saving their marks would
          // write memberships that nobody chose.
          if (!x.fullAccess) keep(SetGroupMember(document, x.key.get(), at.key.get(), state != 0));
        } else {
          keep(SaveObjectGroupCode(file, PathOf(list, x).get(), at.key.get(), state));
        }
      }
    }
  } else if (changed[kGroupRows] && !at.fullAccess) {
    // The full set of checked groups is handed over in one call, not the differences. With states
    // 1, 0, 1 the list holds the first and third group.
    std::vector<OwnedKey> granted;
    for (size_t group = 0; group < rows.list[kGroupRows].size(); ++group)
      if (states.list[kGroupRows][group] == kFullAccess) granted.push_back(rows.list[kGroupRows][group].key);
    keep(SaveObjectGroups(file, PathOf(pivot.list, at).get(), granted));
  }
  // Memberships live beside the entries; the list's checksum is stored again
  // with them, as after every change of the password area.
  AccessAreaLock lock(*document);
  // Reached even when a write above failed or no list had changed; its own error is returned only
  // if none came before it.
  keep(StorePasswordChecksum(file));
  return error;
}

}  // namespace tabulo::access_dialogs
