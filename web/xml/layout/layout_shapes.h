// The drawing objects of a layout: a picture (its stored picture through the
// plug-in's image URL), a rectangle (a box; a rounded rectangle's box with
// browse mode's rounded corners, an oval's an ellipse), a horizontal or vertical line (an empty DIV filled with the
// line colour) and a text block (its stored text with its style runs).
// Their drawing attributes lie at record offset 40.
#pragma once
#include "layout_object.h"

namespace tabulo::web::layout {

class LayoutGraphicObject : public LayoutObject {
 public:
  using LayoutObject::LayoutObject;
  GraphicAttributes GetGraphicAttributes() const override;
  void WriteContent(const BuildArgs& args) override;
  // The IMG tag of the picture, never cut inside its markup: empty when the
  // whole tag does not fit in 255 characters.
  void WritePictureTag(const BuildArgs& args, const CharBuffer& key, CharBuffer& tag);
};

class LayoutRectangleObject : public LayoutGraphicObject {
 public:
  using LayoutGraphicObject::LayoutGraphicObject;
  void WriteElement(CharBuffer& output) const override;
  void Build(const BuildArgs& args) override { BuildShape(args.buttons); }
  void WriteContent(const BuildArgs&) override {}
  virtual void BuildShape(const ButtonScriptStack* buttons);
};

class LayoutLineObject : public LayoutRectangleObject {
 public:
  using LayoutRectangleObject::LayoutRectangleObject;
  void SetBackground() override;
  void Build(const BuildArgs& args) override;
  void ApplyBorderAndEffect() override { SetProperty("border", "none"); }
  void ApplyPosition() override;
  // Whether the composer draws the line: only horizontal and vertical ones,
  // whose width equals the height or the width of their bounds.
  static bool IsDrawn(const LayoutFieldRecord& record);
};

class LayoutTextObject : public LayoutObject {
 public:
  using LayoutObject::LayoutObject;
  GraphicAttributes GetGraphicAttributes() const override;
  void WriteContent(const BuildArgs& args) override;
};

// Whether a text block's text is a merge or date placeholder the page
// cannot show ("@@", "<<", "//", "||", "##" or "::" in a text of two
// characters or more).
bool HoldsLayoutMarker(const std::string& text);

}  // namespace tabulo::web::layout
