// The web core's result set over the host services of a built call block
// and a real database file: the paging rules over 60 records, their record
// IDs against the keys the core gives, an empty found set under find all,
// and the values of a 3-repetition, a global and a missing field; a stored
// picture kept only as a PICT drawn by the host and handed back as JPEG data
// of the frame asked (libjpeg's reading of it: size and colours), nothing
// for an object without a picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "call_block_web_host.h"
#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "container_pictures.h"
#include "container_values.h"
#include "editing_fixture.h"
#include "host_application_double.h"
#include "plugin_services.h"
#include "store_key.h"
#include "web_errors.h"
#include "web_result_set.h"

#include <jpeglib.h>

namespace tabulo::hosts {
namespace {

using testing::HostApplicationDouble;

class WebHostServicesTest : public core::testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    BuildPlugInServices(&application_, nullptr, block_.services);
    application_.facts[&doc_] = HostDocumentFacts{};  // the document counts as open
    name_ = MakeField("Name", 1, 1);
    phone_ = MakeField("Phone", 1, 1, 3);
    stamp_ = MakeField("Stamp", 5, 1);
    core::RecordSet* set = OpenAll();
    for (int i = 1; i <= 60; ++i) {
      ASSERT_EQ(core::RecordSetNewRecord(set, false, false), 0);
      ASSERT_EQ(Write(set, Ref(name_), "Person " + std::to_string(i)), 0);
      ASSERT_EQ(Write(set, Ref(phone_, 1), "111"), 0);
      ASSERT_EQ(Write(set, Ref(phone_, 3), "333"), 0);
      ASSERT_EQ(core::RecordSetUnlockCurrent(set), 0);
      uint8_t key[64];
      core::RecordSetGetCurrentKey(set, key);
      keys_.emplace_back(key, key + key[0] + 1);
    }
    ASSERT_EQ(Write(set, Ref(stamp_), "global value"), 0);
    core::CloseRecordSet(&set);
  }
  void TearDown() override {
    BuildPlugInServices(nullptr, nullptr, block_.services);
    EditingTest::TearDown();
  }
  web::HostDocument* Doc() { return reinterpret_cast<web::HostDocument*>(&doc_); }
  // The decimal number of a key's segment, as clients see it.
  static std::string SegmentNumber(const core::testing::Bytes& key) {
    unsigned long long value = 0;
    for (size_t i = 2; i < key.size(); ++i) value = value * 256 + key[i];
    return std::to_string(value);
  }
  std::vector<std::string> Values(web::WebResultSet& result, int record, const char* name, int16_t expected = 0) {
    web::TextList values;
    EXPECT_EQ(result.GetFieldValues(record, web::CharBuffer(name, 0), values), expected) << name;
    std::vector<std::string> texts;
    for (const web::CharBuffer& value : values) texts.push_back(value.CStr());
    return texts;
  }

  PlugInCallBlock block_{};
  HostApplicationDouble application_;
  core::testing::Bytes name_, phone_, stamp_;
  std::vector<core::testing::Bytes> keys_;
};

TEST_F(WebHostServicesTest, PagingOverSixtyRecordsAndTheirIds) {
  web::CallBlockWebHost host(&block_);
  web::WebResultSet result(host);
  web::WebRequestParms request;
  request.action = web::kActionFindAll;  // the new file's found set is empty: find all takes every record
  struct Case {
    int32_t skip, maximum;
    int first, last;
  } cases[] = {{0, 25, 1, 25}, {50, 25, 51, 60}, {75, 25, 60, 60}, {0, 0, 1, 1}, {10, web::kAllRecords, 11, 60}};
  for (const Case& c : cases) {
    result.Clear();
    request.skip = c.skip;
    request.maximum = c.maximum;
    ASSERT_EQ(result.LoadRecords(request, Doc()), 0);
    ASSERT_EQ(result.RecordCount(), c.last - c.first + 1);
    EXPECT_EQ(result.foundCount, 60);
    EXPECT_EQ(result.totalCount, 60);
    for (int n = 0; n < result.RecordCount(); ++n)
      EXPECT_EQ(std::string(result.GetRecordId(n).CStr()), SegmentNumber(keys_[size_t(c.first - 1 + n)]));
  }
  EXPECT_EQ(doc_.firstRecordSet, nullptr);  // every record set closed
  request.action = web::kActionFind;
  EXPECT_EQ(result.LoadRecords(request, Doc()), web::kWebNoRecordsFound);
}

