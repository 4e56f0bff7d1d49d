// Insert Picture on a layout over a real file's catalog, with pictures
// ImageMagick made at build time (GIFs of known sizes): the picture object
// is centred on the click (kept inside the layout), shows the stored
// picture and holds its one use; a picture wider or higher than the layout
// allows gives 3411 and leaves the layout and the catalog as they were; a
// duplicate of the object shares the picture, whose entry record Python's
// struct reads with 2 uses.
#include "layout_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "container_pictures.h"
#include "container_uses_fixture.h"
#include "layout_arrange.h"
#include "layout_object_store.h"
#include "layout_store_writer.h"
#include "loaded_layouts.h"
#include "storage_facade.h"
#include "window_layout.h"

namespace tabulo::browse {
namespace {

std::vector<uint8_t> Generated(const std::string& name) {
  std::ifstream in(std::string(TABULO_PICTURE_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

#ifndef _WIN32
// The uses Python's struct reads from an entry record given in hex.
int PythonUses(const std::string& hex) {
  const std::string command = "python3 -c 'import struct, sys; print(struct.unpack(\">BBIIIHH\", "
                              "bytes.fromhex(sys.argv[1])[:18])[3])' " + hex;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  int uses = -1;
  if (std::fscanf(pipe, "%d", &uses) != 1) uses = -1;
  pclose(pipe);
  return uses;
}
#endif

class LayoutPictures : public core::testing::ContainerEditUses {
 protected:
  void SetUp() override {
    ContainerEditUses::SetUp();
    ASSERT_TRUE(layout::CreateLayoutStorage(doc_.mainSlot, "Layout", key_));
    ASSERT_TRUE(layout::OpenWindowLayout(&window_, doc_.mainSlot, key_));
    layout::FillBuiltInDefaultFormats(&formats_);
  }
  void TearDown() override {
    layout::UnloadWindowLayout(&window_);
    layout::ResetLayoutStores();
    ContainerEditUses::TearDown();
  }
  int16_t Count() {
    int16_t count = 0;
    layout::LookupLayoutEntry(window_.id, &count);
    return count;
  }
  layout::LayoutObjectRecord At(int16_t index) {
    int16_t count = 0;
    return layout::LookupLayoutEntry(window_.id, &count)[index];
  }
  // Whether the catalog holds the picture already: storing it again shares
  // a stored one (2 uses) or stores it anew (1), which is given back.
  bool AlreadyStored(const std::vector<uint8_t>& gif) {
    uint8_t id[256] = {};
    EXPECT_EQ(PutContainerItems(&doc_, {{Tag("GIFf"), gif}}, id), 0);
    const bool shared = LayoutPictureUses(&doc_, id) > 1;
    core::CatalogRelease(&doc_, core::kCatalogContainerData, id, true);
    return shared;
  }
  std::string EntryHex(const uint8_t* id) {
    core::StoreKey key;
    uint8_t value[256] = {};
    if (!core::CatalogEntryKey(core::kCatalogContainerData, id, key) || !core::StoreGet(doc_.localSlot, key, value))
      return "";
    std::string hex;
    char two[3];
    for (int i = 0; i <= value[0]; ++i) {
      std::snprintf(two, sizeof two, "%02x", value[i]);
      hex += two;
    }
    return hex;
  }

  uint8_t key_[8] = {};
  layout::WindowLayout window_;
  layout::DefaultFormats formats_;
};

TEST_F(LayoutPictures, CentredOnTheClickInsideTheLayoutOrRefusedWith3411) {
  struct Case {
    const char* name;
    const char* file;
    layout::LayoutPoint click;  // v, h
    int16_t result;
    layout::LayoutRect placed;  // top, left, bottom, right
  };
  const int16_t bottom = 500;
  const Case cases[] = {
      {"centred", "picture_120x40.gif", {100, 200}, 0, {80, 140, 120, 260}},
      {"odd halves towards the click's top-left", "picture_121x41.gif", {100, 200}, 0, {80, 140, 121, 261}},
      {"kept from the top-left edge", "picture_120x40.gif", {5, 10}, 0, {0, 0, 40, 120}},
      {"kept above the layout's bottom", "picture_120x40.gif", {495, 300}, 0, {460, 240, 500, 360}},
      {"as wide as the layout allows", "picture_8000x4.gif", {100, 7000}, 0, {98, 0, 102, 8000}},
      {"9000 points wide", "picture_9000x4.gif", {100, 200}, 3411, {}},
      {"one point wider than allowed", "picture_8001x4.gif", {100, 200}, 3411, {}},
      {"higher than the layout", "picture_4x600.gif", {100, 200}, 3411, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> gif = Generated(c.file);
    ASSERT_FALSE(gif.empty()) << c.file;
    const int16_t before = Count();
    int16_t index = -2;
    EXPECT_EQ(InsertLayoutPicture(&doc_, window_.id, {{Tag("GIFf"), gif}}, c.click, bottom, formats_, &index),
              c.result);
    if (c.result != 0) {
      EXPECT_EQ(index, -1);
      EXPECT_EQ(Count(), before) << "no object added";
      EXPECT_FALSE(AlreadyStored(gif)) << "nothing stored";
      continue;
    }
    ASSERT_EQ(index, before);
    const layout::LayoutObjectRecord r = At(index);
    EXPECT_EQ(r.objectType, layout::kPictureObject);
    EXPECT_EQ(r.bounds.top, c.placed.top);
    EXPECT_EQ(r.bounds.left, c.placed.left);
    EXPECT_EQ(r.bounds.bottom, c.placed.bottom);
    EXPECT_EQ(r.bounds.right, c.placed.right);
    EXPECT_EQ(r.stateFlags & (layout::kStateSelected | layout::kStateChanged),
              layout::kStateSelected | layout::kStateChanged);
    // The object shows the stored picture: its items are the GIF's bytes.
    std::vector<uint8_t> stored;
    ASSERT_TRUE(ReadContainerItem(&doc_, r.styleKey, Tag("GIFf"), &stored));
    EXPECT_EQ(stored, gif);
  }
}

TEST_F(LayoutPictures, ADuplicateSharesThePictureWithAUseOfItsOwn) {
  int16_t index = -1;
  ASSERT_EQ(InsertLayoutPicture(&doc_, window_.id, {{Tag("GIFf"), Generated("picture_120x40.gif")}}, {100, 200}, 500,
                                formats_, &index),
            0);
  const layout::LayoutObjectRecord original = At(index);
#ifndef _WIN32  // no Python under Wine
  EXPECT_EQ(PythonUses(EntryHex(original.styleKey)), 1);
#endif
  ASSERT_EQ(layout::DuplicateSelection(window_.id, 10, 10,
                                       [this](const uint8_t* key) { EXPECT_TRUE(AddLayoutPictureUse(&doc_, key)); }),
            1);
  const layout::LayoutObjectRecord copy = At(Count() - 1);
  EXPECT_EQ(copy.objectType, layout::kPictureObject);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.styleKey), 6),
            std::string(reinterpret_cast<const char*>(original.styleKey), 6));
  EXPECT_EQ(copy.bounds.top, original.bounds.top + 10);
#ifndef _WIN32
  EXPECT_EQ(PythonUses(EntryHex(original.styleKey)), 2);
#endif
  EXPECT_EQ(LayoutPictureUses(&doc_, original.styleKey), 2);
  // Without the use counted (no hook), the copy still shares the picture.
  ASSERT_EQ(layout::DuplicateSelection(window_.id, 10, 10), 1);
  EXPECT_EQ(LayoutPictureUses(&doc_, original.styleKey), 2);
}

// An embedded object's items stored as an object of their own: equal items
// stored so twice, or shared later, never share it; written over, the
// object keeps its key and its uses (a duplicate's too) and reads the new
// items, which then draw for every picture object showing it.
TEST_F(LayoutPictures, AnObjectOfItsOwnIsNeverSharedAndIsWrittenOverInPlace) {
  const std::vector<ContainerItem> items{{Tag("GIFf"), Generated("picture_120x40.gif")}};
  uint8_t first[8] = {}, second[8] = {}, shared[8] = {};
  ASSERT_EQ(PutContainerItems(&doc_, items, first, ItemStore::kOwn), 0);
  ASSERT_EQ(PutContainerItems(&doc_, items, second, ItemStore::kOwn), 0);
  ASSERT_EQ(PutContainerItems(&doc_, items, shared), 0);
  const auto keyOf = [](const uint8_t* id) { return std::string(reinterpret_cast<const char*>(id), size_t(id[0]) + 1); };
  EXPECT_NE(keyOf(first), keyOf(second));
  EXPECT_NE(keyOf(shared), keyOf(first));
  EXPECT_NE(keyOf(shared), keyOf(second));
  for (const uint8_t* id : {first, second, shared}) EXPECT_EQ(LayoutPictureUses(&doc_, id), 1);
  ASSERT_TRUE(AddLayoutPictureUse(&doc_, first));
  const std::vector<uint8_t> changed = Generated("picture_121x41.gif");
  uint8_t over[8] = {};
  std::memcpy(over, first, sizeof over);
  ASSERT_EQ(PutContainerItems(&doc_, {{Tag("GIFf"), changed}}, over, ItemStore::kReplace), 0);
  EXPECT_EQ(keyOf(over), keyOf(first));
  EXPECT_EQ(LayoutPictureUses(&doc_, first), 2);
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadContainerItem(&doc_, first, Tag("GIFf"), &read));
  EXPECT_EQ(read, changed);
  ASSERT_TRUE(ReadContainerItem(&doc_, second, Tag("GIFf"), &read));
  EXPECT_EQ(read, items[0].data);
}

}  // namespace
}  // namespace tabulo::browse
