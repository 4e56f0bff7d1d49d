// Layout objects through the clipboard flavours between two files:
//  - each kind (rectangle, oval, line, plain text, text with symbols, a
//    field, a portal with a member, a group) copied from one layout and
//    pasted into a layout of another file comes back with the same record
//    bytes apart from its place (moved by the offset), its marks (selected,
//    undo set, never locked) and its object key, which is its own; its
//    style and text read back equal;
//  - a field pasted where its name resolves shows that field (keys, kinds,
//    repetitions cut to 1 when the field repeats less), and where it does
//    not shows no field;
//  - the extras flavour's bytes are laid out as described (header of the
//    union, 32-bit lengths, a pad byte after an odd-length item);
//  - damaged flavours (cut records, lengths past the end, wrong style
//    sizes, group spans out of the run, over-long keys) paste nothing;
//  - a text holding symbols travels with its merge fields as the copying
//    file names them and is stored with them as the pasting file keys
//    them; a plain text travels as it is;
//  - a text's own style runs travel with it (the word of its value naming
//    what the runs set) and are stored for the pasted copy; a run table
//    whose count its bytes do not hold pastes nothing;
//  - a picture travels with its catalog entry and items (byte-equal where
//    the pasting file stores it anew under its own key); one that was not
//    read, not stored or whose entry disagrees with its items is left out,
//    and damaged picture items paste nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layout_selection.h"
#include "loaded_layout_fixture.h"
#include "object_array_fixture.h"
#include "object_clipboard.h"
#include "python_script.h"

