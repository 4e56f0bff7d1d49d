// Layout objects written to and read back from the two clipboard flavours.
#include "object_clipboard.h"

#include <cstring>

#include "layout_geometry.h"
#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "text_objects.h"

namespace tabulo::layout {
namespace {

// Selected layout records become two byte vectors here, and such vectors become objects in a
// layout again. Copying walks the records from the bottom up, adding each record to the run and
// its items to the extras. Reading back walks the run with one ItemReader and must ask for items
// in exactly the order they were added, since nothing in the extras says which record an item
// belongs to. Pasting relies on the checks made while reading. Portal indexes are translated
// twice: from layout index to place in the run, then from that place to the new layout index.
constexpr size_t kHeaderSize = 8;
constexpr uint8_t kMaxKeyLength = 5;
constexpr uint8_t kStateCopied = kStateSelected | kStateChanged;

ObjectArray ArrayOf(int16_t id) {
  ObjectArray objects;
  objects.records = LookupLayoutEntry(id, &objects.count);
  return objects;
}

// The items of the extras flavour, appended and read in order.
class ItemWriter {
 public:
  explicit ItemWriter(std::vector<uint8_t>* out) : out_(out) {}
  void Add(const void* data, size_t size) {
    // The padding goes in front of the length and counts from the start of the flavour, as in
    // ItemReader::Next. A 3-byte item with its length at 8 has data at 12 to 14, a pad byte at 15,
    // and the next length at 16.
    if (out_->size() % 2 != 0) out_->push_back(0);
    const uint32_t length = uint32_t(size);
    const uint8_t* l = reinterpret_cast<const uint8_t*>(&length);
    out_->insert(out_->end(), l, l + sizeof length);
    const uint8_t* d = static_cast<const uint8_t*>(data);
    if (size > 0) out_->insert(out_->end(), d, d + size);
  }
  void Add(const std::vector<uint8_t>& bytes) { Add(bytes.data(), bytes.size()); }
  void Add(const std::string& text) { Add(text.data(), text.size()); }

 private:
  std::vector<uint8_t>* out_;
};

class ItemReader {
 public:
  // Reading starts behind the bounds header. Only a reference to the bytes is kept, so the vector
  // must outlive the reader.
  explicit ItemReader(const std::vector<uint8_t>& in) : in_(in), at_(kHeaderSize) {}
  // The next item; false when its length runs past the flavour.
  bool Next(std::vector<uint8_t>* item) {
    if (at_ % 2 != 0) ++at_;
    uint32_t length = 0;
    // Skipping a pad byte can put at_ one past the end, so that is tested first; the unsigned
    // subtraction would otherwise wrap to a huge remainder.
    if (at_ > in_.size() || in_.size() - at_ < sizeof length) return false;
    std::memcpy(&length, in_.data() + at_, sizeof length);
    at_ += sizeof length;
    // The length is compared with what remains rather than added to at_, so a huge value cannot
    // overflow the sum.
    if (length > in_.size() - at_) return false;
    item->assign(in_.begin() + long(at_), in_.begin() + long(at_ + length));
    at_ += length;
    return true;
  }
  bool Next(std::string* text) {
    std::vector<uint8_t> bytes;
    if (!Next(&bytes)) return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
  }

 private:
  const std::vector<uint8_t>& in_;
  size_t at_;
};

bool KeyFits(const uint8_t* key) { return key[0] <= kMaxKeyLength; }

// A whole record of a known type whose keys and group span stay inside
// the run of `count` records it is record `index` of.
bool RecordSound(const std::vector<LayoutObjectRecord>& run, size_t index) {
  const LayoutObjectRecord& r = run[index];
  if (r.objectType > kPortalObject || r.objectType == kMarquee || !KeyFits(r.styleKey)) return false;
  if (r.objectType == kFieldObject && (!KeyFits(r.tail.field.fieldKey) || !KeyFits(r.tail.field.relationKey)))
    return false;
  if (r.objectType == kGroupStart || r.objectType == kGroupEnd) {
    const int32_t span = r.tail.group.groupSpan;
    // The span counts both end records, so 2 is an empty group. A start at 3 with span 4 must find
    // its end at 6, and that end with span 4 leads back to 3.
    if (span < 2 || size_t(span) > run.size()) return false;
    // An end record nearer the bottom than its span reaches would make the unsigned index below
    // wrap.
    if (r.objectType == kGroupEnd && index + 1 < size_t(span)) return false;
    const size_t other = r.objectType == kGroupStart ? index + size_t(span) - 1 : index + 1 - size_t(span);
    if (other >= run.size() || run[other].objectType != (r.objectType == kGroupStart ? kGroupEnd : kGroupStart))
      return false;
  }
  return true;
}

// The field a pasted field object shows: the one of that name here, else none.
void ResolveField(LayoutObjectRecord* r, const std::string& name, const FieldResolver& resolve) {
  NamedField found;
  if (!name.empty() && resolve && resolve(name, &found)) {
    std::memcpy(r->tail.field.fieldKey, found.field.fieldKey, sizeof found.field.fieldKey);
    std::memcpy(r->tail.field.relationKey, found.field.relationKey, sizeof found.field.relationKey);
    r->kind.field.storageKind = found.field.storageKind;
    r->kind.field.dataType = found.field.dataType;
    // A count the found field cannot fill becomes 1 rather than the field's own maximum: an object
    // showing 5 repetitions of a field with 3 shows 1.
    if (found.repetitions < r->kind.field.repetitions) r->kind.field.repetitions = 1;
    return;
  }
  // The lowest key and no relationship: a field object that shows no field.
  std::memset(r->tail.field.fieldKey, 0, sizeof r->tail.field.fieldKey);
  std::memset(r->tail.field.relationKey, 0, sizeof r->tail.field.relationKey);
  // Two key bytes, 1 and 0, after the length byte. ShowsNoField in object_field.cpp tests for
  // these same three bytes, so cancelling the field choice removes such an object.
  r->tail.field.fieldKey[0] = 2;
  r->tail.field.fieldKey[1] = 1;
}

// Numbers inside a picture entry have their high byte first, unlike the item lengths and records,
// which are in memory order.
uint32_t Big32(const uint8_t* at) { return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]; }

}  // namespace

