// LayoutObjectFormatter: the tag "[qvp-layoutobjects]" (arguments "top=",
// "left=", "-includefieldtag", "-edit", "-new", "-includescriptsteps")
// writes the request's layout as it looks in the host: its parts as bands,
// then every object in stored order as an absolutely positioned element, so
// later objects lie above earlier ones. Portals are expanded here: their
// member objects are rendered once per related record into row texts that
// the portal wraps. Button groups are tracked when script steps are asked
// for. Edit and new modes and script steps hold only with full access to
// the layout and, for "-edit" and "-new", when the request's user may edit
// or create records; otherwise the page is composed for browsing.
#pragma once
#include "button_script.h"
#include "formatter.h"
#include "layout_formatter.h"
#include "layout_host.h"
#include "tag_table.h"

namespace tabulo::web::layout {

// The parts the composer asks for; the last entry is never shown.
constexpr int kLayoutPartLimit = 127;

class LayoutObjectFormatter : public BodyFormatter {
 public:
  LayoutObjectFormatter(WebHost& web, LayoutHost& host) : web_(web), host_(host) {}
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

  int32_t TopOffset() const { return topOffset_; }
  int32_t LeftOffset() const { return leftOffset_; }
  bool RendersContent() const { return renderContent_; }

 private:
  struct Walk {
    HostDocument* file;
    const uint8_t* layoutKey;
    HostCursor* cursor;
    FieldItemMode mode;
    bool scriptSteps;
  };
  void RenderObject(const CharBuffer& text, Walk& walk, const LayoutFieldRecord& record, CharBuffer& output,
                    RenderContext& context, const RenderPosition& position, int32_t top, int32_t left,
                    FieldItemMode mode);
  void RenderPortal(const CharBuffer& text, Walk& walk, const LayoutFieldRecord& record, CharBuffer& output,
                    RenderContext& context, const RenderPosition& position, int32_t top, int32_t left);
  int CountRows(Walk& walk, const LayoutFieldRecord& portal, RenderContext& context, const RenderPosition& position,
                int rows, bool& newRow);

  WebHost& web_;
  LayoutHost& host_;
  ButtonScriptStack scripts_;
  int32_t leftOffset_ = 0;
  int32_t topOffset_ = 0;
  bool renderContent_ = true;
  bool askedEdit_ = false;
  bool askedNew_ = false;
  bool askedScriptSteps_ = false;
};

// The tag table's factory of the composer over the plug-in's hosts.
constexpr char kLayoutObjectsTag[] = "qvp-layoutobjects";
class LayoutObjectsCreator : public Creator {
 public:
  LayoutObjectsCreator(WebHost& web, LayoutHost& host) : web_(web), host_(host) {}
  std::unique_ptr<HTMLformatter> Create() const override {
    return std::make_unique<LayoutObjectFormatter>(web_, host_);
  }

 private:
  WebHost& web_;
  LayoutHost& host_;
};

}  // namespace tabulo::web::layout