namespace tabulo::layout {
namespace {

using testing::EntryRecords;

class ObjectClipboardTest : public testing::LoadedLayoutTest {
 protected:
  void SetUp() override {
    LoadedLayoutTest::SetUp();
    otherSlot_ = NewFile("other.TQ5");
    ASSERT_TRUE(CreateLayoutStorage(otherSlot_, "Other", otherKey_));
    ASSERT_TRUE(OpenWindowLayout(&other_, otherSlot_, otherKey_));
  }
  void TearDown() override {
    UnloadWindowLayout(&other_);
    LoadedLayoutTest::TearDown();
  }
  // Adds an object of `type` to the first layout, selected; its index.
  int16_t Add(uint8_t type, LayoutRect bounds, const FieldReference* field = nullptr) {
    LayoutObjectRecord r;
    uint8_t style[kStyleBufferSize] = {};
    NewObjectRecord(type, bounds, &r, style, field, formats_);
    r.stateFlags |= kStateSelected;
    r.objectFlags |= kObjectLocked;  // a locked original pastes unlocked
    return AddObjectRecord(window_.id, &r, style, formats_);
  }
  std::vector<uint8_t> Style(int16_t id, const LayoutObjectRecord& r) {
    uint8_t style[kStyleBufferSize] = {};
    if (StyleSizeOf(r) > 0) {
      EXPECT_TRUE(LoadObjectTextStyle(id, r, style));
    }
    return std::vector<uint8_t>(style, style + StyleSizeOf(r));
  }
  // Gives text object `index` of the first layout its flags (its style
  // resized for them) and text; the record as stored.
  LayoutObjectRecord SetText(int16_t index, uint16_t flags, const std::string& text) {
    LayoutObjectRecord r = At(index);
    r.kind.text.flags = flags;
    uint8_t style[kStyleBufferSize] = {};
    EXPECT_TRUE(LoadObjectTextStyle(window_.id, At(index), style));
    EXPECT_TRUE(SaveObjectTextStyle(window_.id, &r, style));
    EXPECT_TRUE(WriteObjectText(window_.id, &r, text));
    int16_t count = 0;
    LookupLayoutEntry(window_.id, &count)[index] = r;
    return r;
  }
  int16_t otherSlot_ = 0;
  uint8_t otherKey_[8] = {};
  WindowLayout other_;
};

FieldReference City() {
  FieldReference f{};
  f.fieldKey[0] = 2, f.fieldKey[1] = 0, f.fieldKey[2] = 7;
  f.storageKind = 1, f.dataType = 1;
  return f;
}

std::string NameCity(const uint8_t*, const uint8_t* fieldKey) {
  return fieldKey[0] == 2 && fieldKey[2] == 7 ? "City" : "";
}

// The record with what a paste may change put back as the original had it.
LayoutObjectRecord Unmoved(LayoutObjectRecord pasted, const LayoutObjectRecord& original, int16_t dh, int16_t dv) {
  pasted.bounds = LayoutRect{int16_t(pasted.bounds.top - dv), int16_t(pasted.bounds.left - dh),
                             int16_t(pasted.bounds.bottom - dv), int16_t(pasted.bounds.right - dh)};
  std::memcpy(pasted.styleKey, original.styleKey, sizeof pasted.styleKey);
  pasted.stateFlags = original.stateFlags;
  pasted.objectFlags = original.objectFlags;
  return pasted;
}

TEST_F(ObjectClipboardTest, EachKindComesBackInAnotherFile) {
  struct Case {
    const char* what;
    uint8_t type;
    uint16_t textFlags;
    std::string text;
  };
  const Case cases[] = {
      {"rectangle", kRectangle, 0, ""},   {"oval", kOval, 0, ""},
      {"rising line", kRisingLine, 0, ""}, {"plain text", kTextObject, 0, "Total"},
      {"text with symbols", kTextObject, 0x08, "Page ##"}, {"field", kFieldObject, 0, ""},
      {"portal", kPortalObject, 0, ""},
  };
  const FieldReference city = City();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t count = 0;
    DeselectAllObjects(ObjectArray{LookupLayoutEntry(window_.id, &count), count});
    const int16_t index = Add(c.type, {20, 30, 50, 130}, c.type == kFieldObject ? &city : nullptr);
    ASSERT_GE(index, 0);
    const LayoutObjectRecord original = c.type == kTextObject ? SetText(index, c.textFlags, c.text) : At(index);
    ObjectFlavours flavours;
    ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours));
    ASSERT_EQ(flavours.records.size(), 50u);
    CopiedObjects copied;
    ASSERT_TRUE(ReadObjectFlavours(flavours, &copied));
    EXPECT_EQ(copied.bounds.top, 20);
    EXPECT_EQ(copied.bounds.right, 130);
    const FieldResolver resolve = [&city](const std::string& name, NamedField* found) {
      if (name != "City") return false;
      found->field = city;
      return true;
    };
    const int16_t before = int16_t(EntryRecords(other_.id).size());
    ASSERT_EQ(PasteCopiedObjects(other_.id, copied, 5, 7, resolve, formats_), 1);
    const std::vector<LayoutObjectRecord> pasted = EntryRecords(other_.id);
    ASSERT_EQ(pasted.size(), size_t(before + 1));
    const LayoutObjectRecord& p = pasted.back();
    EXPECT_EQ(p.bounds.top, 27);
    EXPECT_EQ(p.bounds.left, 35);
    EXPECT_EQ(p.stateFlags, kStateSelected | kStateChanged);
    EXPECT_EQ(p.objectFlags & kObjectLocked, 0);
    LayoutObjectRecord back = Unmoved(p, original, 5, 7);
    EXPECT_EQ(std::memcmp(&back, &original, sizeof back), 0);
    EXPECT_EQ(Style(other_.id, p), Style(window_.id, original));
    if (c.type == kTextObject) {
      std::string text;
      ASSERT_TRUE(ReadObjectText(other_.id, p, &text));
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(copied.objects[0].style.size(), c.textFlags ? 138u : 18u);
    }
  }
  // No two pasted objects share a key.
  const std::vector<LayoutObjectRecord> pasted = EntryRecords(other_.id);
  for (size_t i = 0; i < pasted.size(); ++i)
    for (size_t j = i + 1; j < pasted.size(); ++j)
      if (pasted[i].styleKey[0] != 0) {
        EXPECT_NE(std::memcmp(pasted[i].styleKey, pasted[j].styleKey, 6), 0);
      }
}

