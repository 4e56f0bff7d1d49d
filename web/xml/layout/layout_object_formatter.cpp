// The page composer: arguments, parts, the object walk, portal rows.
#include "layout_object_formatter.h"

#include <cstdlib>
#include <cstring>

#include "layout_field_object.h"
#include "layout_part_portal.h"
#include "layout_shapes.h"
#include "page_services.h"
#include "tag_text.h"

namespace tabulo::web::layout {
namespace {

// Composes the page for one layout tag. Parse stores the tag's arguments in members, and Render
// uses them to resolve the layout, settle the mode, write the part bands and then walk the objects
// in stored order. RenderObject builds and writes one object at a time; for a portal it hands over
// to RenderPortal, which calls it again for the member objects of each row, into a row buffer
// instead of the page. The stack of open button groups is shared by the whole walk, so it depends
// on objects arriving in stored order.
constexpr int kTagCapacity = 63;
constexpr int kNumberCapacity = 10;
constexpr uint16_t kRelatedCreatable = 0x0002;

// Looks for the word, then for the next equals sign, and converts the token behind it, so "top=12"
// gives 12. A missing word or sign gives 0, as does a token that atol cannot read as a number.
int32_t NumberAfter(const CharBuffer& tag, const char* word) {
  const int at = tag.FindNoCase(word, 0, 0);
  if (at < 0) return 0;
  const int equals = tag.FindCharNoCase('=', at, 0);
  if (equals < 0) return 0;
  CharBuffer number(kNumberCapacity, 0);
  int pos = equals + 1;
  tag.NextToken(pos, number, 0);
  return int32_t(std::atol(number.CStr()));
}

// Closes the object cursor however the walk ends.
struct CursorGuard {
  LayoutHost& host;
  // A reference to the walk's cursor, so a guard made before the open call still sees the cursor
  // that call stores.
  HostCursor*& cursor;
  ~CursorGuard() {
    if (cursor) host.CloseLayoutObjects(&cursor);
  }
};

struct RecordSetGuard {
  WebHost& web;
  HostRecordSet* set = nullptr;
  ~RecordSetGuard() {
    if (set) web.CloseRecordSet(&set);
  }
};

}  // namespace

void LayoutObjectFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  CharBuffer tag(kTagCapacity, 0);
  ReadTagText(text, position, tag);
  // A tag without a colon carries no arguments, and the members keep their defaults.
  if (tag.FindCharNoCase(':', 0, 0) < 0) return;
  if (tag.FindNoCase("top", 0, 0) >= 0) topOffset_ = NumberAfter(tag, "top");
  if (tag.FindNoCase("left", 0, 0) >= 0) leftOffset_ = NumberAfter(tag, "left");
  if (tag.FindNoCase("-includefieldtag", 0, 0) >= 0) renderContent_ = false;
  // Held against the request's access when the page is rendered.
  askedEdit_ = tag.FindNoCase("-edit", 0, 0) >= 0;
  askedNew_ = tag.FindNoCase("-new", 0, 0) >= 0;
  askedScriptSteps_ = tag.FindNoCase("-includescriptsteps", 0, 0) >= 0;
}

void LayoutObjectFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                                   const RenderPosition& position) {
  Walk walk{nullptr, nullptr, nullptr, FieldItemMode::kFormat, false};
  uint8_t layoutKey[kHostKeyBytes] = {0};
  const int16_t status = host_.GetRequestLayout(context.request, &walk.file, layoutKey);
  walk.layoutKey = layoutKey;
  // Without full access the walk stays in the browsing mode it started with and tracks no button
  // groups, whatever the tag asked for.
  if (status == 0 && host_.GetLayoutAccess(walk.file, layoutKey) == 1) {
    const CharBuffer& database = context.request.databaseName;
    if (askedEdit_ && context.services.HasPrivilege(database, kAccessKindEdit)) walk.mode = FieldItemMode::kEdit;
    // Tested after edit, so new mode wins when both are asked for and granted.
    if (askedNew_ && context.services.HasPrivilege(database, kAccessKindCreate)) walk.mode = FieldItemMode::kNew;
    walk.scriptSteps = askedScriptSteps_;
  }
  PartEntry parts[kLayoutPartLimit] = {};
  if (host_.GetLayoutParts(walk.file, layoutKey, parts, kLayoutPartLimit)) {
    // The table starts zeroed and the host leaves unused entries alone, so an entry with top and
    // height both 0 marks the end. At most 126 bands are written.
    for (int i = 0; i < kLayoutPartLimit - 1; ++i) {
      if (parts[i].top == 0 && parts[i].height == 0) break;
      LayoutPart(parts[i]).WriteElement(output);
    }
  }
  if (status != 0) return;
  // Groups left open by an earlier render must not turn this page's objects into buttons.
  scripts_.clear();
  CursorGuard guard{host_, walk.cursor};
  if (!host_.OpenLayoutObjects(walk.file, layoutKey, &walk.cursor)) return;
  LayoutFieldRecord record{};
  int16_t count = 0;
  while (!context.stopped && host_.NextLayoutObject(walk.cursor, record, &count)) {
    // Objects that belong to a portal are passed over here because RenderPortal draws them once
    // per row; a portal itself is let through whatever its index.
    if (record[kObjectTypeAt] == kObjectPortal || RecordWord(record, kPortalIndexAt) == -1)
      RenderObject(text, walk, record, output, context, position, topOffset_, leftOffset_, walk.mode);
  }
  scripts_.clear();
}

void LayoutObjectFormatter::RenderObject(const CharBuffer& text, Walk& walk, const LayoutFieldRecord& record,
                                         CharBuffer& output, RenderContext& context, const RenderPosition& position,
                                         int32_t top, int32_t left, FieldItemMode mode) {
  LayoutObjectSite site{record, web_, host_, walk.cursor, walk.file, walk.layoutKey, renderContent_, top, left};
  const BuildArgs args{text, output, context, position.record, &scripts_, position.portalRow};
  // The object lives only for its case block and refers to the record without copying it, so it
  // must be built and written before the record is reused for the next object.
  auto draw = [&](LayoutObject& object) {
    object.Build(args);
    object.WriteElement(output);
  };
  switch (record[kObjectTypeAt]) {
    case kObjectField: {
      LayoutFieldObject field(site, mode);
      return draw(field);
    }
    case kObjectText: {
      LayoutTextObject block(site);
      return draw(block);
    }
    case kObjectPicture: {
      LayoutGraphicObject picture(site);
      return draw(picture);
    }
    case kObjectLine:
    case kObjectLine2: {
      if (!LayoutLineObject::IsDrawn(record)) return;
      LayoutLineObject line(site);
      return draw(line);
    }
    case kObjectRectangle:
    case kObjectRoundRectangle:
    case kObjectOval: {
      LayoutRectangleObject shape(site);
      return draw(shape);
    }
    case kObjectGroupStart:
      // Every start is pushed, even one without a script step, so that each end removes its own
      // group.
      if (walk.scriptSteps) scripts_.push_back(ButtonScript::FromRecord(record));
      return;
    case kObjectGroupEnd:
      // An end without a start has nothing to close.
      if (walk.scriptSteps && !scripts_.empty()) scripts_.pop_back();
      return;
    case kObjectPortal: return RenderPortal(text, walk, record, output, context, position, top, left);
    default: return;
  }
}

// Falls back to the number of rows shown when the page has no record or its record set cannot be
// opened, and gives 0 when the related set cannot be. In edit mode, if related records may be
// created, one row is added for a new one: 3 related records give 4 rows.
int LayoutObjectFormatter::CountRows(Walk& walk, const LayoutFieldRecord& portal, RenderContext& context,
                                     const RenderPosition& position, int rows, bool& newRow) {
  WebResultSet& result = context.result;
  newRow = false;
  if (position.record < 0 || position.record >= result.RecordCount()) return rows;
  // The related records of the page's own record, found by its key.
  RecordSetGuard set{web_};
  if (!web_.OpenRecordSetAt(walk.file, result.recordKeys[size_t(position.record)].data(), kAllRecordsListKey, false,
                            &set.set))
    return rows;
  // Declared after the first guard, so the related set is closed before the set it was opened
  // from.
  RecordSetGuard related{web_};
  if (web_.OpenRelatedRecordSet(set.set, portal.data() + kRelationshipKeyAt, 1, &related.set) != 0) return 0;
  const int count = int(web_.RecordSetCount(related.set));
  if (walk.mode == FieldItemMode::kEdit && (host_.GetRelationFlags(related.set) & kRelatedCreatable)) {
    newRow = true;
    return count + 1;
  }
  return count;
}

