// What the page writer of layouts asks the host beyond the web core's
// services (WebHost): font names, a text object's stored text with its style
// runs, a field value's style runs, a picture's frame and a layout's name.
// The plug-in answers over its call block; tests give doubles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_records.h"
#include "web_host.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web::layout {

// The file against which stored font numbers are resolved.
using FontContext = const void*;

// One style run: from its first byte up to the next run's (the last run to
// the end of the text), with its font number, style bits, size and colour
// components (the low byte of each counts).
struct StyleRun {
  int32_t start = 0;
  uint16_t font = 0;
  uint16_t style = 0;
  uint16_t size = 0;
  uint16_t red = 0, green = 0, blue = 0;
};

// Mode flags: which run attributes apply.
enum StyleRunMode : int16_t { kRunFont = 1, kRunStyle = 2, kRunSize = 4, kRunColour = 8 };

struct StyleRunTable {
  int32_t textLength = 0;
  bool hasRuns = false;  // a run array exists (it may hold no run)
  std::vector<StyleRun> runs;
  int16_t modeFlags = 0;
  FontContext fontContext = nullptr;
};

// The run array as the host stores it: a 16-bit count, then 20-byte runs
// (start 32 bits, two words not read, font, style, size, red, green, blue).
// The count is cut to the runs the bytes hold.
std::vector<StyleRun> ReadStyleRunArray(const uint8_t* bytes, size_t size);

class LayoutHost {
 public:
  virtual ~LayoutHost() = default;
  // The font's name (Macintosh text) in that file; empty when it has none.
  virtual std::string GetFontName(FontContext context, uint16_t font) = 0;
  // The stored text of a text object and its runs (empty text: none).
  virtual void ReadObjectText(HostCursor* cursor, const LayoutFieldRecord& record, std::string& text,
                              StyleRunTable& runs) = 0;
  // The style runs of a text field's value in a record of the result; false
  // when the value has none.
  virtual bool GetStyledFieldText(WebResultSet& result, int record, const CharBuffer& field, int repetition,
                                  StyleRunTable& runs) = 0;
  // A stored picture's frame (left, top, right, bottom); false, or four -1,
  // when there is none.
  virtual bool GetPictureFrame(HostDocument* document, const unsigned char* key, int16_t frame[4]) = 0;
  // The name of the file's layout named `name` (letter case ignored), as
  // length-prefixed text; length 0 when none is.
  virtual void GetLayoutName(HostDocument* document, const unsigned char* name, unsigned char out[256]) = 0;

  // What the page composer walks. The request's open database and the key
  // of its layout: 0 when both resolve, else the core's error number.
  virtual int16_t GetRequestLayout(const WebRequestParms& request, HostDocument** file,
                                   uint8_t layoutKey[kHostKeyBytes]) = 0;
  // The current password's access to the layout: 1 full.
  virtual int GetLayoutAccess(HostDocument* file, const uint8_t* layoutKey) = 0;
  // The layout's parts in stored order into `parts` (at most `limit`, the
  // rest left as it was); false when there are none to give.
  virtual bool GetLayoutParts(HostDocument* file, const uint8_t* layoutKey, PartEntry* parts, int limit) = 0;
  // Every object of the layout in stored order, each with the count word
  // the host gives with it.
  virtual bool OpenLayoutObjects(HostDocument* file, const uint8_t* layoutKey, HostCursor** cursor) = 0;
  virtual bool NextLayoutObject(HostCursor* cursor, LayoutFieldRecord& record, int16_t* count) = 0;
  virtual void CloseLayoutObjects(HostCursor** cursor) = 0;
  // Object n (its number in the layout) of the cursor's layout.
  virtual bool GetLayoutObject(HostCursor* cursor, int16_t n, LayoutFieldRecord& record) = 0;
  // The numbers of the objects inside a portal, in stored order; false when none.
  virtual bool GetMemberObjects(HostCursor* cursor, const LayoutFieldRecord& portal, std::vector<int16_t>& members) = 0;
  // The option word of a related record set (0x0002: related records may be created).
  virtual uint16_t GetRelationFlags(HostRecordSet* related) = 0;
};

}  // namespace tabulo::web::layout
