// CallBlockLayoutHost: each service through its slot.
#include "call_block_layout_host.h"

#include <cstring>
#include <new>

#include "core/xcore.h"
#include "plugin_layout_object_services.h"
#include "styled_value.h"
#include "values/field_value.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

using core::DocRecord;
using hosts::LayoutFieldCursor;

DocRecord* Doc(HostDocument* document) { return reinterpret_cast<DocRecord*>(document); }
LayoutFieldCursor* Fields(HostCursor* cursor) { return reinterpret_cast<LayoutFieldCursor*>(cursor); }

// GetRequestLayout's result when no open document has the requested name.
constexpr int16_t kDatabaseNotOpen = 100;

}  // namespace

std::string CallBlockLayoutHost::GetFontName(layout::FontContext context, uint16_t font) {
  // The host fills in a length byte followed by the characters. Starting from zeros, a name the
  // host leaves unwritten comes back as an empty string.
  uint8_t name[256] = {0};
  Service<void QV_SERVICE_CALL(DocRecord*, int16_t, uint8_t*)>(104)(
      const_cast<DocRecord*>(static_cast<const DocRecord*>(context)), int16_t(font), name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

void CallBlockLayoutHost::ReadObjectText(HostCursor* cursor, const LayoutFieldRecord& record, std::string& text,
                                         layout::StyleRunTable& runs) {
  // Cleared first so that runs from an earlier object cannot remain when this text has none of its
  // own.
  runs = layout::StyleRunTable();
  HostValueBuffer* buffer = web_.NewValueBuffer();
  // The host reads the object's own record, which the layout field record holds from byte 2.
  Service<bool QV_SERVICE_CALL(LayoutFieldCursor*, const uint8_t*, core::FieldValue*)>(460)(
      Fields(cursor), record.data() + layout::kBoundsAt, CallBlockWebHost::ValueRecordOf(buffer));
  web_.ReadValueBytes(buffer, &text);
  // A text's own runs come as a styled value's do.
  ValueStyleRuns styles;
  if (web_.ReadValueStyleRuns(buffer, &styles)) {
    runs.hasRuns = true;
    runs.runs = layout::ReadStyleRunArray(reinterpret_cast<const uint8_t*>(styles.runArray.data()),
                                          styles.runArray.size());
    runs.modeFlags = styles.modeFlags;
    runs.fontContext = styles.fontFile;
  }
  // The text and the style runs are both read from this buffer, so it can be disposed of only
  // after the two reads.
  web_.DisposeValueBuffer(buffer);
  // Set whether or not there are runs, and counted in bytes of the text, not in characters.
  runs.textLength = int32_t(text.size());
}

bool CallBlockLayoutHost::GetStyledFieldText(WebResultSet& result, int record, const CharBuffer& field, int repetition,
                                             layout::StyleRunTable& runs) {
  return ReadValueStyleRuns(result, record, field, repetition, runs);
}

bool CallBlockLayoutHost::GetPictureFrame(HostDocument* document, const unsigned char* key, int16_t frame[4]) {
  // The service returns an error number, so zero becomes true.
  return Service<int16_t QV_SERVICE_CALL(DocRecord*, const uint8_t*, int16_t*)>(716)(Doc(document), key, frame) == 0;
}

void CallBlockLayoutHost::GetLayoutName(HostDocument* document, const unsigned char* name, unsigned char out[256]) {
  // The layout is found in two steps, name to number and then number to the listed name. If the
  // first step gives no positive number, the result stays an empty Pascal string.
  out[0] = 0;
  const int32_t n = Service<int32_t QV_SERVICE_CALL(DocRecord*, const uint8_t*)>(144)(Doc(document), name);
  if (n > 0) web_.GetLayoutNameInList(document, n, out);
}

int16_t CallBlockLayoutHost::GetRequestLayout(const WebRequestParms& request, HostDocument** file,
                                              uint8_t layoutKey[kHostKeyBytes]) {
  unsigned char name[256];
  request.databaseName.GetPString(name);
  *file = web_.FindOpenDocumentByName(name);
  // Emptied before the early returns, so the caller sees an empty key when the document is not
  // open, no layout was named or the named layout is missing. The return value tells these cases
  // apart.
  layoutKey[0] = 0;
  if (!*file) return kDatabaseNotOpen;
  if (request.layoutName.IsEmpty()) return 0;  // the layout a window would open on
  // The buffer held the database name until here; the document has been found, so it can be reused
  // for the layout name.
  request.layoutName.GetPString(name);
  const int32_t n = Service<int32_t QV_SERVICE_CALL(DocRecord*, const uint8_t*)>(144)(Doc(*file), name);
  if (n <= 0) return kWebLayoutMissing;
  web_.GetLayoutNameByNumber(*file, n, layoutKey);
  return 0;
}

int CallBlockLayoutHost::GetLayoutAccess(HostDocument* file, const uint8_t* layoutKey) {
  return Service<uint8_t QV_SERVICE_CALL(DocRecord*, const uint8_t*)>(616)(Doc(file), layoutKey);
}

bool CallBlockLayoutHost::GetLayoutParts(HostDocument* file, const uint8_t* layoutKey, layout::PartEntry* parts,
                                         int limit) {
  if (!file) return false;
  // The service is given no limit, so it gets an array of the host's full size, and only as many
  // parts as the caller has room for are copied out.
  hosts::PlugInLayoutPart host[hosts::kPlugInLayoutPartLimit] = {};
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, hosts::PlugInLayoutPart*)>(120)(
          Doc(file), layoutKey && layoutKey[0] ? layoutKey : nullptr, host))
    return false;
  for (int i = 0; i < limit && i < hosts::kPlugInLayoutPartLimit; ++i) {
    parts[i].top = host[i].top;
    parts[i].height = host[i].height;
    // The first colour byte goes into the lowest bits: bytes 0x11, 0x22, 0x33 become 0x332211.
    parts[i].fillColour = uint32_t(host[i].fillColour[0]) | uint32_t(host[i].fillColour[1]) << 8 |
                          uint32_t(host[i].fillColour[2]) << 16;
    parts[i].fillPattern = host[i].fillPattern;
    parts[i].effect = host[i].fillEffect;
  }
  return true;
}

