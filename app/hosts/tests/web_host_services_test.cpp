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
#include <cstring>
#include <string>
#include <vector>

#include "call_block_web_host.h"
#include "catalog/catalog.h"
#include "catalog/item_list.h"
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
void StoreObject(core::DocRecord* document, const char* type, const std::vector<uint8_t>& bytes, uint8_t* id) {
  core::KeyClear(id);
  core::ItemList list;
  core::ItemListClear(&list);
  XHandle data = _XNewHandle(XSize(bytes.size()));
  std::memcpy(*data, bytes.data(), bytes.size());
  core::ItemListAdd(&list, core::FourCharCode(type), data, false);
  ASSERT_TRUE(core::CatalogPutItems(document, core::kCatalogContainerData, id, &list, core::CatalogStore::kShare,
                                    core::ContentIndex::kKeep));
  core::ItemListDispose(&list);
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

}  // namespace
}  // namespace tabulo::hosts
