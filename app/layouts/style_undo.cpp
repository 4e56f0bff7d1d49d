// The styles a format command's Undo puts back (style_undo.h).
#include "style_undo.h"

#include <cstring>
#include <utility>

#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::layout {

std::vector<KeptStyle> KeepSelectedStyles(int16_t layoutId) {
  std::vector<KeptStyle> kept;
  int16_t count = 0;
  const LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  for (int16_t i = 0; records != nullptr && i < count; ++i) {
    const LayoutObjectRecord& r = records[i];
    // StyleSizeOf is 0 for objects without a stored style, which have nothing to keep here.
    if (!(r.stateFlags & kStateSelected) || (r.stateFlags & kStateRemoved) || StyleSizeOf(r) == 0) continue;
    KeptStyle entry{};
    entry.record = r;
    // An object whose style cannot be loaded gets no entry, so Undo leaves it as it is.
    if (!LoadObjectTextStyle(layoutId, r, entry.style)) continue;
    if (KeepsOwnParagraph(r.objectType) && !ReadObjectTextItem(layoutId, r, kParaScrapItemKey, &entry.paragraph))
      entry.paragraph.clear();
    kept.push_back(std::move(entry));
  }
  return kept;
}

int16_t SwapKeptStyles(int16_t layoutId, std::vector<KeptStyle>* kept) {
  int16_t written = 0;
  for (KeptStyle& entry : *kept) {
    // The present style is read before it is overwritten and goes into the entry only after the
    // save succeeds. After a failure the entry still holds the style it was kept for.
    uint8_t now[kStyleBufferSize];
    if (!LoadObjectTextStyle(layoutId, entry.record, now)) continue;
    // The save works on a copy, so entry.record goes on addressing the same style for the next
    // swap.
    LayoutObjectRecord record = entry.record;
    if (!SaveObjectTextStyle(layoutId, &record, entry.style)) continue;
    std::memcpy(entry.style, now, sizeof now);
    if (KeepsOwnParagraph(record.objectType)) {
      std::vector<uint8_t> paragraph;
      if (!ReadObjectTextItem(layoutId, record, kParaScrapItemKey, &paragraph)) paragraph.clear();
      // The paragraphs change places only when the write succeeds; the entry counts as written
      // either way, since its style is back.
      if (WriteObjectTextItem(layoutId, &record, kParaScrapItemKey, entry.paragraph)) entry.paragraph.swap(paragraph);
    }
    ++written;
  }
  return written;
}

}  // namespace tabulo::layout