// Opening also starts the walk that NextLayoutObject continues. There is one walk per host object,
// so opening a second cursor ends the first one's walk, though GetLayoutObject can still read
// through the first. An empty layout key is passed as null, and on failure the caller's cursor is
// left unchanged.
bool CallBlockLayoutHost::OpenLayoutObjects(HostDocument* file, const uint8_t* layoutKey, HostCursor** cursor) {
  LayoutFieldCursor* fields = nullptr;
  if (!Service<bool QV_SERVICE_CALL(DocRecord*, const uint8_t*, int32_t, LayoutFieldCursor**)>(620)(
          Doc(file), layoutKey && layoutKey[0] ? layoutKey : nullptr, 1, &fields))
    return false;
  *cursor = reinterpret_cast<HostCursor*>(fields);
  walked_ = *cursor;
  next_ = 0;
  return true;
}

bool CallBlockLayoutHost::NextLayoutObject(HostCursor* cursor, LayoutFieldRecord& record, int16_t* count) {
  // The counter belongs to the cursor opened last; any other cursor is refused rather than read at
  // the wrong position.
  if (cursor != walked_) return false;
  uint8_t name[16];
  // The first call asks for object 0. The counter advances even when the service returns false, so
  // a failed call is not retried at the same number.
  return Service<bool QV_SERVICE_CALL(LayoutFieldCursor*, uint8_t*, uint8_t*, int16_t*, int32_t)>(444)(
      Fields(cursor), name, record.data(), count, next_++);
}

void CallBlockLayoutHost::CloseLayoutObjects(HostCursor** cursor) {
  // The service takes the address of a host cursor pointer, so it gets a local copy. The caller's
  // pointer keeps its value for the comparison with the walked cursor and is cleared last.
  LayoutFieldCursor* fields = Fields(*cursor);
  Service<void QV_SERVICE_CALL(LayoutFieldCursor**)>(156)(&fields);
  if (*cursor == walked_) walked_ = nullptr;
  *cursor = nullptr;
}

// Reads by number through the same service as the walk but leaves the walk's counter alone, so it
// can be called between two NextLayoutObject calls.
bool CallBlockLayoutHost::GetLayoutObject(HostCursor* cursor, int16_t n, LayoutFieldRecord& record) {
  uint8_t name[16];
  int16_t count = 0;
  return Service<bool QV_SERVICE_CALL(LayoutFieldCursor*, uint8_t*, uint8_t*, int16_t*, int32_t)>(444)(
      Fields(cursor), name, record.data(), &count, n);
}

bool CallBlockLayoutHost::GetMemberObjects(HostCursor* cursor, const LayoutFieldRecord& portal,
                                           std::vector<int16_t>& members) {
  XHandle handle = nullptr;
  if (!Service<bool QV_SERVICE_CALL(LayoutFieldCursor*, const uint8_t*, const uint8_t*, XHandle*)>(456)(
          Fields(cursor), portal.data(), nullptr, &handle) ||
      !handle)
    return false;
  const int32_t size = Service<int32_t QV_SERVICE_CALL(XHandle)>(40)(handle);
  Service<void QV_SERVICE_CALL(XHandle)>(52)(handle);
  // The handle holds 16-bit object numbers, so 6 bytes give 3 members; an odd last byte is dropped
  // and a negative size gives none.
  members.resize(size_t(size > 0 ? size / 2 : 0));
  // The bytes are copied between the calls to slots 52 and 56, and the handle is not used after
  // slot 44. The caller's vector therefore owns its own copy.
  if (!members.empty()) std::memcpy(members.data(), *handle, members.size() * 2);
  Service<void QV_SERVICE_CALL(XHandle)>(56)(handle);
  Service<void QV_SERVICE_CALL(XHandle)>(44)(handle);
  return true;
}

uint16_t CallBlockLayoutHost::GetRelationFlags(HostRecordSet* related) {
  // The relationship's option word, as the host keeps it on its related set.
  if (!related) return 0;
  return Service<uint16_t QV_SERVICE_CALL(HostRecordSet*)>(436)(related);
}

}  // namespace tabulo::web
