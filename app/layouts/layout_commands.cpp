// New, Duplicate and Delete Layout (layout_commands.h).
#include "layout_commands.h"

#include <algorithm>
#include <cstring>

#include "hosted_layouts.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_parts.h"
#include "layout_publishing.h"
#include "layout_records.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "layout_storage_copies.h"
#include "layout_store_writer.h"
#include "node_cursor.h"
#include "sharing/guest_locks.h"
#include "store_cursor.h"
#include "string_kit.h"

namespace tabulo::layout {
namespace {

constexpr int16_t kStopped = 1;
constexpr uint8_t kDeleteLockKind = 2;

void SetCounted(uint8_t* counted, const std::string& text) {
  counted[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(counted + 1, text.data(), counted[0]);
}

std::string Text(const uint8_t* counted) { return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]); }

// A new layout's one part: the body.
int16_t WriteBlankBody(int16_t slot, const uint8_t* key) {
  StoredLayoutWriter writer(slot, key);
  PartRecord body;
  InitPartRecord(&body, kBody);
  body.height = kBlankBodyHeight;
  body.fill = DefaultPartFill();
  writer.AddPart(body);
  return writer.Finish() ? int16_t(0) : int16_t(kErrBadParameter);
}

// Each picture object of the window's loaded layout, one use more or less.
void ChangePictureUses(WindowLayout* layout, LayoutCommandHost& host, bool added) {
  LayoutObjectRecord* records = nullptr;
  int16_t count = 0;
  if (!AcquireLayoutObjects(layout, &records, &count)) return;
  for (int16_t i = 0; i < count; ++i)
    if (records[i].objectType == kPictureObject && (records[i].stateFlags & kStateRemoved) == 0 &&
        IsShortKey(records[i].styleKey) && records[i].styleKey[0] > 0)
      host.ChangePictureUse(records[i].styleKey, added);
  ReleaseLayoutObjects(layout, &records);
}

// The creation's lock on the new layout's data is the window's only until
// the layout is made: it goes at once.
void ReleaseCreationLock(int16_t fileSlot, const uint8_t* key) {
  core::StoreKey dataKey;
  if (LayoutDataKey(key, dataKey)) core::sharing::HostUnlockObject(fileSlot, dataKey);
}

// Request 30 and the window's count: the new layout's key in `key`.
int16_t AddNewLayout(WindowLayout* layout, WindowLayoutList* list, const std::string& name, uint8_t* key,
                     const LayoutCommandTexts& texts) {
  if (int16_t error = RequestNewLayout(layout->fileSlot, name, key)) return error;
  ++layout->layoutCount;
  UpdateLayoutListItem(list, layout, key, layout->layoutCount, false, texts.unnamedLayout);
  ReleaseCreationLock(layout->fileSlot, key);
  return 0;
}

}  // namespace

std::string StoredLayoutName(int16_t slot, const uint8_t* key) {
  core::StoreKey dataKey;
  uint8_t value[256] = {};
  if (!LayoutDataKey(key, dataKey)) return "";
  core::NodeCursor data(slot, dataKey);
  if (!data.open() || !core::StoreGet(data.slot(), core::KeyOfByte(kNameItem), value)) return "";
  return Text(value);
}

int16_t PutLayoutName(int16_t slot, const uint8_t* key, const std::string& name) {
  core::StoreKey dataKey;
  if (!LayoutDataKey(key, dataKey)) return kErrBadParameter;
  core::NodeCursor data(slot, dataKey);
  if (!data.open()) return data.error();
  uint8_t value[256];
  SetCounted(value, name);
  return core::StorePut(data.slot(), core::KeyOfByte(kNameItem), value);
}

std::string DefaultLayoutName(const std::string& prefix, int16_t layoutCount) {
  return prefix + std::to_string(int(layoutCount) + 1);
}

std::string UniqueLayoutName(const std::string& name, const std::string& copySuffix,
                             const std::vector<std::string>& taken) {
  uint8_t counted[256], suffix[256];
  SetCounted(counted, name.substr(0, size_t(kLayoutNameLimit)));
  SetCounted(suffix, copySuffix);
  auto isTaken = [&](const uint8_t* candidate) {
    return std::find(taken.begin(), taken.end(), Text(candidate)) != taken.end();
  };
  // Too long with its suffix: the name gives way before the suffix, which
  // keeps counting.
  auto shorten = [&](uint8_t* candidate, int maxLength) {
    const std::string text = Text(candidate);
    const size_t at = text.rfind(" " + copySuffix);
    if (at == std::string::npos || text.size() - at > size_t(maxLength)) return false;
    const size_t excess = text.size() - size_t(maxLength);
    if (excess > at) return false;
    SetCounted(candidate, text.substr(0, at - excess) + text.substr(at));
    return true;
  };
  shell::MakeUniqueName(counted, sizeof counted, kLayoutNameLimit, suffix, isTaken, shorten);
  return Text(counted);
}