TEST_F(ObjectClipboardTest, FieldShowsTheFieldOfItsNameOrNone) {
  FieldReference city = City();
  const int16_t index = Add(kFieldObject, {10, 10, 30, 110}, &city);
  ASSERT_GE(index, 0);
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[index].kind.field.repetitions = 3;
  ObjectFlavours flavours;
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours));
  CopiedObjects copied;
  ASSERT_TRUE(ReadObjectFlavours(flavours, &copied));
  EXPECT_EQ(copied.objects[0].fieldName, "City");
  struct Case {
    const char* what;
    bool exists;
    int16_t repetitions;  // of the field found
    int16_t shown;        // repetitions the pasted object shows
  };
  const Case cases[] = {{"no such field", false, 0, 3}, {"a field repeating less", true, 2, 1},
                        {"a field repeating as often", true, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldReference there{};
    there.fieldKey[0] = 2, there.fieldKey[1] = 0, there.fieldKey[2] = 42;
    there.relationKey[0] = 1, there.relationKey[1] = 9;
    there.storageKind = 3, there.dataType = 2;
    const FieldResolver resolve = [&](const std::string& name, NamedField* found) {
      if (!c.exists || name != "City") return false;
      found->field = there;
      found->repetitions = c.repetitions;
      return true;
    };
    ASSERT_EQ(PasteCopiedObjects(other_.id, copied, 0, 0, resolve, formats_), 1);
    const LayoutObjectRecord p = EntryRecords(other_.id).back();
    const uint8_t none[6] = {2, 1, 0, 0, 0, 0}, noRelation[6] = {};
    EXPECT_EQ(std::memcmp(p.tail.field.fieldKey, c.exists ? there.fieldKey : none, 6), 0);
    EXPECT_EQ(std::memcmp(p.tail.field.relationKey, c.exists ? there.relationKey : noRelation, 6), 0);
    EXPECT_EQ(p.kind.field.dataType, c.exists ? 2 : city.dataType);
    EXPECT_EQ(p.kind.field.repetitions, c.shown);
  }
}

TEST_F(ObjectClipboardTest, MergeFieldsTravelByNameAndArePastedAsTheirFieldsThere) {
  // Here City's key is "AB", there "CD" (the names and keys as the files' own
  // lookups would give them).
  const MergeFieldText namesHere = [](const std::string& text) {
    std::string out = text;
    for (size_t at; (at = out.find("<<\x01" "AB>>")) != std::string::npos;) out.replace(at, 7, "<<City>>");
    return out;
  };
  const MergeFieldText keysThere = [](const std::string& text) {
    std::string out = text;
    for (size_t at; (at = out.find("<<City>>")) != std::string::npos;) out.replace(at, 8, "<<\x01" "CD>>");
    return out;
  };
  struct Case {
    const char* what;
    uint16_t flags;
    std::string stored, travelling, pasted;
  };
  const Case cases[] = {
      {"merge fields", 0x08, "To <<\x01" "AB>>\r<<\x01" "AB>>!", "To <<City>>\r<<City>>!", "To <<\x01" "CD>>\r<<\x01" "CD>>!"},
      {"a name of no field here", 0x08, "<<Town>>", "<<Town>>", "<<Town>>"},
      {"a plain text", 0, "<<\x01" "AB>>", "<<\x01" "AB>>", "<<\x01" "AB>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t count = 0;
    DeselectAllObjects(ObjectArray{LookupLayoutEntry(window_.id, &count), count});
    const int16_t index = Add(kTextObject, {20, 30, 50, 130});
    ASSERT_GE(index, 0);
    SetText(index, c.flags, c.stored);
    ObjectFlavours flavours;
    ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours, {}, namesHere));
    CopiedObjects copied;
    ASSERT_TRUE(ReadObjectFlavours(flavours, &copied));
    ASSERT_EQ(copied.objects.size(), 1u);
    EXPECT_EQ(copied.objects[0].text, c.travelling);
    const int16_t before = [&] {
      int16_t n = 0;
      LookupLayoutEntry(other_.id, &n);
      return n;
    }();
    ASSERT_EQ(PasteCopiedObjects(other_.id, copied, 0, 0, {}, formats_, {}, keysThere), 1);
    int16_t n = 0;
    const LayoutObjectRecord pasted = LookupLayoutEntry(other_.id, &n)[before];
    std::string text;
    ASSERT_TRUE(ReadObjectText(other_.id, pasted, &text));
    EXPECT_EQ(text, c.pasted);
  }
}