// Only the entry is examined here; PictureSound compares the data with it. The first byte counts
// the bytes after itself, so 2 items make 34 bytes with a first byte of 33.
int PictureItemCount(const std::vector<uint8_t>& entry) {
  constexpr size_t kEntryHeader = 18, kEntryItem = 8, kMostItems = 12;
  if (entry.size() < kEntryHeader || size_t(entry[0]) + 1 != entry.size()) return -1;
  const size_t count = size_t(entry[16]) << 8 | entry[17];
  if (count > kMostItems || entry.size() != kEntryHeader + kEntryItem * count) return -1;
  return int(count);
}

bool PictureSound(const PictureCopy& picture) {
  const int count = PictureItemCount(picture.entry);
  if (count < 0 || picture.items.size() != size_t(count)) return false;
  // Each item takes 8 bytes from offset 18, the tag and then the size, so the size of item 1 is at
  // 30.
  for (int k = 0; k < count; ++k)
    if (Big32(picture.entry.data() + 22 + 8 * k) != picture.items[size_t(k)].size()) return false;
  return true;
}

PictureCopy PictureOfItems(const std::vector<PictureItem>& items) {
  PictureCopy picture;
  auto put32 = [&picture](uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) picture.entry.push_back(uint8_t(value >> shift));
  };
  // Items past the twelfth are dropped. Twelve make a first byte of 113, and the count fits the
  // low byte written below.
  const size_t count = items.size() < 12 ? items.size() : 12;
  // The sum of all item sizes and all data bytes, modulo 2^32: a single item holding 1, 2, 3 gives
  // 3 + 6 = 9.
  uint32_t checksum = 0;
  for (size_t k = 0; k < count; ++k) {
    checksum += uint32_t(items[k].data.size());
    for (uint8_t byte : items[k].data) checksum += byte;
  }
  picture.entry = {uint8_t(17 + 8 * count), 0};
  put32(checksum);
  put32(1);  // one use
  put32(0);  // no layout use
  picture.entry.insert(picture.entry.end(), {0, 0, 0, uint8_t(count)});
  for (size_t k = 0; k < count; ++k) {
    put32(items[k].tag);
    put32(uint32_t(items[k].data.size()));
    picture.items.push_back(items[k].data);
  }
  return picture;
}

std::vector<PictureItem> ItemsOfPicture(const PictureCopy& picture) {
  std::vector<PictureItem> items;
  // This check is what keeps the offsets read in the loop inside the entry.
  if (!PictureSound(picture)) return items;
  for (size_t k = 0; k < picture.items.size(); ++k)
    items.push_back({Big32(picture.entry.data() + 18 + 8 * k), picture.items[k]});
  return items;
}

