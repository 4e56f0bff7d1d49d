// The image action over a database of doubles: by key and by record ID,
// field and repetition or related row, a table of requests with the status
// and the picture bytes and kind each gives (the first JPEG or GIF item,
// skipping items that cannot be read; a picture kept only as a PICT drawn
// by the host at its frame moved to 0, 0 and sent as JPEG; none for a value
// the host cannot draw or "key=null"); pictures of fields the client may not view are
// refused either way; the reply carries the bytes with their type and
// length, or the 404 text. Every record set and buffer is released.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database_actions.h"
#include "fake_web_host.h"
#include "request_dispatcher.h"
#include "security_guard.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

using testing::FakeField;
using testing::FakeRecord;
using testing::FakeWebHost;
using testing::HiddenFields;

// Container values as the host gives them: segment length, then the segment.
const std::string kJpegValue = "\x01\x11";   // ID 17
const std::string kGifValue = "\x01\x12";    // ID 18
const std::string kPictValue = "\x01\x13";   // ID 19
const std::string kSecondValue = "\x01\x14"; // ID 20
const std::string kRowValue = "\x01\x15";    // ID 21
const std::string kSoundValue = "\x01\x16";  // ID 22
const std::string kJpegBytes = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
const std::string kGifBytes = "GIF89a\x01\0\x01\0";

struct ImageTest : ::testing::Test {
  FakeWebHost host;
  HiddenFields access;
  DatabaseActions actions{host, access};
  WebRequestParms request;

  // Record 1 holds Photo (two repetitions: a JPEG, a GIF after an unreadable
  // JPEG item), Shots::Pic rows (a PICT alone, a JPEG), Badge (a JPEG).
  void SetUp() override {
    host.openDocumentNames = {"Sales.tq5"};
    FakeField photo("Photo");
    photo.dataType = kTypeContainer;
    photo.repetitions = 2;
    FakeField pic("Shots::Pic");
    pic.dataType = kTypeContainer;
    pic.relationship = "Shots";
    FakeField badge("Badge");
    badge.dataType = kTypeContainer;
    host.document.fields = {FakeField("Name"), photo, pic, badge};
    FakeRecord record;
    record.segment = {1};
    record.values["Name"] = {"Ada"};
    record.values["Photo"] = {kJpegValue, kSecondValue};
    record.values["Shots::Pic"] = {kPictValue, kRowValue};
    record.values["Badge"] = {kGifValue};
    host.document.records.push_back(record);
    host.document.pictures[kJpegValue] = {{ContainerItemType("PICT"), "pict"}, {ContainerItemType("JPEG"), kJpegBytes}};
    host.document.pictures[kGifValue] = {{ContainerItemType("GIFf"), kGifBytes}};
    host.document.pictures[kPictValue] = {{ContainerItemType("PICT"), "pict"}};
    host.document.pictures[kSecondValue] = {{ContainerItemType("JPEG"), ""}, {ContainerItemType("GIFf"), kGifBytes}};
    host.document.pictures[kRowValue] = {{ContainerItemType("JPEG"), kJpegBytes}};
    host.document.pictures[kSoundValue] = {{ContainerItemType("snd "), "sound"}};
    request.databaseName = "sales.tq5";
    request.action = kActionImage;
  }
  void TearDown() override {
    EXPECT_EQ(0, host.openSets);
    EXPECT_EQ(0, host.openCursors);
  }
  void Ask(const char* recordId, const char* name, const char* value = "") {
    request.recordId = recordId;
    request.findItems.clear();
    if (name) request.findItems.emplace_back(name, value);
  }
};

TEST_F(ImageTest, PicturesByKeyAndByRecordField) {
  enum Kind { kNone, kJpeg, kGif, kDrawn };
  const struct {
    const char* recordId;
    const char* name;
    const char* value;
    int16_t status;
    Kind kind;
  } cases[] = {
      {"", "key", "null", kWebNoError, kNone},
      {"", "key", "17", kWebNoError, kJpeg},
      {"", "key", "18", kWebNoError, kGif},
      {"", "key", "19", kWebNoError, kDrawn}, // a picture in no web format
      {"", "key", "22", kWebNoError, kNone},  // a sound: nothing the host draws
      {"", "key", "20", kWebNoError, kGif},   // the unreadable JPEG item passed over
      {"", "key", "abc", 5, kNone},
      {"", "key", "300", 5, kNone},           // no key is written as 300
      {"", "key", "99", 102, kNone},          // a key naming no object: the host's bounds error
      {"1", "Key", "17", 5, kNone},           // "key" only in lower case: a field here
      {"", nullptr, "", 5, kNone},
      {"", "", "", 5, kNone},
      {"1", "Photo", "", kWebNoError, kJpeg},
      {"1", "photo.1", "", kWebNoError, kJpeg},
      {"1", "Photo.2", "", kWebNoError, kGif},
      {"1", "Photo.3", "", 5, kNone},
      {"1", "Badge", "", kWebNoError, kGif},
      {"1", "Shots::Pic", "", kWebNoError, kDrawn},
      {"1", "Shots::Pic.2", "", kWebNoError, kJpeg},
      {"1", "Shots::Pic.3", "", 5, kNone},
      {"1", "Name", "", 5, kNone},            // not a container
      {"1", "Nope", "", 5, kNone},
      {"9", "Photo", "", kWebBadRecordId, kNone},
  };
  for (const auto& c : cases) {
    WebResultSet result(host);
    Ask(c.recordId, c.name, c.value);
    const std::string label = std::string(c.recordId) + " " + (c.name ? c.name : "(none)") + "=" + c.value;
    EXPECT_EQ(c.status, actions.LoadRequestImage(request, result)) << label;
    EXPECT_EQ(c.kind != kNone, result.hasImage) << label;
    if (c.kind == kJpeg) { EXPECT_EQ(kJpegBytes, result.imageBytes) << label; }
    if (c.kind == kGif) { EXPECT_EQ(kGifBytes, result.imageBytes) << label; }
    if (c.kind == kDrawn) { EXPECT_EQ("drawn 40 x 30:pict", result.imageBytes) << label; }
    if (c.kind != kNone) { EXPECT_EQ(c.kind == kGif ? 0 : 1, result.imageIsJpeg) << label; }
  }
  WebResultSet result(host);
  request.databaseName = "closed.tq5";
  Ask("", "key", "17");
  EXPECT_EQ(kActionDatabaseClosed, actions.LoadRequestImage(request, result));
}

