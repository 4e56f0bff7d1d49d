// Group access of layouts and fields, and the group list's changes.
#include "group_access.h"

#include <cstring>

#include "conversion/language_map.h"
#include "fields/field_area.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "os/engine_errors.h"
#include "password_list.h"
#include "storage_facade.h"
#include "intl/xintl.h"

namespace tabulo::passwords {
namespace {

// The stored value at the key: false when missing; length 0 for a bare key.
bool ReadValue(int16_t slot, const uint8_t* key, uint8_t* value) {
  // Cleared first, so the buffer must hold 256 bytes.
  std::memset(value, 0, 256);
  return core::StoreGet(slot, key, value);
}

// Upper-cases a copy through a length-prefixed buffer, so names compare without regard to case;
// what lies beyond 255 bytes is left out.
std::string FoldedName(const std::string& name) {
  unsigned char text[256] = {};
  text[0] = uint8_t(name.size() < 255 ? name.size() : 255);
  std::memcpy(text + 1, name.data(), text[0]);
  XUpperString(text, 0);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Stores the name behind a length byte. The callers here refuse longer names first, so the cut
// does not touch names they pass.
int16_t PutName(int16_t slot, const uint8_t* key, const std::string& name) {
  uint8_t value[256] = {};
  value[0] = uint8_t(name.size() < size_t(kMaxGroupNameLength) ? name.size() : size_t(kMaxGroupNameLength));
  std::memcpy(value + 1, name.data(), value[0]);
  return core::StorePut(slot, key, value);
}

// Keeps the first error of a run of writes.
void KeepFirst(int16_t* first, int16_t error) {
  if (*first == kEngineNoErr) *first = error;
}

// Full paths of the fields, then the layouts: the objects below which a group can have an entry.
// Creating and deleting a group both go through this list.
std::vector<OwnedKey> ObjectPaths(int16_t slot) {
  std::vector<OwnedKey> paths;
  for (const OwnedKey& field : ChildKeys(slot, core::kFieldListKey)) paths.push_back(FieldPath(field.get()));
  for (const OwnedKey& layout : ChildKeys(slot, core::kLayoutListKey)) paths.push_back(LayoutPath(layout.get()));
  return paths;
}

// KeyCompare answers true for equal keys, unlike memcmp.
bool IsNoGroupKey(const uint8_t* key) { return core::KeyCompare(key, kNoGroupKey); }

// Walks the object's group entries for the password's member groups. Layouts
// end at an empty entry; fields also at a one-byte 1.
uint8_t MemberGroupsCode(int16_t slot, const uint8_t* objectGroups, const uint8_t* passwordKey, bool endAtOne) {
  // When no entry ends the walk, the last member group in key order decides: with endAtOne, codes
  // 2 then 3 give 3, while 2 then 1 give full access. Without a member group it stays at no
  // access.
  uint8_t code = kNoAccess;
  for (const OwnedKey& group : ChildKeys(slot, objectGroups)) {
    // The byte-0 key only keeps the sub-tree in being and is no group.
    if (IsNoGroupKey(group.get()) || !IsGroupMember(slot, passwordKey, group.get())) continue;
    uint8_t value[256];
    ReadValue(slot, Joined(objectGroups, group.get()).get(), value);
    if (value[0] == 0 || (endAtOne && value[1] == kFullAccess)) return kFullAccess;
    code = value[1];
  }
  return code;
}

}  // namespace

OwnedKey FieldPath(const uint8_t* fieldKey) { return Joined(core::kFieldListKey, fieldKey); }
OwnedKey LayoutPath(const uint8_t* layoutKey) { return Joined(core::kLayoutListKey, layoutKey); }

bool HasGroups(int16_t slot) { return NodeHasChildren(slot, kGroupListKey); }

// The names come in key order, not sorted by text.
std::vector<GroupName> ListGroups(int16_t slot) {
  std::vector<GroupName> groups;
  for (const OwnedKey& key : ChildKeys(slot, kGroupListKey)) {
    uint8_t value[256];
    ReadValue(slot, Joined(kGroupListKey, key.get()).get(), value);
    groups.push_back({key, std::string(reinterpret_cast<const char*>(value + 1), value[0])});
  }
  return groups;
}

// Finds the list entry of the password in use by comparing salt and hash with those kept when it
// matched, not by a remembered key. hasGroups says only that the entry has a group sub-tree, which
// is also true when nothing but the byte-0 key is in it.
bool FindCurrentPasswordGroups(int16_t slot, const PasswordDocument& document, OwnedKey* passwordKey,
                               bool* hasGroups) {
  *hasGroups = false;
  if (!document.current.matched) return false;
  for (const OwnedKey& key : PasswordKeys(slot)) {
    PasswordEntry entry;
    if (!ReadPasswordEntry(slot, key.get(), &entry) ||
        std::memcmp(entry.SaltAndHash(), document.current.saltAndHash, kSaltBytes + kHashBytes) != 0)
      continue;
    *passwordKey = key;
    *hasGroups = core::NodeCursor(slot, Joined(kPasswordListKey, key.get(), kGroupsKey).get()).open();
    return true;
  }
  // A password was matched earlier, but no entry has its salt and hash now. Callers take this as a
  // password that has left the file.
  return false;
}

// Looks the layout up, then the password, then the groups they share. A layout without a group
// sub-tree is open to everyone, so the password is looked for only when there is one.
uint8_t GetLayoutAccess(PasswordDocument* document, const uint8_t* layoutKey) {
  if (document->FullAccess() || !layoutKey || layoutKey[0] == 0 || core::KeyCompare(layoutKey, core::kHighestBoundKey))
    return kFullAccess;
  OwnedKey path = LayoutPath(layoutKey);
  int16_t slot = 0;
  // The work copy goes first; the file is asked only when the layout is not in it.
  if (document->workSlot && core::NodeCursor(document->workSlot, path.get()).open()) {
    slot = document->workSlot;
  } else if (core::NodeCursor(document->fileSlot, path.get()).open()) {
    slot = document->fileSlot;
  } else {
    return kNoAccess;
  }
  OwnedKey groups = Joined(path.get(), kGroupsKey);
  if (!core::NodeCursor(slot, groups.get()).open()) return kFullAccess;
  OwnedKey passwordKey;
  bool memberships = false;
  if (!FindCurrentPasswordGroups(document->Home(), *document, &passwordKey, &memberships)) {
    // The window is only marked here; the closing is left for later, and this call answers no
    // access.
    document->closeWindowLater = true;
    return kNoAccess;
  }
  if (!memberships) return kNoAccess;
  // Memberships live in the home slot; the layout's entries where it was found.
  uint8_t code = kNoAccess;
  for (const OwnedKey& group : ChildKeys(slot, groups.get())) {
    if (IsNoGroupKey(group.get()) || !IsGroupMember(document->Home(), passwordKey.get(), group.get())) continue;
    uint8_t value[256];
    ReadValue(slot, Joined(groups.get(), group.get()).get(), value);
    // A bare key grants full access and ends the walk. Otherwise the last member group's code
    // stands, and a one-byte 1 does not stop the walk as it does for fields.
    if (value[0] == 0) return kFullAccess;
    code = value[1];
  }
  return code;
}

// Works out the access byte of the fields for the current password and stores it in their
// definitions in the home slot, where CanAccessField reads it. It therefore has to run again after
// the password or the groups change.
int16_t ComputeFieldAccess(PasswordDocument* document) {
  int16_t home = document->Home();
  // Access is worked out from the home copy; one that could not be taken
  // again is shown, and the copy last taken decides.
  if (home != document->fileSlot)
    core::ShowStoreFailure(core::StoreCopyTreeStatus(document->fileSlot, kAccessRootKey, home, kAccessRootKey, false),
                           home);
  OwnedKey passwordKey;
  bool memberships = false;
  bool located = FindCurrentPasswordGroups(home, *document, &passwordKey, &memberships);
  // With full access no password entry is needed, so a missing one closes nothing.
  if (!located && !document->FullAccess()) document->closeWindowLater = true;
  core::FieldDocument fields{};
  fields.localSlot = home;
  fields.mainSlot = home;
  int16_t result = 0;
  for (const OwnedKey& field : ChildKeys(home, core::kFieldListKey)) {
    // Full access is the starting point; the group walk replaces it only when the password was
    // found, has a group sub-tree, and the field has one too.
    uint8_t code = kFullAccess;
    OwnedKey groups = Joined(FieldPath(field.get()).get(), kGroupsKey);
    if (!document->FullAccess() && located && memberships && core::NodeCursor(home, groups.get()).open())
      code = MemberGroupsCode(home, groups.get(), passwordKey.get(), true);
    TFieldDefinition definition;
    core::GetFieldDef(&fields, field.get(), &definition);
    // Only a changed byte is written, so a repeated run with the same password writes no
    // definitions.
    if (definition.access != code) {
      definition.access = code;
      // A field whose access byte the disk refused would keep the access of
      // the password before: the window closes as for a password that left.
      if (int16_t error = core::PutFieldDef(&fields, field.get(), definition)) {
        document->closeWindowLater = true;
        return error;
      }
    }
    // Only a text field that is neither summary nor global depends on its index language being
    // listed; a global text field passes with any language.
    bool usable = definition.dataType != core::kTextType || definition.storageKind == core::kSummaryField ||
                  definition.storageKind == core::kGlobalField || core::IsIndexLanguageListed(definition.indexLanguage);
    if (!usable) {
      // The walk ends here, so the fields after this one keep the access byte they had.
      result = kFieldWalkStopped;
      break;
    }
  }
  // Reached after a stopped walk too, so the locked design option still takes the design bits
  // away; a failed write above returns before it.
  if (document->optionWord & kLockedDesignOption) document->current.privileges &= uint16_t(~kLockedDesignBits);
  // A password that was not found outranks a stopped walk in the result.
  if (!located && !document->FullAccess()) return 1;
  return result;
}

// Reads the byte ComputeFieldAccess stored and works nothing out itself.
uint8_t CanAccessField(PasswordDocument* document, const uint8_t* fieldKey) {
  if (document->FullAccess()) return kFullAccess;
  core::FieldDocument fields{};
  fields.localSlot = document->Home();
  fields.mainSlot = document->Home();
  TFieldDefinition definition;
  core::GetFieldDef(&fields, fieldKey, &definition);
  return definition.access;
}

std::string GetCurrentGroupNames(PasswordDocument* document) {
  int16_t home = document->Home();
  std::string names;
  OwnedKey passwordKey;
  bool memberships = false;
  // With full access the lookup is skipped, and the loop below then lists each group.
  bool located = !document->FullAccess() && FindCurrentPasswordGroups(home, *document, &passwordKey, &memberships);
  for (const GroupName& group : ListGroups(home)) {
    if (!document->FullAccess() &&
        !(located && memberships && IsGroupMember(home, passwordKey.get(), group.key.get())))
      continue;
    // A carriage return goes between names only, so one group gives just its name and none gives
    // an empty string.
    if (!names.empty()) names += '\r';
    names += group.name;
  }
  return names;
}

// Gives a new object a bare entry, which means full access, for each existing group. The keys
// carry no object path, so objectSlot must be positioned at the object. In a file without groups
// nothing is written and the object stays open to everyone.
int16_t AddObjectToGroupPrivileges(int16_t slot, int16_t objectSlot) {
  int16_t error = kEngineNoErr;
  for (const OwnedKey& group : ChildKeys(slot, kGroupListKey))
    KeepFirst(&error, core::StorePutKey(objectSlot, Joined(kGroupsKey, group.get()).get()));
  return error;
}

// "Sales" and "SALES" count as the same name. exceptKey leaves a group out of the check, so
// renaming it can change just the case of its letters.
bool GroupNameTaken(int16_t slot, const std::string& name, const uint8_t* exceptKey) {
  std::string folded = FoldedName(name);
  for (const GroupName& group : ListGroups(slot)) {
    if (exceptKey && core::KeyCompare(group.key.get(), exceptKey)) continue;
    if (FoldedName(group.name) == folded) return true;
  }
  return false;
}

int16_t CreateGroup(PasswordDocument* document, const std::string& name, uint8_t* keyOut) {
  int16_t file = document->fileSlot;
  if (name.empty() || name.size() > size_t(kMaxGroupNameLength) || GroupNameTaken(file, name, nullptr))
    return kErrBadParameter;
  // Asked before the new name is stored, since afterwards the list would not be empty.
  bool first = !HasGroups(file);
  core::NodeCursor counter(file, kGroupCounterNodeKey, core::NodeCursor::Missing::kCreate);
  if (!counter.open()) return counter.error();
  core::NodeCursor list(file, kGroupListKey, core::NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  OwnedKey group;
  if (int16_t error = core::StoreNextSerial(group.get(), counter.slot())) return error;
  if (group.get()[0] == 0) return kErrBadParameter;  // no serial left
  // A group whose name was not stored is no group: nothing refers to it yet.
  if (int16_t error = PutName(list.slot(), group.get(), name)) return error;
  int16_t error = kEngineNoErr;
  // Entries made below give the objects group sub-trees, and a password without groups gets no
  // access to such layouts. The passwords already there therefore join the first group; later
  // groups start without members.
  if (first) {
    for (const OwnedKey& password : PasswordKeys(file))
      KeepFirst(&error, core::StorePutKey(
                            file, Joined(kPasswordListKey, password.get(), Joined(kGroupsKey, group.get()).get()).get()));
  }
  // A bare entry gives the new group full access to the fields and layouts there are. A failed
  // write does not stop the rest, and the first error is returned.
  for (const OwnedKey& object : ObjectPaths(file))
    KeepFirst(&error, core::StorePutKey(file, Joined(object.get(), kGroupsKey, group.get()).get()));
  // Also set when some of the entries failed, because the group itself exists by now.
  if (keyOut) core::KeyCopy(keyOut, group.get());
  return error;
}

// Passing the group's own key to the name check lets it keep its name.
int16_t RenameGroup(PasswordDocument* document, const uint8_t* groupKey, const std::string& name) {
  int16_t file = document->fileSlot;
  if (name.empty() || name.size() > size_t(kMaxGroupNameLength) || GroupNameTaken(file, name, groupKey))
    return kErrBadParameter;
  // Only the value changes. Memberships and object entries refer to the key, so they stay valid.
  return PutName(file, Joined(kGroupListKey, groupKey).get(), name);
}

// Takes the group out of the list, then out of the passwords and objects that refer to it. Entries
// that are not there are no error, and a failure does not stop the remaining deletions.
int16_t DeleteGroup(PasswordDocument* document, const uint8_t* groupKey) {
  int16_t file = document->fileSlot;
  int16_t error = IgnoreMissing(core::StoreDelete(file, Joined(kGroupListKey, groupKey).get()));
  for (const OwnedKey& password : PasswordKeys(file))
    KeepFirst(&error, IgnoreMissing(core::StoreDelete(
                          file, Joined(kPasswordListKey, password.get(), Joined(kGroupsKey, groupKey).get()).get())));
  for (const OwnedKey& object : ObjectPaths(file))
    KeepFirst(&error, IgnoreMissing(core::StoreDelete(file, Joined(object.get(), kGroupsKey, groupKey).get())));
  return error;
}

// Membership is the mere presence of the key; its value is not looked at. For password [3] and
// group [2] the key is [23][5][5][3][14][2].
bool IsGroupMember(int16_t slot, const uint8_t* passwordKey, const uint8_t* groupKey) {
  OwnedKey key = Joined(kPasswordListKey, passwordKey, Joined(kGroupsKey, groupKey).get());
  uint8_t value[256];
  return ReadValue(slot, key.get(), value);
}

int16_t SetGroupMember(PasswordDocument* document, const uint8_t* passwordKey, const uint8_t* groupKey,
                       bool member) {
  OwnedKey key = Joined(kPasswordListKey, passwordKey, Joined(kGroupsKey, groupKey).get());
  // A byte-0 key left from an earlier removal can stay beside the group, since the access walks
  // skip it.
  if (member) return core::StorePutKey(document->fileSlot, key.get());
  if (int16_t error = IgnoreMissing(core::StoreDelete(document->fileSlot, key.get()))) return error;
  // The sub-tree stays, so the password keeps counting as one that has groups.
  return core::StorePutKey(document->fileSlot,
                           Joined(kPasswordListKey, passwordKey, Joined(kGroupsKey, kNoGroupKey).get()).get());
}

// Tells three cases apart: no group sub-tree is full access, a sub-tree without this group is no
// access, and an entry gives its byte, or full access when it is bare.
uint8_t ObjectGroupCode(int16_t slot, const uint8_t* objectPath, const uint8_t* groupKey) {
  OwnedKey groups = Joined(objectPath, kGroupsKey);
  if (!core::NodeCursor(slot, groups.get()).open()) return kFullAccess;
  uint8_t value[256];
  if (!ReadValue(slot, Joined(groups.get(), groupKey).get(), value)) return kNoAccess;
  return value[0] == 0 ? uint8_t(kFullAccess) : value[1];
}

// No access is stored as a missing entry, other states as a one-byte value. Either way the object
// has a group sub-tree afterwards, so groups without an entry in it read as no access.
int16_t SaveObjectGroupCode(int16_t slot, const uint8_t* objectPath, const uint8_t* groupKey, uint8_t state) {
  OwnedKey groups = Joined(objectPath, kGroupsKey);
  OwnedKey entry = Joined(groups.get(), groupKey);
  if (state != kNoAccess) {
    uint8_t value[2] = {1, state};
    return core::StorePut(slot, entry.get(), value);
  } else if (core::NodeCursor(slot, groups.get()).open()) {
    // Deleting the last entry must not make the object look as if it had no groups, which would
    // mean full access; the byte-0 key keeps the sub-tree.
    if (int16_t error = IgnoreMissing(core::StoreDelete(slot, entry.get()))) return error;
    return core::StorePutKey(slot, Joined(groups.get(), kNoGroupKey).get());
  } else {
    // The first restriction on this object: the byte-0 key creates the sub-tree, and the group's
    // lack of an entry then denies it.
    return core::StorePutKey(slot, Joined(groups.get(), kNoGroupKey).get());
  }
}

int16_t SaveObjectGroups(int16_t slot, const uint8_t* objectPath, const std::vector<OwnedKey>& granted) {
  OwnedKey groups = Joined(objectPath, kGroupsKey);
  // Written before the groups are gone through, so an empty granted list leaves a sub-tree that
  // admits no group instead of an object open to everyone.
  int16_t error = core::StorePutKey(slot, Joined(groups.get(), kNoGroupKey).get());
  for (const GroupName& group : ListGroups(slot)) {
    bool grant = false;
    // Only listed groups are handled, so a granted key that is not in the list has no effect.
    for (const OwnedKey& key : granted) grant = grant || core::KeyCompare(key.get(), group.key.get());
    OwnedKey entry = Joined(groups.get(), group.key.get());
    if (grant) {
      // Length 1 and the full access code, replacing whatever code the group had on this object.
      uint8_t value[2] = {1, kFullAccess};
      KeepFirst(&error, core::StorePut(slot, entry.get(), value));
    } else {
      KeepFirst(&error, IgnoreMissing(core::StoreDelete(slot, entry.get())));
    }
  }
  return error;
}

}  // namespace tabulo::passwords