void LayoutObjectFormatter::RenderPortal(const CharBuffer& text, Walk& walk, const LayoutFieldRecord& record,
                                         CharBuffer& output, RenderContext& context, const RenderPosition& position,
                                         int32_t top, int32_t left) {
  const Bounds bounds = RecordBounds(record);
  const int shown = RecordWord(record, kEntryFlagsAt);
  const int rowsShown = shown < 1 ? 1 : shown;  // never divides by 0
  // With bounds from 100 to 190 and 3 rows shown, each row is 30 high. A member at top 105 moves
  // to 165 in the third row; with an inset of 1 the offset passed down is -101, so it lands at 64
  // inside the portal, before its own insets.
  const int rowHeight = (bounds.bottom - bounds.top) / rowsShown;
  // A portal's drawing attributes lie at this offset, and LayoutPortalObject reads them from the
  // same one; the two must stay in step.
  const GraphicAttributes a = RecordAttributes(record, kCharStyleAt);
  const int w = LineWidthOf(a);
  int inset = 0;
  if (a.linePattern != kPatternNone && a.lineWidth != 0) inset += w;
  if (a.fillPattern != kPatternNone && a.effect != kEffectNone && a.effect != kEffectDropShadow) inset += w;
  LayoutObjectSite site{record, web_, host_, walk.cursor, walk.file, walk.layoutKey, renderContent_, top, left};
  LayoutPortalObject portal(site);
  RowTexts rows;
  std::vector<int16_t> members;
  if (host_.GetMemberObjects(walk.cursor, record, members) && !members.empty()) {
    bool newRow = false;
    const int n = CountRows(walk, record, context, position, rowsShown, newRow);
    for (int i = 0; i < n && !context.stopped; ++i) {
      CharBuffer row(255, 255);
      const bool isNew = newRow && i == n - 1;
      for (int16_t index : members) {
        // A fresh copy for each row, so the shifted bounds neither add up from row to row nor
        // reach the host's record.
        LayoutFieldRecord member{};
        if (!host_.GetLayoutObject(walk.cursor, index, member) || member[kObjectTypeAt] == kObjectPortal) continue;
        const Bounds b = RecordBounds(member);
        const int16_t moved[2] = {int16_t(b.top + i * rowHeight), int16_t(b.bottom + i * rowHeight)};
        // Bounds are stored as left, top, right and bottom, 16 bits each, so top is at 2 and
        // bottom at 6.
        std::memcpy(member.data() + kBoundsAt + 2, &moved[0], 2);
        std::memcpy(member.data() + kBoundsAt + 6, &moved[1], 2);
        RenderPosition p = position;
        p.portalRow = isNew ? 0 : i;
        if (walk.mode == FieldItemMode::kNew) continue;
        // The portal's page offset is left out because the members are written inside its DIV and
        // are placed relative to it. An added last row is rendered in new mode while the others
        // keep the walk's mode.
        RenderObject(text, walk, member, row, context, p, -bounds.top - inset, -bounds.left - inset,
                     isNew ? FieldItemMode::kNew : walk.mode);
      }
      rows.emplace_back(row.CStr(), size_t(row.Length()));
    }
  }
  // Built after the rows, since it takes their finished texts, and also when there are none, so
  // that an empty portal still shows its frame.
  portal.Build(BuildArgs{text, output, context, position.record, &scripts_, position.portalRow}, rows);
  portal.WriteElement(output);
}

}  // namespace tabulo::web::layout
