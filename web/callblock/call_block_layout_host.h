// The layout page writer's host services over the plug-in call block: font
// names, a layout's parts and objects (walked by their numbers over a field
// list cursor that keeps the layout loaded), a portal's members, a text
// object's stored text, picture frames and layout access. A text value's own
// style runs come with the value; the host gives a plug-in no option word of
// related sets, so portals offer no new related row.
#pragma once
#include "call_block_web_host.h"
#include "layout_host.h"

namespace tabulo::web {

class CallBlockLayoutHost : public layout::LayoutHost {
 public:
  // Calls through the block of the web host's call in progress.
  explicit CallBlockLayoutHost(CallBlockWebHost& web) : web_(web) {}

  std::string GetFontName(layout::FontContext context, uint16_t font) override;
  void ReadObjectText(HostCursor* cursor, const LayoutFieldRecord& record, std::string& text,
                      layout::StyleRunTable& runs) override;
  bool GetStyledFieldText(WebResultSet& result, int record, const CharBuffer& field, int repetition,
                          layout::StyleRunTable& runs) override;
  bool GetPictureFrame(HostDocument* document, const unsigned char* key, int16_t frame[4]) override;
  void GetLayoutName(HostDocument* document, const unsigned char* name, unsigned char out[256]) override;
  int16_t GetRequestLayout(const WebRequestParms& request, HostDocument** file,
                           uint8_t layoutKey[kHostKeyBytes]) override;
  int GetLayoutAccess(HostDocument* file, const uint8_t* layoutKey) override;
  bool GetLayoutParts(HostDocument* file, const uint8_t* layoutKey, layout::PartEntry* parts, int limit) override;
  bool OpenLayoutObjects(HostDocument* file, const uint8_t* layoutKey, HostCursor** cursor) override;
  bool NextLayoutObject(HostCursor* cursor, LayoutFieldRecord& record, int16_t* count) override;
  void CloseLayoutObjects(HostCursor** cursor) override;
  bool GetLayoutObject(HostCursor* cursor, int16_t n, LayoutFieldRecord& record) override;
  bool GetMemberObjects(HostCursor* cursor, const LayoutFieldRecord& portal, std::vector<int16_t>& members) override;
  uint16_t GetRelationFlags(HostRecordSet* related) override;

 private:
  template <typename Function>
  Function* Service(int offset) const {
    return reinterpret_cast<Function*>(web_.Block()->services[PlugInServiceSlot(offset)]);
  }
  CallBlockWebHost& web_;
  // The cursor being walked and the number of its next object.
  HostCursor* walked_ = nullptr;
  int32_t next_ = 0;
};

}  // namespace tabulo::web
