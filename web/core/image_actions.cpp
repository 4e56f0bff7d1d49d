// The image action: a container's picture found by its key, or by the
// record ID, field and row that pages link it with, and its reply. The
// picture is the first stored JPEG or GIF item of the container's object; a
// picture kept in no web format is drawn by the host at its frame's size and
// sent as JPEG.
//
// A picture is never handed out from a field the client may not view: by
// record ID the field is checked itself; a bare key could name the picture
// of any field, so it is refused while the file has a container field the
// client may not view.
#include <algorithm>
#include <cstring>
#include <string>

#include "database_actions.h"
#include "record_ids.h"
#include "request_dispatcher.h"
#include "security_guard.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

constexpr int16_t kNoPictureKey = 5;
constexpr uint32_t kJpegItem = ContainerItemType("JPEG");
constexpr uint32_t kGifItem = ContainerItemType("GIFf");

// The length-prefixed picture key of a container value's bytes; false when
// the value is empty or too long for a key.
bool PictureKeyOf(const std::string& value, uint8_t key[kPictureKeyLimit]) {
  if (value.empty() || value.size() >= size_t(kPictureKeyLimit)) return false;
  key[0] = uint8_t(value.size());
  std::memcpy(key + 1, value.data(), value.size());
  return true;
}

}  // namespace

bool GetContainerImage(WebHost& host, HostDocument* document, const uint8_t* key, const int16_t frame[4],
                       WebResultSet& result) {
  std::vector<uint32_t> types;
  if (!host.GetContainerItemTypes(document, key, &types)) return false;
  for (uint32_t type : types) {
    if (type != kJpegItem && type != kGifItem) continue;
    std::string bytes;
    if (!host.GetContainerItemData(document, key, type, &bytes) || bytes.empty()) continue;
    result.imageBytes = std::move(bytes);
    result.imageIsJpeg = type == kJpegItem ? 1 : 0;
    result.hasImage = true;
    return true;
  }
  // The frame moved to start at 0, 0: the bitmap's size.
  const int16_t drawn[4] = {0, 0, int16_t(frame[2] - frame[0]), int16_t(frame[3] - frame[1])};
  std::string jpeg;
  if (drawn[2] <= 0 || drawn[3] <= 0 || !host.RenderPictureAsJpeg(document, key, drawn, &jpeg)) return false;
  result.imageBytes = std::move(jpeg);
  result.imageIsJpeg = 1;
  result.hasImage = true;
  return true;
}

bool DatabaseActions::HasHiddenContainerField(HostDocument* document, const CharBuffer& database) {
  HostCursor* cursor = nullptr;
  if (!host_.OpenLayoutFieldListSigned(document, kAllFieldsLayoutKey, 2, &cursor)) return true;
  bool hidden = false;
  uint8_t fieldKey[kHostKeyBytes] = {0};
  uint8_t record[kLayoutFieldRecordBytes] = {0};
  int16_t repetitions = 0;
  while (!hidden && host_.NextLayoutField(cursor, fieldKey, record, &repetitions)) {
    FieldRef reference;
    unsigned char name[256] = {0};
    if (!host_.FieldRefFromKey(document, fieldKey, &reference) || reference.dataType != kTypeContainer) continue;
    if (!host_.GetFieldDisplayName(document, fieldKey, name)) {
      hidden = true;
      continue;
    }
    const CharBuffer fieldName(int(name[0]), reinterpret_cast<const char*>(name + 1), 0);
    hidden = reference.access == kAccessNone || !access_.CanViewField(database, fieldName);
  }
  host_.CloseLayoutFieldList(&cursor);
  return hidden;
}

int16_t DatabaseActions::ReadPictureKey(HostDocument* document, const WebRequestParms& request,
                                        uint8_t key[kPictureKeyLimit], HostDocument** holder) {
  // The field, with the repetition or related row after its last '.'.
  CharBuffer field(0, 64);
  field = request.findItems[0].Name();
  const int row = field.TakeNumberSuffix();
  if (!access_.CanViewField(request.databaseName, field)) return kGuardFieldRestricted;
  uint8_t recordKey[kHostKeyBytes] = {0};
  HostRecordSet* set = nullptr;
  int16_t status = LocateRecord(document, request.recordId, recordKey, &set);
  FieldRef reference;
  if (status == kWebNoError && !MakeFieldRef(document, field, &reference)) status = kNoPictureKey;
  if (status == kWebNoError && reference.dataType != kTypeContainer) status = kNoPictureKey;
  if (status == kWebNoError && reference.access == kAccessNone) status = kGuardFieldRestricted;
  std::string value;
  if (status == kWebNoError) {
    HostValueBuffer* buffer = host_.NewValueBuffer();
    HostRecordSet* related = nullptr;
    if (reference.relationship[0] != 0) {
      status = host_.OpenRelatedRecordSet(set, reference.relationship, 1, &related);
      if (status == kWebNoError && !host_.RecordSetGoToIndex(related, row > 0 ? row : 1)) status = kNoPictureKey;
      if (status == kWebNoError) status = host_.GetFieldValueTranslated(related, reference, buffer);
    } else if (row > std::max<int>(reference.repetitionCount, 1)) {
      status = kNoPictureKey;
    } else {
      reference.repetition = int16_t(row > 0 ? row : 1);
      status = host_.GetFieldValueTranslated(set, reference, buffer);
    }
    if (status == kWebNoError) host_.ReadValueBytes(buffer, &value);
    if (related) host_.CloseRecordSet(&related);
    host_.DisposeValueBuffer(buffer);
  }
  if (set) host_.CloseRecordSet(&set);
  if (status != kWebNoError) return status;
  if (!PictureKeyOf(value, key)) return kNoPictureKey;
  *holder = reference.holder ? reference.holder : document;
  return kWebNoError;
}

int16_t DatabaseActions::LoadRequestImage(const WebRequestParms& request, WebResultSet& result) {
  HostDocument* document = FindOpenDatabase(request.databaseName);
  if (!document) return kActionDatabaseClosed;
  if (request.findItems.empty() || request.findItems[0].Name().IsEmpty()) return kNoPictureKey;
  const RequestItem& first = request.findItems[0];
  uint8_t key[kPictureKeyLimit] = {0};
  HostDocument* holder = document;
  if (request.recordId.IsEmpty() && first.Name() == "key") {
    if (first.Value() == "null") return kWebNoError;
    if (HasHiddenContainerField(document, request.databaseName)) return kGuardFieldRestricted;
    if (!RecIdToRecordKey(first.Value(), key, kPictureKeyLimit)) return kNoPictureKey;
  } else if (const int16_t status = ReadPictureKey(document, request, key, &holder)) {
    return status;
  }
  int16_t bounds[4] = {0};
  if (const int16_t status = host_.GetFieldPictureBounds(holder, key, bounds)) return status;
  GetContainerImage(host_, holder, key, bounds, result);
  return kWebNoError;
}

void WriteImageReply(const WebResultSet& result, CharBuffer& reply) {
  if (!result.hasImage) {
    reply.Clear();
    reply += "HTTP/1.0 404 Not Found\r\nServer: TabuloPro/5.0\r\n\r\n<HTML><BODY>Image not found.</BODY></HTML>";
    return;
  }
  WriteReplyHeader(reply, result.imageIsJpeg ? "image/jpeg" : "image/gif", int32_t(result.imageBytes.size()),
                   nullptr, nullptr);
  reply.AppendBytes(result.imageBytes.data(), int(result.imageBytes.size()));
}

}  // namespace tabulo::web
