// The object pass of a field index build (field_index_pass.h).
#include "field_index_pass.h"

#include "drawing_hints.h"
#include "layout_parts.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "portal_setup.h"

namespace tabulo::layout {
namespace {

// Recomputes what a layout's objects and parts carry for its field index and returns which objects
// stand in which portal. The facts are gathered for the whole layout first, because loading styles
// may move the object array, and are applied afterwards in one go. Later steps change hint bits
// set by earlier ones, so the order matters.
constexpr uint8_t kNoPattern = 1;

// Keeps one entry per object, so facts[n] belongs to object n; skipped objects keep default facts.
std::vector<HintFacts> FactsOf(int16_t layoutId) {
  int16_t count = 0;
  LookupLayoutEntry(layoutId, &count);
  std::vector<HintFacts> facts(size_t(count > 0 ? count : 0));
  uint8_t style[kStyleBufferSize];
  for (int16_t n = 0; n < count; ++n) {
    // Loading a style may move the array: looked up again each time.
    const LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
    // A copy, not a reference: the style load below may move the array.
    const LayoutObjectRecord record = records[n];
    if (!TakesDrawingHints(record) || (record.stateFlags & kStateRemoved)) continue;
    const bool styled = record.objectType != kTextObject && LoadObjectTextStyle(layoutId, record, style);
    facts[size_t(n)] = HintFactsOf(record, styled ? style : nullptr);
  }
  return facts;
}

}  // namespace

FieldIndexPassResult RunFieldIndexPass(int16_t layoutId, std::vector<PartRecord>* parts) {
  FieldIndexPassResult result;
  const std::vector<HintFacts> facts = FactsOf(layoutId);
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr) count = 0;
  ApplyDrawingHints(ObjectArray{records, count}, facts);
  // The members take their portal's no-erase hint over their own.
  result.portalMembers = AssignPortalMembers(layoutId);
  // Pointer and count are taken afresh after the portal step, before the loops below index into
  // them.
  records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr) count = 0;
  RebuildPartObjectLists(parts, layoutId);
  for (const PartRecord& part : *parts) {
    if (part.fill.pattern == kNoPattern || ColourOf(part.fill.colour) == kPaletteWhite) continue;
    for (int16_t n : PartObjects(part, count)) records[n].objectFlags &= uint16_t(~kHintPlainAlone);
  }
  for (int16_t n = 0; n < count; ++n)
    if (records[n].objectType == kPortalObject && !(records[n].stateFlags & kStateRemoved))
      result.portalLists.push_back({n, {}});
  // If live objects 4 and 7 stand in portal 2, its entry becomes {2, {4, 7}}, ascending because n
  // counts up.
  for (auto& [portal, members] : result.portalLists)
    for (int16_t n = 0; n < count; ++n)
      if (!(records[n].stateFlags & kStateRemoved) && records[n].portalIndex == portal &&
          InLivePortal(records, count, records[n]))
        members.push_back(n);
  return result;
}

}  // namespace tabulo::layout
