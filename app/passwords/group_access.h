// Groups and the access of passwords to layouts and fields: the answers the
// program asks (may the current password see this layout, how may it use
// this field, which groups is it in) and the changes the groups dialog and
// the access overview make.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "access_keys.h"
#include "password_document.h"

namespace tabulo::passwords {

// Whether the group list [23][14][5] of the slot holds a group.
bool HasGroups(int16_t slot);
struct GroupName {
  OwnedKey key;
  std::string name;
};
std::vector<GroupName> ListGroups(int16_t slot);

// Locates the document's current password in the slot's list; `groups`
// gets its key when found. Answers whether it was found; `hasGroups`
// whether its [14] sub-tree exists.
bool FindCurrentPasswordGroups(int16_t slot, const PasswordDocument& document, OwnedKey* passwordKey,
                               bool* hasGroups);

// The access code of the layout [4][5][layoutKey] for the current password.
// An empty key or [255] (no particular layout) answers full access.
uint8_t GetLayoutAccess(PasswordDocument* document, const uint8_t* layoutKey);
// Recomputes the access byte of every field definition in the home slot
// (after copying [23] there): 0, 1 when the current password left the list,
// kFieldWalkStopped when a definition that cannot be used stopped the walk,
// or the engine's error of an access byte the disk refused (the document's
// window is then to close, as for a password that left the list).
int16_t ComputeFieldAccess(PasswordDocument* document);
// The field's access byte as ComputeFieldAccess stored it (1 for an
// entire-file password).
uint8_t CanAccessField(PasswordDocument* document, const uint8_t* fieldKey);
// The current password's group names joined by carriage returns (all groups
// for an entire-file password); empty when the file has no groups.
std::string GetCurrentGroupNames(PasswordDocument* document);

// A new field or layout (objectSlot stands on its node) enters every group
// with full access; nothing when the file has no group. The changes below
// answer 0 when stored, else the engine's error of the first write the disk
// refused (the writes after it are still tried, so as much as the disk takes
// is kept); CreateGroup and RenameGroup answer kErrBadParameter for a name
// they refuse (empty, too long or taken).
[[nodiscard]] int16_t AddObjectToGroupPrivileges(int16_t slot, int16_t objectSlot);

// Groups. Names are compared without regard to case.
bool GroupNameTaken(int16_t slot, const std::string& name, const uint8_t* exceptKey);
// The first group makes every password a member; every group enters each
// field and layout with full access.
[[nodiscard]] int16_t CreateGroup(PasswordDocument* document, const std::string& name, uint8_t* keyOut);
[[nodiscard]] int16_t RenameGroup(PasswordDocument* document, const uint8_t* groupKey, const std::string& name);
// Removes the group and its key from every password, layout and field; the
// engine's error of the first removal that failed (the rest go on, so that
// as little as possible names a group that is gone).
[[nodiscard]] int16_t DeleteGroup(PasswordDocument* document, const uint8_t* groupKey);

// Memberships and codes, as the access overview saves them. The object key
// is a full path from the slot's position ([3][5][f] or [4][5][l]).
bool IsGroupMember(int16_t slot, const uint8_t* passwordKey, const uint8_t* groupKey);
[[nodiscard]] int16_t SetGroupMember(PasswordDocument* document, const uint8_t* passwordKey, const uint8_t* groupKey,
                                     bool member);
// The code a group has for an object: 1 without [14], the stored code, 0
// when [14] lacks the group.
uint8_t ObjectGroupCode(int16_t slot, const uint8_t* objectPath, const uint8_t* groupKey);
// Saves one object's state under a group pivot: a code writes [14][g]; 0
// removes it, or restricts an object without [14] with the byte-0 key.
[[nodiscard]] int16_t SaveObjectGroupCode(int16_t slot, const uint8_t* objectPath, const uint8_t* groupKey,
                                          uint8_t state);
// Saves an object pivot's groups: [14] made when missing, each granted group
// written with code 1, every other removed.
[[nodiscard]] int16_t SaveObjectGroups(int16_t slot, const uint8_t* objectPath, const std::vector<OwnedKey>& granted);

// Object paths of the field and layout lists.
OwnedKey FieldPath(const uint8_t* fieldKey);
OwnedKey LayoutPath(const uint8_t* layoutKey);

}  // namespace tabulo::passwords