TEST_F(ObjectClipboardTest, ExtrasAreLaidOutWithLengthsAndPads) {
  const int16_t text = Add(kTextObject, {40, 60, 60, 90});
  ASSERT_GE(Add(kRectangle, {5, 100, 25, 140}), 0);
  LayoutObjectRecord r = At(text);
  ASSERT_TRUE(WriteObjectText(window_.id, &r, "odd"));
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[text] = r;
  ObjectFlavours flavours;
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours));
  // Header: top 5, left 60, bottom 60, right 140; then the text's five items
  // (18-byte style, "odd", one pad, a 2-byte word, two empty ones); none for the rectangle.
  std::vector<uint8_t> want = {5, 0, 60, 0, 60, 0, 140, 0, 18, 0, 0, 0};
  want.insert(want.end(), flavours.extras.begin() + 12, flavours.extras.begin() + 30);
  const uint8_t items[] = {3, 0, 0, 0, 'o', 'd', 'd', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  want.insert(want.end(), items, items + sizeof items);
  EXPECT_EQ(flavours.extras, want);
  EXPECT_EQ(flavours.records.size(), 100u);
}

// The extras of a field, a symbol text, a rectangle, a portal and a plain
// text of odd length, as Python's struct packs them from the layout alone
// (each object's items in order, a pad byte before an item at an odd
// offset, 32-bit little-endian lengths) given the styles and texts the
// objects hold.
TEST_F(ObjectClipboardTest, ExtrasEqualPythonsPacking) {
#ifdef _WIN32
  GTEST_SKIP() << "no Python under Wine";
#endif
  const FieldReference city = City();
  const int16_t field = Add(kFieldObject, {10, 12, 30, 112}, &city);
  const int16_t symbols = Add(kTextObject, {40, 20, 56, 90});
  ASSERT_GE(Add(kRectangle, {5, 200, 25, 260}), 0);
  const int16_t portal = Add(kPortalObject, {60, 10, 120, 300});
  const int16_t plain = Add(kTextObject, {130, 40, 146, 80});
  ASSERT_TRUE(field >= 0 && symbols >= 0 && portal >= 0 && plain >= 0);
  SetText(symbols, 0x08, "Page ## of <<City>>");
  SetText(plain, 0, "odd");
  ObjectFlavours flavours;
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours));
  auto hex = [](const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
    return out;
  };
  std::string program = "import struct\n"
                        "def item(out, data):\n"
                        "    if len(out) % 2: out += b'\\0'\n"
                        "    out += struct.pack('<I', len(data)) + data\n"
                        "out = bytearray(struct.pack('<4h', 5, 10, 146, 300))\n";
  // Field: style, qualified name, paragraph scrap; text: style, text, word,
  // style runs, paragraph scrap; rectangle: nothing; portal: style.
  program += "item(out, bytes.fromhex('" + hex(Style(window_.id, At(field))) + "')); item(out, b'City'); item(out, b'')\n";
  program += "item(out, bytes.fromhex('" + hex(Style(window_.id, At(symbols))) +
             "')); item(out, b'Page ## of <<City>>'); item(out, b'\\0\\0'); item(out, b''); item(out, b'')\n";
  program += "item(out, bytes.fromhex('" + hex(Style(window_.id, At(portal))) + "'))\n";
  program += "item(out, bytes.fromhex('" + hex(Style(window_.id, At(plain))) +
             "')); item(out, b'odd'); item(out, b'\\0\\0'); item(out, b''); item(out, b'')\n";
  program += "print(out.hex())\n";
  std::string packed = RunPythonScript(program.c_str());
  while (!packed.empty() && packed.back() == '\n') packed.pop_back();
  EXPECT_EQ(Style(window_.id, At(symbols)).size(), 138u);
  EXPECT_EQ(hex(flavours.extras), packed);
  EXPECT_EQ(flavours.records.size(), 5 * 50u);
}

