// A window's hold on the layout it shows: which layout is current (key and
// position), its loaded object array (an entry of the table of loaded
// layouts), its settings record with the view flags, its parts and their
// metrics. Reading only: layouts are changed by layout mode.
#pragma once
#include <cstdint>
#include <vector>

#include "field_rights.h"
#include "layout_parts.h"
#include "layout_records.h"

namespace tabulo::layout {

struct WindowLayout {
  int16_t fileSlot = 0;
  int16_t layoutSlot = 0;  // the slot the layouts are read from
  uint8_t key[6] = {};
  int16_t number = 0;
  int16_t id = -1;
  int16_t useCount = 0;
  int16_t layoutCount = 0;
  LayoutSettings settings = {};
  std::vector<PartRecord> parts;
  LayoutMetrics metrics;
  // The password's access to the file's fields: each layout loaded has its
  // field objects marked with it (none: every field may be changed).
  FieldAccessOf fieldAccess;
  // The editing phase (layout_editing.h): changes not yet committed; the
  // host's lock on the layout held for them; changes that stay in this
  // window's copy and are never written to the file.
  bool changed = false;
  bool lockHeld = false;
  bool windowCopyOnly = false;
  // Another user changed the current layout (layout_change_notices.h): it
  // is loaded again by the window's periodic work.
  bool reloadPending = false;
  // The loaded array is the layout's table-view variant (table_variant.h),
  // and the variant's table flags.
  bool tableVariantActive = false;
  uint16_t tableViewFlags = 0x0273;
};

// Takes the opener's key, or the last layout stored at 2/1, or the first
// layout, and loads it. False when the file has no layout.
bool OpenWindowLayout(WindowLayout* layout, int16_t fileSlot, const uint8_t* key);
// The same for a window that reads its layouts from copies in a local slot
// of its own (a guest, whose host carries no object array back): each
// layout's data 4/5/L is copied from the file when first shown, under the
// host's lock of it (request 33, so that no publish is half read), and a
// commit publishes it back (layout_publishing.h).
bool OpenWindowLayoutCopy(WindowLayout* layout, int16_t fileSlot, int16_t copySlot, const uint8_t* key);
// Brings the copy of a layout's data in the window's layout slot up to
// date: nothing for a window that reads the file itself, or when the copy
// is there and `fresh` is not asked for; else the copy is made anew from the
// file (under the host's lock unless `lock` is false: the window's own
// editing lock already keeps others out). False when the copy failed.
[[nodiscard]] bool RefreshLayoutCopy(WindowLayout* layout, const uint8_t* key, bool fresh, bool lock);
// Drops the window's copy of a layout (the next use copies it anew).
void DropLayoutCopy(WindowLayout* layout, const uint8_t* key);
// Whether the window's copy of its current layout is the file's last
// publish (its list entry's change counter equals the file's, read under
// the host's lock of the entry); true for a window that reads the file.
bool LayoutCopyIsCurrent(const WindowLayout& layout);
// Makes the layout of the key current and loads it (the key buffer may be
// replaced by the nearest existing layout's).
void SwitchToLayout(WindowLayout* layout, uint8_t* key);
void UnloadWindowLayout(WindowLayout* layout);
// Marks the loaded layout's field objects again, after the password's access
// to fields changed.
void MarkWindowFieldRights(WindowLayout* layout);
// Stores the current layout's key at 2/1 of the window's own keys (the
// file, or a guest's copies), where the next opening reads it.
void CloseWindowLayout(WindowLayout* layout, bool storeLast);
// The object array while one operation walks it; false (null, 0) without one.
bool AcquireLayoutObjects(WindowLayout* layout, LayoutObjectRecord** records, int16_t* count);
void ReleaseLayoutObjects(WindowLayout* layout, LayoutObjectRecord** records);

// The pure change of one view flag: bits 9 (list) and 14 (table) exclude each other.
void ApplyViewFlagBit(uint16_t* flags, int bit, bool toggle, bool value);
// Reads the settings record at 4/5/L/2; false when missing (defaults kept).
bool ReadLayoutSettings(int16_t slot, const uint8_t* layoutKey, LayoutSettings* settings);
void DefaultLayoutSettings(LayoutSettings* settings);

}  // namespace tabulo::layout
