// Adornment: an extra absolutely positioned DIV drawn with a layout object
// where one CSS box cannot show everything: a frame of the object's line, a
// drop shadow behind it, a frame in its 3D colours, or a thin frame along
// its right and bottom edges (pop-up menus). The object builds one, takes
// its text and places it before its own element.
#pragma once
#include "style_sheet_element.h"

namespace tabulo::web::layout {

class Adornment : public StyleSheetElement {
 public:
  Adornment(const LayoutFieldRecord& record, int32_t topOffset, int32_t leftOffset,
            const GraphicAttributes& attributes);

  void WriteElement(CharBuffer& output) const override;
  GraphicAttributes GetGraphicAttributes() const override { return attributes_; }
  void SetBackground() override;
  void GetInsets(int16_t& offset, int16_t& shrink) const override;

  void MakeLineFrame();
  void MakeDropShadow();
  void MakeEffectFrame();
  void MakeRightBottomFrame(const Bounds& bounds);
  void SetPosition();

 private:
  const LayoutFieldRecord& record_;
  GraphicAttributes attributes_;
  int32_t topOffset_;
  int32_t leftOffset_;
};

}  // namespace tabulo::web::layout