TEST_F(ObjectClipboardTest, TextRunsTravelWithTheirText) {
  const int16_t index = Add(kTextObject, {20, 30, 50, 130});
  ASSERT_GE(index, 0);
  LayoutObjectRecord original = SetText(index, 0, "Edsger");
  // Two runs: bold 18 red from 0, italic 10 blue from 3.
  std::vector<uint8_t> table(2 + 2 * 20, 0);
  const int16_t count = 2;
  std::memcpy(table.data(), &count, 2);
  const uint16_t words[2][8] = {{21, 17, 3, 0x0100, 18, 0xFFFF, 0, 0}, {13, 10, 3, 0x0200, 10, 0, 0, 0xFFFF}};
  for (int run = 0; run < 2; ++run) {
    const int32_t start = run * 3;
    std::memcpy(&table[2 + 20 * size_t(run)], &start, 4);
    std::memcpy(&table[6 + 20 * size_t(run)], words[run], 16);
  }
  ASSERT_TRUE(WriteObjectTextRuns(window_.id, &original, TextRuns{0x0E, table}));
  int16_t entries = 0;
  LookupLayoutEntry(window_.id, &entries)[index] = original;
  ObjectFlavours flavours;
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours));
  CopiedObjects copied;
  ASSERT_TRUE(ReadObjectFlavours(flavours, &copied));
  ASSERT_EQ(copied.objects.size(), 1u);
  EXPECT_EQ(copied.objects[0].textWord, 0x0E);
  EXPECT_EQ(copied.objects[0].styleRuns, table);
  ASSERT_EQ(PasteCopiedObjects(other_.id, copied, 5, 7, {}, formats_), 1);
  const LayoutObjectRecord pasted = EntryRecords(other_.id).back();
  TextRuns runs;
  ASSERT_TRUE(ReadObjectTextRuns(other_.id, pasted, &runs));
  EXPECT_EQ(runs.modes, 0x0E);
  EXPECT_EQ(runs.table, table);
  std::string text;
  ASSERT_TRUE(ReadObjectText(other_.id, pasted, &text));
  EXPECT_EQ(text, "Edsger");
  // A count of 3 over two runs' bytes is damaged: nothing to paste.
  const int16_t three = 3;
  ObjectFlavours damaged = flavours;
  CopiedObjects none;
  const std::vector<uint8_t> sound = flavours.extras;
  const std::string needle(reinterpret_cast<const char*>(table.data()), table.size());
  const std::string extras(sound.begin(), sound.end());
  const size_t at = extras.find(needle);
  ASSERT_NE(at, std::string::npos);
  std::memcpy(&damaged.extras[at], &three, 2);
  EXPECT_FALSE(ReadObjectFlavours(damaged, &none));
}