int16_t NewLayoutCommand(WindowLayout* layout, WindowLayoutList* list, LayoutCommandHost& host,
                         const LayoutCommandTexts& texts) {
  CurrentLayoutList(list, layout, texts.unnamedLayout);
  const std::string name = DefaultLayoutName(texts.newLayoutPrefix, layout->layoutCount);
  uint8_t key[8] = {};
  if (int16_t error = AddNewLayout(layout, list, name, key, texts)) return error;
  if (int16_t error = WriteBlankBody(layout->layoutSlot, key)) return error;
  host.GoToLayout(key);
  return 0;
}

int16_t CreateNamedLayout(WindowLayout* layout, WindowLayoutList* list, const std::string& name, uint8_t* key,
                          const LayoutCommandTexts& texts) {
  CurrentLayoutList(list, layout, texts.unnamedLayout);
  return AddNewLayout(layout, list, name, key, texts);
}

int16_t DuplicateLayoutCommand(WindowLayout* layout, WindowLayoutList* list, LayoutCommandHost& host,
                               const LayoutCommandTexts& texts) {
  if (!host.MayEdit() || layout->key[0] == 0) return kStopped;
  uint8_t from[8] = {};
  std::memcpy(from, layout->key, layout->key[0] + 1u);
  std::vector<std::string> taken;
  for (const LayoutListItem& item : CurrentLayoutList(list, layout, texts.unnamedLayout).items)
    taken.push_back(item.name);
  std::string name = StoredLayoutName(layout->layoutSlot, from);
  if (name.empty()) name = texts.unnamedLayout;
  const std::string unique = UniqueLayoutName(name, texts.copySuffix, taken);
  uint8_t key[8] = {};
  if (int16_t error = AddNewLayout(layout, list, unique, key, texts)) return error;
  // Everything below the layout's data comes along; the copy brought the
  // old name, so the new one is written again.
  if (!CopyLayoutData(layout->layoutSlot, from, key)) return kErrBadParameter;
  if (int16_t error = PutLayoutName(layout->layoutSlot, key, unique)) return error;
  if (int16_t error = SyncLayoutListEntry(layout->fileSlot, layout->layoutSlot, key)) return error;
  LayoutSettings settings;
  if (ReadLayoutSettings(layout->layoutSlot, key, &settings) && (settings.viewFlags & kViewHidden) != 0)
    list->stale = true;
  else
    UpdateLayoutListItem(list, layout, key, layout->layoutCount, false, texts.unnamedLayout);
  host.GoToLayout(key);
  // The copy's pictures share the original's values.
  ChangePictureUses(layout, host, true);
  return 0;
}

int16_t DeleteLayoutCommand(WindowLayout* layout, WindowLayoutList* list, LayoutCommandHost& host, bool ask,
                            const LayoutCommandTexts& texts) {
  if (!host.MayEdit() || layout->key[0] == 0) return kStopped;
  if (ask && !host.Ask(kDeleteLayoutQuestion)) return kStopped;
  uint8_t key[8] = {};
  std::memcpy(key, layout->key, layout->key[0] + 1u);
  core::StoreKey dataKey;
  if (!LayoutDataKey(key, dataKey)) return kErrBadParameter;
  // A guest's editing phase holds the host's lock on the data; the delete
  // takes it over in the second mode. This copy's own files hold no such
  // lock (nobody else edits them meanwhile), and asking would only wait.
  if (core::KindOfSlot(layout->fileSlot) == core::kSlotHosted &&
      !core::sharing::HostLockKeyAlt(layout->fileSlot, dataKey, kDeleteLockKind))
    return kStopped;
  const LayoutDeletion deletion = RequestDeleteLayout(layout->fileSlot, key);
  if (deletion != LayoutDeletion::kDeleted) {
    host.ShowAlert(kLastLayoutNotDeleted);
    return kLastLayoutNotDeleted;
  }
  // The deleted layout is still loaded: its pictures give their uses back.
  ChangePictureUses(layout, host, false);
  layout->changed = false;
  layout->lockHeld = false;
  CurrentLayoutList(list, layout, texts.unnamedLayout);
  int16_t number = layout->number;
  UpdateLayoutListItem(list, layout, key, number, true, texts.unnamedLayout);
  --layout->layoutCount;
  // The layout that took the deleted one's place, or the new last one.
  number = std::min<int16_t>(number, layout->layoutCount);
  uint8_t next[8] = {};
  GetLayoutKeyByNumber(layout->fileSlot, &number, next);
  UnloadWindowLayout(layout);
  layout->number = 0;
  host.GoToLayout(next);
  return 0;
}

}  // namespace tabulo::layout