bool CopySelectedObjects(int16_t id, const FieldNamer& nameOf, ObjectFlavours* flavours,
                         const PictureReader& readPicture, const MergeFieldText& namesOf) {
  *flavours = ObjectFlavours();
  const ObjectArray objects = ArrayOf(id);
  std::vector<uint8_t>& extras = flavours->extras;
  // Room for the bounds, which are known only after the last record and are copied in at the end.
  extras.assign(kHeaderSize, 0);
  ItemWriter items(&extras);
  LayoutRect bounds{};
  bool any = false;
  // Where each copied record lands in the run, for its members' portal index.
  std::vector<int16_t> placeInRun(size_t(objects.count > 0 ? objects.count : 0), -1);
  std::vector<LayoutObjectRecord> run;
  for (int16_t i = 0; i < objects.count; ++i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (!(r.stateFlags & kStateSelected) || (r.stateFlags & kStateRemoved)) continue;
    uint8_t style[kStyleBufferSize] = {};
    const int styleSize = StyleSizeOf(r);
    if (styleSize > 0 && !LoadObjectTextStyle(id, r, style)) return false;
    if (r.objectType == kFieldObject) {
      items.Add(style, size_t(styleSize));
      items.Add(nameOf ? nameOf(r.tail.field.relationKey, r.tail.field.fieldKey) : std::string());
      std::vector<uint8_t> scrap;
      // A scrap that cannot be read still travels as an empty item. Leaving it out would shift
      // every later item for the reader.
      if (!ReadObjectTextItem(id, r, kParaScrapItemKey, &scrap)) scrap.clear();
      items.Add(scrap);
    } else if (r.objectType == kTextObject) {
      std::string text;
      if (!ReadObjectText(id, r, &text)) text.clear();
      if ((r.kind.text.flags & kTextHasSymbols) && namesOf) text = namesOf(text);
      // The word of the text value: which attributes its runs set.
      TextRuns runs;
      if (!ReadObjectTextRuns(id, r, &runs)) runs = TextRuns();
      const uint16_t word = runs.modes;
      items.Add(style, size_t(styleSize));
      items.Add(text);
      items.Add(&word, sizeof word);
      items.Add(runs.table);
      std::vector<uint8_t> scrap;
      if (!ReadObjectTextItem(id, r, kParaScrapItemKey, &scrap)) scrap.clear();
      items.Add(scrap);
    } else if (r.objectType == kPortalObject) {
      items.Add(style, size_t(styleSize));
    } else if (r.objectType == kPictureObject) {
      PictureCopy picture;
      // On any failure the entry goes out as an empty item with no data items after it, which
      // ReadObjectFlavours accepts and PasteCopiedObjects skips.
      if (!(readPicture && KeyFits(r.styleKey) && readPicture(r.styleKey, &picture) && PictureSound(picture)))
        picture = PictureCopy();
      items.Add(picture.entry);
      for (const std::vector<uint8_t>& item : picture.items) items.Add(item);
    }
    LayoutObjectRecord copy = r;
    copy.portalIndex = -1;
    // The portal's place is known only if it was copied earlier in this walk; otherwise the member
    // travels with -1. With just portal 2 and member 5 selected, the portal lands at 0 and the
    // member's index becomes 0.
    if (r.portalIndex >= 0 && r.portalIndex < objects.count) copy.portalIndex = placeInRun[size_t(r.portalIndex)];
    placeInRun[size_t(i)] = int16_t(run.size());
    run.push_back(copy);
    UnionInto(&bounds, &any, r.bounds);
  }
  if (run.empty()) return false;
  std::memcpy(extras.data(), &bounds, kHeaderSize);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(run.data());
  // The records are filled in last, so they stay empty when the copy returns false, though the
  // extras may already hold data.
  flavours->records.assign(bytes, bytes + run.size() * sizeof(LayoutObjectRecord));
  return true;
}

// The result is usable only on true; a failure partway leaves the objects read so far in it.
bool ReadObjectFlavours(const ObjectFlavours& flavours, CopiedObjects* copied) {
  *copied = CopiedObjects();
  const size_t size = flavours.records.size();
  if (size == 0 || size % kObjectRecordSize != 0 || size / kObjectRecordSize > size_t(kMaxObjects) ||
      flavours.extras.size() < kHeaderSize)
    return false;
  std::vector<LayoutObjectRecord> run(size / kObjectRecordSize);
  std::memcpy(run.data(), flavours.records.data(), size);
  std::memcpy(&copied->bounds, flavours.extras.data(), kHeaderSize);
  ItemReader items(flavours.extras);
  for (size_t i = 0; i < run.size(); ++i) {
    // The whole run is already in memory, so a group start can be checked against an end that
    // comes later.
    if (!RecordSound(run, i)) return false;
    CopiedObject object;
    object.record = run[i];
    const int styleSize = StyleSizeOf(object.record);
    const uint8_t type = object.record.objectType;
    if (type == kFieldObject || type == kTextObject || type == kPortalObject) {
      // The exact size matters beyond this check: PasteCopiedObjects copies the style into a fixed
      // buffer by its own length.
      if (!items.Next(&object.style) || object.style.size() != size_t(styleSize)) return false;
    }
    if (type == kFieldObject && !(items.Next(&object.fieldName) && items.Next(&object.paragraphScrap))) return false;
    if (type == kTextObject) {
      std::vector<uint8_t> word;
      if (!items.Next(&object.text) || !items.Next(&word) || word.size() != sizeof object.textWord ||
          !items.Next(&object.styleRuns) || !items.Next(&object.paragraphScrap))
        return false;
      // An empty run table is accepted, and pasting then writes no runs.
      if (!object.styleRuns.empty() && !RunTableSound(object.styleRuns)) return false;
      std::memcpy(&object.textWord, word.data(), sizeof object.textWord);
    }
    if (type == kPictureObject) {
      if (!items.Next(&object.picture.entry)) return false;
      if (!object.picture.entry.empty()) {
        const int count = PictureItemCount(object.picture.entry);
        if (count < 0) return false;
        // PictureItemCount has limited the count to 12, so the entry cannot ask for a large
        // allocation here.
        object.picture.items.resize(size_t(count));
        for (std::vector<uint8_t>& item : object.picture.items)
          if (!items.Next(&item)) return false;
        if (!PictureSound(object.picture)) return false;
      }
    }
    copied->objects.push_back(std::move(object));
  }
  // A portal index names a portal of the run, or nothing.
  for (CopiedObject& object : copied->objects) {
    // The reference changes the record in place. A portal above its member passes this test, but
    // pasting then finds no new index for it and stores -1.
    int16_t& portal = object.record.portalIndex;
    if (portal < 0 || size_t(portal) >= run.size() || run[size_t(portal)].objectType != kPortalObject) portal = -1;
  }
  return true;
}

