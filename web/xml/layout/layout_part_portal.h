// Layout parts and portals. A part is a DIV band of the part's height across
// the page in the part's fill. A portal is a box of rows of related records:
// the composer renders the objects inside it once per row into row texts,
// and the portal wraps them with row backgrounds (alternating when asked),
// separator lines between rows and, when it scrolls, an automatic scroll
// bar. A rows-shown value of 0 or less counts as 1, so nothing divides by 0.
#pragma once
#include <string>
#include <vector>

#include "layout_shapes.h"

namespace tabulo::web::layout {

class LayoutPart : public StyleSheetElement {
 public:
  explicit LayoutPart(const PartEntry& entry);
  GraphicAttributes GetGraphicAttributes() const override { return attributes_; }

 private:
  GraphicAttributes attributes_;
};

using RowTexts = std::vector<std::string>;

// Portal flags (record offset 32).
enum PortalFlag : uint16_t { kPortalScrollBar = 0x0001, kPortalAlternateRows = 0x0002 };

class LayoutPortalObject : public LayoutRectangleObject {
 public:
  using LayoutRectangleObject::LayoutRectangleObject;
  GraphicAttributes GetGraphicAttributes() const override;
  bool DrawsSeparators() const override;
  void ApplyBorderAndEffect() override { ApplyFrameAndEffect(); }
  void WriteElement(CharBuffer& output) const override;

  void Build(const BuildArgs& args, const RowTexts& rows);
  void WriteRows(const RowTexts& rows);
  // Left, top, width, height.
  void WriteRowBackground(const Box& box, uint32_t colour, uint8_t pattern, std::ostream& out) const;
  // Rows shown, at least 1.
  int RowsShown() const;
};

}  // namespace tabulo::web::layout