TEST_F(ObjectClipboardTest, DamagedFlavoursPasteNothing) {
  // A group of two rectangles and a field: the sound flavours first.
  std::vector<LayoutObjectRecord> run = {testing::Object(kGroupStart, {0, 0, 20, 40}),
                                         testing::Object(kRectangle, {0, 0, 10, 10}),
                                         testing::Object(kRectangle, {10, 30, 20, 40}),
                                         testing::Object(kGroupEnd, {0, 0, 20, 40}),
                                         testing::Object(kFieldObject, {30, 0, 40, 50})};
  run[0].tail.group.groupSpan = run[3].tail.group.groupSpan = 4;
  ObjectFlavours sound;
  sound.records = testing::Bytes(run);
  sound.extras = {0, 0, 0, 0, 40, 0, 50, 0};
  auto item = [](std::vector<uint8_t>* out, std::vector<uint8_t> bytes) {
    if (out->size() % 2) out->push_back(0);
    const uint32_t n = uint32_t(bytes.size());
    out->insert(out->end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    out->insert(out->end(), bytes.begin(), bytes.end());
  };
  item(&sound.extras, std::vector<uint8_t>(166, 0));
  item(&sound.extras, {'C', 'i', 't', 'y'});
  item(&sound.extras, {});
  CopiedObjects copied;
  ASSERT_TRUE(ReadObjectFlavours(sound, &copied));
  ASSERT_EQ(copied.objects.size(), 5u);
  EXPECT_EQ(copied.objects[4].fieldName, "City");

  struct Case {
    const char* what;
    void (*damage)(ObjectFlavours*);
  };
  const Case cases[] = {
      {"a cut record", [](ObjectFlavours* f) { f->records.pop_back(); }},
      {"no records", [](ObjectFlavours* f) { f->records.clear(); }},
      {"a short header", [](ObjectFlavours* f) { f->extras.resize(6); }},
      {"a length past the end", [](ObjectFlavours* f) { f->extras[8 + 166 + 4] = 200; }},
      {"a missing item", [](ObjectFlavours* f) { f->extras.resize(f->extras.size() - 4); }},
      {"a short field style", [](ObjectFlavours* f) { f->extras[8] = 165; }},
      {"a group span past the run", [](ObjectFlavours* f) { f->records[0 * 50 + 44] = 9; }},
      {"a group end without its start", [](ObjectFlavours* f) { f->records[3 * 50 + 44] = 3; }},
      {"a key of six bytes", [](ObjectFlavours* f) { f->records[1 * 50 + 24] = 6; }},
      {"a field key of six bytes", [](ObjectFlavours* f) { f->records[4 * 50 + 38] = 6; }},
      {"an unknown type", [](ObjectFlavours* f) { f->records[2 * 50 + 16] = 12; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectFlavours damaged = sound;
    c.damage(&damaged);
    EXPECT_FALSE(ReadObjectFlavours(damaged, &copied));
  }
}

uint32_t Tag(const char* four) {
  return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
         uint8_t(four[3]);
}

// A picture of two items ('PICT' of 5 bytes, 'JPEG' of 3).
PictureCopy TwoItemPicture() { return PictureOfItems({{Tag("PICT"), {1, 2, 3, 4, 5}}, {Tag("JPEG"), {7, 8, 9}}}); }

TEST(PictureCopy, TheEntryIsTheCatalogsRecordOfTheItems) {
  const PictureCopy picture = TwoItemPicture();
  // Length 33; checksum 8 + 39 = 47; one use, no layout use, no change; two
  // items, each its four characters and its size, big-endian.
  const std::vector<uint8_t> want = {33, 0, 0, 0, 0, 47, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2,
                                     'P', 'I', 'C', 'T', 0, 0, 0, 5, 'J', 'P', 'E', 'G', 0, 0, 0, 3};
  EXPECT_EQ(picture.entry, want);
  ASSERT_TRUE(PictureSound(picture));
  const std::vector<PictureItem> items = ItemsOfPicture(picture);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].tag, Tag("JPEG"));
  EXPECT_EQ(items[1].data, (std::vector<uint8_t>{7, 8, 9}));
  PictureCopy missing = picture;
  missing.items.pop_back();
  EXPECT_FALSE(PictureSound(missing));
  EXPECT_TRUE(ItemsOfPicture(missing).empty());
}

TEST_F(ObjectClipboardTest, PicturesTravelWithTheirItemsAndAreStoredAnew) {
  const int16_t photo = Add(kPictureObject, {10, 10, 60, 80});
  ASSERT_GE(Add(kRectangle, {70, 10, 90, 40}), 0);
  LayoutObjectRecord r = At(photo);
  const uint8_t sourceKey[6] = {1, 9};
  std::memcpy(r.styleKey, sourceKey, sizeof sourceKey);
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[photo] = r;
  const PictureCopy stored = TwoItemPicture();
  ASSERT_TRUE(PictureSound(stored));
  const PictureReader read = [&](const uint8_t* key, PictureCopy* picture) {
    if (std::memcmp(key, sourceKey, 2) != 0) return false;
    *picture = stored;
    return true;
  };
  ObjectFlavours flavours;
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours, read));
  CopiedObjects copied;
  ASSERT_TRUE(ReadObjectFlavours(flavours, &copied));
  ASSERT_EQ(copied.objects.size(), 2u);
  EXPECT_EQ(copied.objects[0].picture.entry, stored.entry);
  EXPECT_EQ(copied.objects[0].picture.items, stored.items);

  // Stored anew in the other file under its own key, with equal bytes.
  std::vector<PictureCopy> written;
  const PictureWriter write = [&](const PictureCopy& picture, uint8_t* key) {
    written.push_back(picture);
    key[0] = 1, key[1] = uint8_t(3 + written.size());
    return true;
  };
  ASSERT_EQ(PasteCopiedObjects(other_.id, copied, 5, 5, {}, formats_, write), 2);
  std::vector<LayoutObjectRecord> pasted = EntryRecords(other_.id);
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0].objectType, kPictureObject);
  EXPECT_EQ(pasted[0].styleKey[0], 1);
  EXPECT_EQ(pasted[0].styleKey[1], 4);
  EXPECT_EQ(pasted[0].bounds.top, 15);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].entry, stored.entry);
  EXPECT_EQ(written[0].items, stored.items);
  // Not stored, no writer, or not read when copied: the picture object is left out.
  const PictureWriter refuse = [](const PictureCopy&, uint8_t*) { return false; };
  EXPECT_EQ(PasteCopiedObjects(other_.id, copied, 5, 5, {}, formats_, refuse), 1);
  EXPECT_EQ(PasteCopiedObjects(other_.id, copied, 5, 5, {}, formats_), 1);
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours));
  ASSERT_TRUE(ReadObjectFlavours(flavours, &copied));
  EXPECT_TRUE(copied.objects[0].picture.entry.empty());
  EXPECT_EQ(PasteCopiedObjects(other_.id, copied, 5, 5, {}, formats_, write), 1);
  EXPECT_EQ(EntryRecords(other_.id).size(), 5u);
  EXPECT_EQ(written.size(), 1u);

  // A picture whose items disagree with its entry is not copied...
  const PictureReader short_ = [&](const uint8_t*, PictureCopy* picture) {
    *picture = stored;
    picture->items[1].pop_back();
    return true;
  };
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours, short_));
  ASSERT_TRUE(ReadObjectFlavours(flavours, &copied));
  EXPECT_TRUE(copied.objects[0].picture.entry.empty());
  // ...and damaged picture items in the flavour paste nothing. The entry
  // lies after the header and its length, at 12.
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &flavours, read));
  const struct {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"the entry's length byte", 12, 40},
      {"one item more than given", 12 + 17, 3},
      {"thirteen items", 12 + 17, 13},
      {"an item's size unlike its data", 12 + 25, 6},
      {"an item's length past the flavour", 12 + 34 + 2 + 4 + 5 + 1, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectFlavours damaged = flavours;
    damaged.extras[c.at] = c.value;
    EXPECT_FALSE(ReadObjectFlavours(damaged, &copied));
  }
}

