// Tab order over fields and portal rows.
#include "tab_walk.h"

namespace tabulo::browse {

// A from.at outside the list means no current field. A false result leaves *to untouched.
bool NextTabPlace(const std::vector<TabStop>& stops, const TabPlace& from, bool forward,
                  const std::function<int32_t(int16_t portal)>& rowsOf, TabPlace* to) {
  int n = int(stops.size());
  if (n == 0) return false;
  // The second modulo brings backward steps into range: with n 4, 3 back from 1 is -2, which
  // becomes 2.
  auto step = [&](int at, int k) { return ((at + (forward ? k : -k)) % n + n) % n; };
  bool current = from.at >= 0 && from.at < n;
  if (current && from.row > 0 && stops[size_t(from.at)].portal >= 0) {
    // Inside a portal: another field of the portal in tab order keeps the
    // row (the general walk below finds it); the portal's only field moves
    // to the next row.
    int16_t portal = stops[size_t(from.at)].portal;
    bool outside = false, other = false;
    for (int k = 1; k < n && !other; ++k) {
      const TabStop& s = stops[size_t(step(from.at, k))];
      if (s.portal == portal) other = true;
      else outside = true;
    }
    if (!other) {
      // With 3 rows, forward from row 2 gives row 3; from row 3 it gives 4, which fails the test,
      // so the walk leaves the portal if other stops exist.
      int32_t rows = rowsOf(portal), row = from.row + (forward ? 1 : -1);
      if (row >= 1 && row <= rows) {
        *to = TabPlace{from.at, row};
        return true;
      }
      if (!outside) {
        // The layout's only enterable field: its rows wrap.
        row = forward ? 1 : rows;
        // A single row would wrap onto itself, so there is nowhere to go.
        if (rows < 1 || row == from.row) return false;
        *to = TabPlace{from.at, row};
        return true;
      }
    }
  }
  // Without a current field, the start is chosen so that the first step lands on stop 0 going
  // forward and on the last going back.
  int start = current ? from.at : (forward ? n - 1 : 0);
  for (int k = 1; k <= n; ++k) {
    int at = step(start, k);
    if (current && at == from.at) break;
    const TabStop& s = stops[size_t(at)];
    int32_t row = 0;
    if (s.portal >= 0) {
      int32_t rows = rowsOf(s.portal);
      // A portal without rows offers no place to stand, so its fields are passed over.
      if (rows < 1) continue;
      bool samePortal = current && from.row > 0 && stops[size_t(from.at)].portal == s.portal;
      row = samePortal ? from.row : (forward ? 1 : rows);
    }
    *to = TabPlace{at, row};
    return true;
  }
  return false;
}

// A running script lifts only the entry-not-allowed option; no-access objects stay barred. Find
// mode ignores read-only but refuses containers.
bool EnterableByTab(const layout::LayoutObjectRecord& object, bool findMode, bool scriptRunning) {
  constexpr uint16_t kEntryNotAllowed = 0x04;
  constexpr uint8_t kContainer = 5;
  if (object.objectType != layout::kFieldObject || (object.stateFlags & layout::kStateNoAccess)) return false;
  if ((object.kind.field.fieldOptions & kEntryNotAllowed) && !scriptRunning) return false;
  uint8_t kind = object.kind.field.storageKind;
  if (findMode) return (kind == 1 || kind == 2 || kind == 4) && object.kind.field.dataType != kContainer;
  return (kind == 1 || kind == 5) && (object.stateFlags & layout::kStateReadOnly) == 0;
}

}  // namespace tabulo::browse
