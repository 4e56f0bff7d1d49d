// LayoutObject: the base of every layout object of an automatically
// published page. It holds the host's record of the object (not owned), the
// page offsets, the layers written before its element (an adornment's DIV),
// the button event attributes, and turns the record into CSS: the box with
// the insets of line and effect, alignment, text style, border and effect,
// background. The page composer constructs one per host object, calls Build
// and WriteElement once, and destroys it. Also here: the ready-made DIV
// writers of cell strips, separators and framed boxes that field
// repetitions and portal rows use.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "adornment.h"
#include "button_script.h"
#include "formatter.h"
#include "layout_host.h"
#include "style_sheet_element.h"

namespace tabulo::web::layout {

// What a layout object is made from: the record, where it lies and the
// services it reads through. The composer owns all of it.
struct LayoutObjectSite {
  const LayoutFieldRecord& record;
  WebHost& web;
  LayoutHost& host;
  HostCursor* cursor = nullptr;
  HostDocument* file = nullptr;  // the request's database; none when it is not open
  const uint8_t* layoutKey = nullptr;
  bool renderContent = true;
  int32_t topOffset = 0;
  int32_t leftOffset = 0;
};

// The arguments of one build: the format text, the page, the request's
// context, the record of the page, the open buttons and the portal row.
struct BuildArgs {
  const CharBuffer& text;
  CharBuffer& output;
  RenderContext& context;
  int32_t record = 0;
  const ButtonScriptStack* buttons = nullptr;
  int32_t portalRow = 0;
};

// A box: left, top, width, height.
struct Box {
  int16_t left = 0, top = 0, width = 0, height = 0;
};
// Insets: left, top, right, bottom.
struct Insets {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

class LayoutObject : public StyleSheetElement {
 public:
  explicit LayoutObject(const LayoutObjectSite& site);

  void WriteElement(CharBuffer& output) const override;
  void WriteStartTag(std::ostream& out) const override;
  void WriteStartTag(CharBuffer& output) const override;
  void WriteDeclarations(std::ostream& out) const override;
  void WriteDeclarations(CharBuffer& output) const override;
  GraphicAttributes GetGraphicAttributes() const override;

  virtual void Build(const BuildArgs& args);
  virtual bool ReservesSeparatorSpace() const { return true; }
  virtual bool DrawsSeparators() const { return false; }
  virtual const FieldRef* GetFieldRef() const { return nullptr; }
  const LayoutFieldRecord& GetRecord() const { return site_.record; }
  virtual std::string GetName() const { return tag_; }
  Box GetContentBox() const;
  Bounds GetInnerRect() const;
  virtual void GetValueListItems(std::vector<std::string>& items) {}
  virtual void WriteContent(const BuildArgs& args) = 0;
  virtual void WriteFieldTag(CharBuffer& output);
  virtual void AddInsets(Insets& insets) const;
  virtual void ApplyTextAlignment();
  void ApplyPictureAlignment(uint16_t alignment);
  void ApplyTextStyle();
  virtual void ApplyLineBorder();
  virtual void ApplyBorderAndEffect();
  void ApplyFrameAndEffect();
  virtual void ApplyPosition();
  void ApplyButton(const ButtonScriptStack* buttons);

  const std::string& AttributeText() const { return attributeText_; }
  const std::map<int32_t, std::string>& Layers() const { return layers_; }
  const LayoutObjectSite& Site() const { return site_; }

  // Cells of width or height (less the separators when the object reserves
  // room for them) divided among `count` cells, each in an absolutely
  // positioned DIV, the object's line between them when it draws one.
  static void WriteCellStrip(const std::vector<std::string>& cells, const Box& box, bool horizontal,
                             std::ostream& out, const LayoutObject& object, int count);
  static void WriteSeparatorBox(const Box& box, uint32_t colour, uint8_t pattern, std::ostream& out);
  static void WriteFramedBox(const Box& box, uint32_t colour, uint8_t pattern, std::ostream& out);

 protected:
  Adornment MakeAdornment() const;
  void SetLayer(int32_t n, const std::string& text) { layers_[n] = text; }
  void WriteLayers(CharBuffer& output) const;

  std::string attributeText_;
  LayoutObjectSite site_;
  std::map<int32_t, std::string> layers_;
};

}  // namespace tabulo::web::layout