TEST_F(WebHostServicesTest, FieldValues) {
  web::CallBlockWebHost host(&block_);
  web::WebResultSet result(host);
  web::LayoutFieldRecord offLayout{};
  offLayout[0] = offLayout[1] = 0xFF;  // object number -1: not on a layout
  result.AddField(Doc(), web::CharBuffer("Name", 0), name_.data(), offLayout);
  result.AddField(Doc(), web::CharBuffer("Phone", 0), phone_.data(), offLayout);
  result.AddField(Doc(), web::CharBuffer("Stamp", 0), stamp_.data(), offLayout);
  EXPECT_EQ(result.GetMaxRepetitions(1), 3);
  EXPECT_TRUE(result.IsRepeatingField(1));
  EXPECT_EQ(result.GetStorageKind(2), web::kStorageGlobal);
  result.document = Doc();
  EXPECT_EQ(Values(result, 0, "Stamp"), (std::vector<std::string>{"global value"}));  // on an empty page
  web::WebRequestParms request;
  request.action = web::kActionFindAll;
  request.skip = 6;
  ASSERT_EQ(result.LoadRecords(request, Doc()), 0);
  EXPECT_EQ(Values(result, 0, "Name"), (std::vector<std::string>{"Person 7"}));
  EXPECT_EQ(Values(result, 2, "phone"), (std::vector<std::string>{"111", "", "333"}));
  EXPECT_EQ(Values(result, 0, "Missing", web::kWebFieldOutOfRange), std::vector<std::string>{});
  result.Clear();
  EXPECT_EQ(doc_.firstRecordSet, nullptr);
}