// The host draws a picture at its frame's size from 0, 0, and only pictures
// kept in no web format; an empty frame draws nothing.
TEST_F(ImageTest, PicturesInNoWebFormatAreDrawnAtTheirFrame) {
  const int16_t frame[4] = {7, 5, 37, 25};
  std::memcpy(host.pictureFrame, frame, sizeof frame);
  WebResultSet result(host);
  Ask("", "key", "19");
  ASSERT_EQ(kWebNoError, actions.LoadRequestImage(request, result));
  EXPECT_EQ("drawn 30 x 20:pict", result.imageBytes);
  EXPECT_EQ(1, result.imageIsJpeg);
  ASSERT_EQ(1u, host.drawnFrames.size());
  EXPECT_EQ((std::vector<int16_t>{0, 0, 30, 20}), host.drawnFrames[0]);
  CharBuffer reply(0, 256);
  WriteImageReply(result, reply);
  const std::string text(reply.CStr(), size_t(reply.Length()));
  EXPECT_NE(std::string::npos, text.find("image/jpeg")) << text;
  EXPECT_EQ(text.size() - text.find("drawn 30"), std::string("drawn 30 x 20:pict").size());

  WebResultSet stored(host);
  Ask("", "key", "17");  // a JPEG beside the PICT: sent as stored, nothing drawn
  ASSERT_EQ(kWebNoError, actions.LoadRequestImage(request, stored));
  EXPECT_EQ(kJpegBytes, stored.imageBytes);
  EXPECT_EQ(1u, host.drawnFrames.size());

  const int16_t empty[4] = {5, 5, 5, 30};
  std::memcpy(host.pictureFrame, empty, sizeof empty);
  WebResultSet none(host);
  Ask("", "key", "19");
  ASSERT_EQ(kWebNoError, actions.LoadRequestImage(request, none));
  EXPECT_FALSE(none.hasImage);
  EXPECT_EQ(1u, host.drawnFrames.size());
}

// A field the client may not view gives no picture, by record or by a bare
// key (which could name its picture), while other files' keys still work.
TEST_F(ImageTest, HiddenFieldsGiveNoPicture) {
  access.hidden = "Badge";
  const struct {
    const char* recordId;
    const char* name;
    const char* value;
  } refused[] = {{"1", "Badge", ""}, {"", "key", "18"}, {"", "key", "17"}};
  for (const auto& c : refused) {
    WebResultSet result(host);
    Ask(c.recordId, c.name, c.value);
    EXPECT_EQ(kGuardFieldRestricted, actions.LoadRequestImage(request, result)) << c.name << c.value;
    EXPECT_FALSE(result.hasImage);
  }
  {
    WebResultSet result(host);
    Ask("1", "Photo", "");
    EXPECT_EQ(kWebNoError, actions.LoadRequestImage(request, result));
    EXPECT_TRUE(result.hasImage);
  }
  // The host's own rule: a field without access under the password.
  access.hidden.clear();
  host.document.fields[1].access = kAccessNone;
  for (const auto& c : {std::pair<const char*, const char*>{"1", "Photo"}, {"", "key"}}) {
    WebResultSet result(host);
    Ask(c.first, c.second, "17");
    EXPECT_EQ(kGuardFieldRestricted, actions.LoadRequestImage(request, result)) << c.second;
    EXPECT_FALSE(result.hasImage);
  }
}

TEST_F(ImageTest, ReplyCarriesTheBytesOrNotFound) {
  WebResultSet result(host);
  CharBuffer reply(0, 256);
  WriteImageReply(result, reply);
  EXPECT_EQ("HTTP/1.0 404 Not Found\r\nServer: TabuloPro/5.0\r\n\r\n<HTML><BODY>Image not found.</BODY></HTML>",
            std::string(reply.CStr(), size_t(reply.Length())));
  for (const bool jpeg : {true, false}) {
    result.hasImage = true;
    result.imageIsJpeg = jpeg ? 1 : 0;
    result.imageBytes = jpeg ? kJpegBytes : kGifBytes;
    WriteImageReply(result, reply);
    const std::string text(reply.CStr(), size_t(reply.Length()));
    const size_t end = text.find("\r\n\r\n");
    ASSERT_NE(std::string::npos, end);
    const std::string head = text.substr(0, end + 2);
    EXPECT_EQ(0u, head.find("HTTP/1.0 200 OK\r\n"));
    EXPECT_NE(std::string::npos, head.find(jpeg ? "Content-type: image/jpeg\r\n" : "Content-type: image/gif\r\n"));
    EXPECT_NE(std::string::npos, head.find("Content-length: " + std::to_string(result.imageBytes.size()) + "\r\n"));
    EXPECT_EQ(result.imageBytes, text.substr(end + 4));
  }
}

}  // namespace
}  // namespace tabulo::web