TEST_F(ObjectClipboardTest, PortalMembersFollowTheirPortalsCopy) {
  const int16_t portal = Add(kPortalObject, {0, 0, 100, 200});
  FieldReference city = City();
  const int16_t member = Add(kFieldObject, {10, 10, 30, 110}, &city);
  ASSERT_GE(member, 0);
  int16_t count = 0;
  LookupLayoutEntry(window_.id, &count)[member].portalIndex = portal;
  // A member copied without its portal leaves it.
  ObjectFlavours alone;
  LookupLayoutEntry(window_.id, &count)[portal].stateFlags &= uint8_t(~kStateSelected);
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &alone));
  CopiedObjects copied;
  ASSERT_TRUE(ReadObjectFlavours(alone, &copied));
  EXPECT_EQ(copied.objects[0].record.portalIndex, -1);
  LookupLayoutEntry(window_.id, &count)[portal].stateFlags |= kStateSelected;
  ObjectFlavours both;
  ASSERT_TRUE(CopySelectedObjects(window_.id, NameCity, &both));
  ASSERT_TRUE(ReadObjectFlavours(both, &copied));
  ASSERT_EQ(PasteCopiedObjects(other_.id, copied, 0, 0, nullptr, formats_), 2);
  const std::vector<LayoutObjectRecord> pasted = EntryRecords(other_.id);
  EXPECT_EQ(pasted.back().portalIndex, int16_t(pasted.size() - 2));
}

}  // namespace
}  // namespace tabulo::layout
