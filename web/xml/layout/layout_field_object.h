// LayoutFieldObject: a field object of a layout as one absolutely
// positioned DIV holding the field's value (browse pages, fields the web
// user may not change), an edit box (a TEXTAREA on edit and new-record
// pages), or a form control (pop-up lists and menus when editing, check
// boxes, radio buttons, selection lists); repetitions each in their own
// cell. Its border is drawn per side from the object's border sides byte.
#pragma once
#include <string>
#include <vector>

#include "layout_formatter.h"
#include "layout_object.h"

namespace tabulo::web::layout {

class LayoutFieldObject : public LayoutObject {
 public:
  LayoutFieldObject(const LayoutObjectSite& site, FieldItemMode mode);

  bool HasBorder(const GraphicAttributes& attributes) const override;
  void Build(const BuildArgs& args) override;
  bool DrawsSeparators() const override;
  const FieldRef* GetFieldRef() const override { return &field_; }
  std::string GetName() const override { return displayName_; }
  void GetValueListItems(std::vector<std::string>& items) override;
  void WriteContent(const BuildArgs& args) override;
  void AddInsets(Insets& insets) const override;
  void ApplyTextAlignment() override;
  void ApplyLineBorder() override;
  void ApplyBorderAndEffect() override;

  FieldItemMode Mode() const { return mode_; }
  // The display name as page text.
  CharBuffer DisplayName() const;
  bool IsReadOnly(RenderContext& context) const;
  bool IsEditable(RenderContext& context) const;
  bool ShowsValue(RenderContext& context) const;
  int DisplayStyle() const { return GetRecord()[kDisplayStyleAt]; }
  // Repetitions shown, never 0: a stored 0 counts as 1.
  int RepetitionsShown() const;
  bool InPortal() const { return RecordWord(GetRecord(), kPortalIndexAt) != -1; }
  // The object's text style as a lower-case style attribute of a control.
  std::string ControlStyleAttribute();

 private:
  void ApplyFieldPosition();
  void ApplyPopupMenuFrame();
  std::string WriteEditBox(const std::string& value, int height, int width, const CharBuffer& name);
  Box ContentSize() const;

  std::string displayName_;
  FieldRef field_;
  FieldItemMode mode_;
  uint8_t qualifiedKey_[kHostKeyBytes] = {0};
};

}  // namespace tabulo::web::layout