// A catalog object of container data holding one item.
void StoreItems(core::DocRecord* document, const std::vector<std::pair<const char*, std::vector<uint8_t>>>& items,
                uint8_t* id) {
  core::KeyClear(id);
  core::ItemList list;
  core::ItemListClear(&list);
  for (const auto& [type, bytes] : items) {
    XHandle data = _XNewHandle(XSize(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    core::ItemListAdd(&list, core::FourCharCode(type), data, false);
  }
  ASSERT_TRUE(core::CatalogPutItems(document, core::kCatalogContainerData, id, &list, core::CatalogStore::kShare,
                                    core::ContentIndex::kKeep));
  core::ItemListDispose(&list);
}

void StoreObject(core::DocRecord* document, const char* type, const std::vector<uint8_t>& bytes, uint8_t* id) {
  StoreItems(document, {{type, bytes}}, id);
}

// libjpeg's writing of RGB rows: a width x height JPEG, left half red, right half blue.
std::vector<uint8_t> RedBlueJpeg(int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[size_t(x) * 3] = x < width / 2 ? 255 : 0;
    row[size_t(x) * 3 + 2] = x < width / 2 ? 0 : 255;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> jpeg(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return jpeg;
}

// libjpeg's reading of JPEG data: width, height and RGB rows.
bool DecodeJpeg(const std::string& jpeg, int* width, int* height, std::vector<uint8_t>* rgb) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = int(info.output_width);
  *height = int(info.output_height);
  rgb->assign(size_t(*width) * size_t(*height) * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb->data() + size_t(info.output_scanline) * size_t(*width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

TEST_F(WebHostServicesTest, APictureKeptAsPictIsDrawnIntoJpeg) {
  web::CallBlockWebHost host(&block_);
  // Framed 0, 0, 10, 30 and clipped to it: left third red, the rest green.
  const std::vector<uint8_t> picture = {
      0, 0, 0, 0, 0, 0, 0, 10, 0, 30, 0x00, 0x11, 0x02, 0xFF, 0x00, 0x01, 0, 10, 0, 0, 0, 0, 0, 10, 0, 30,
      0x00, 0x1A, 0xFF, 0xFF, 0, 0, 0, 0, 0x00, 0x31, 0, 0, 0, 0, 0, 10, 0, 10,
      0x00, 0x1A, 0, 0, 0xFF, 0xFF, 0, 0, 0x00, 0x31, 0, 0, 0, 10, 0, 10, 0, 30, 0x00, 0xFF};
  uint8_t pictId[16] = {}, soundId[16] = {};
  StoreObject(&doc_, "PICT", picture, pictId);
  StoreObject(&doc_, "snd ", std::vector<uint8_t>(20, 3), soundId);
  int16_t frame[4] = {};
  ASSERT_EQ(host.GetFieldPictureBounds(Doc(), pictId, frame), 0);
  EXPECT_EQ(std::vector<int16_t>(frame, frame + 4), (std::vector<int16_t>{0, 0, 30, 10}));
  for (int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    const int16_t drawn[4] = {0, 0, int16_t(30 * scale), int16_t(10 * scale)};
    std::string jpeg;
    ASSERT_TRUE(host.RenderPictureAsJpeg(Doc(), pictId, drawn, &jpeg));
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(DecodeJpeg(jpeg, &width, &height, &rgb));
    EXPECT_EQ(width, 30 * scale);
    EXPECT_EQ(height, 10 * scale);
    // Block centres, allowing for the compression.
    auto near = [&](int x, int y, int r, int g, int b) {
      const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      return std::abs(p[0] - r) <= 16 && std::abs(p[1] - g) <= 16 && std::abs(p[2] - b) <= 16;
    };
    EXPECT_TRUE(near(4 * scale, 5 * scale, 255, 0, 0));
    EXPECT_TRUE(near(20 * scale, 5 * scale, 0, 255, 0));
  }
  std::string none;
  const int16_t drawn[4] = {0, 0, 30, 10};
  EXPECT_FALSE(host.RenderPictureAsJpeg(Doc(), soundId, drawn, &none));
  EXPECT_TRUE(none.empty());
}

TEST_F(WebHostServicesTest, APictureFileTheValueRefersToIsDrawnIntoJpeg) {
  // A value holding only a JPEG file's path and its reference (as a picture
  // inserted by reference is kept) is drawn from the file at the frame asked;
  // a reference to a missing file or to a file that holds no picture draws nothing.
  web::CallBlockWebHost host(&block_);
  const std::string folder = ::testing::TempDir();
  const std::string picture = folder + "referred.jpg", text = folder + "referred.txt";
  const std::vector<uint8_t> jpeg = RedBlueJpeg(40, 20);
  std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  std::ofstream(text, std::ios::binary) << "no picture here";
  const std::vector<uint8_t> reference = browse::PictureFileRef(browse::PixelRect{0, 0, 20, 40}, browse::kRefJpeg);
  auto pathOf = [](const std::string& path) { return std::vector<uint8_t>(path.begin(), path.end()); };
  uint8_t referred[16] = {}, missing[16] = {}, notPicture[16] = {};
  StoreItems(&doc_, {{"FPTH", pathOf(picture)}, {"PTFR", reference}}, referred);
  StoreItems(&doc_, {{"FPTH", pathOf(folder + "gone.jpg")}, {"PTFR", reference}}, missing);
  StoreItems(&doc_, {{"FPTH", pathOf(text)}, {"PTFR", reference}}, notPicture);
  int16_t frame[4] = {};
  ASSERT_EQ(host.GetFieldPictureBounds(Doc(), referred, frame), 0);
  EXPECT_EQ(std::vector<int16_t>(frame, frame + 4), (std::vector<int16_t>{0, 0, 40, 20}));
  const int16_t drawn[4] = {0, 0, 40, 20};
  std::string out;
  ASSERT_TRUE(host.RenderPictureAsJpeg(Doc(), referred, drawn, &out));
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(DecodeJpeg(out, &width, &height, &rgb));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 20);
  auto near = [&](int x, int y, int r, int g, int b) {
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24;
  };
  EXPECT_TRUE(near(8, 10, 255, 0, 0));
  EXPECT_TRUE(near(32, 10, 0, 0, 255));
  for (const uint8_t* id : {missing, notPicture}) {
    std::string none;
    EXPECT_FALSE(host.RenderPictureAsJpeg(Doc(), id, drawn, &none));
    EXPECT_TRUE(none.empty());
  }
  std::remove(picture.c_str());
  std::remove(text.c_str());
}

}  // namespace
}  // namespace tabulo::hosts