int16_t PasteCopiedObjects(int16_t id, const CopiedObjects& copied, int16_t dh, int16_t dv,
                           const FieldResolver& resolve, const DefaultFormats& formats,
                           const PictureWriter& writePicture, const MergeFieldText& keysOf) {
  // Done before any record is added, because the pasted ones arrive selected and should be the
  // only selection.
  DeselectAllObjects(ArrayOf(id));
  // The new layout index of each copied object by its place in the run; -1 until it is added, and
  // for good when a picture is left out.
  std::vector<int16_t> indexOf(copied.objects.size(), -1);
  int16_t added = 0;
  for (size_t i = 0; i < copied.objects.size(); ++i) {
    const CopiedObject& object = copied.objects[i];
    // A picture object without its picture is left out.
    const bool picture = object.record.objectType == kPictureObject;
    if (picture && (object.picture.entry.empty() || !writePicture)) continue;
    LayoutObjectRecord r = object.record;
    r.objectFlags &= uint16_t(~kObjectLocked);
    r.stateFlags = kStateCopied;
    r.bounds = LayoutRect{int16_t(r.bounds.top + dv), int16_t(r.bounds.left + dh), int16_t(r.bounds.bottom + dv),
                          int16_t(r.bounds.right + dh)};
    // Keys of the source never come along: the new record gets its own.
    std::memset(r.styleKey, 0, sizeof r.styleKey);
    // The index is used unchecked, so `copied` must come from ReadObjectFlavours. If the portal at
    // place 0 was added as layout object 12, a member's 0 becomes 12 here.
    r.portalIndex = r.portalIndex >= 0 ? indexOf[size_t(r.portalIndex)] : int16_t(-1);
    if (r.objectType == kFieldObject) ResolveField(&r, object.fieldName, resolve);
    uint8_t style[kStyleBufferSize] = {};
    if (!object.style.empty()) std::memcpy(style, object.style.data(), object.style.size());
    const int16_t index = AddObjectRecord(id, &r, style, formats);
    if (index < 0) return -1;
    // The picture is stored for the record added, with its own key and use.
    if (picture) {
      uint8_t key[sizeof r.styleKey] = {};
      // The record is already in the layout at this point, so a picture that was not stored, or
      // came back with an empty or overlong key, means taking that record out again.
      if (!writePicture(object.picture, key) || key[0] == 0 || !KeyFits(key)) {
        if (!RemoveObjectRecordAt(id, index)) return -1;
        continue;
      }
      std::memcpy(r.styleKey, key, sizeof r.styleKey);
    }
    bool written = true;
    if (r.objectType == kTextObject && !object.text.empty())
      written = WriteObjectText(id, &r, (r.kind.text.flags & kTextHasSymbols) && keysOf ? keysOf(object.text) : object.text);
    if (r.objectType == kTextObject && !object.styleRuns.empty() && object.textWord != 0)
      written = written && WriteObjectTextRuns(id, &r, TextRuns{object.textWord, object.styleRuns});
    if (KeepsOwnParagraph(r.objectType) && !object.paragraphScrap.empty())
      written = written && WriteObjectTextItem(id, &r, kParaScrapItemKey, object.paragraphScrap);
    // The picture key and whatever the writers changed are so far only in the local record. It is
    // put back before `written` is tested, so the layout also has them when the paste stops with
    // -1.
    ArrayOf(id).records[index] = r;
    if (!written) return -1;
    indexOf[i] = index;
    ++added;
  }
  return added;
}

}  // namespace tabulo::layout
