// The two formatters a field object of a layout hands its value to: the
// content formatter writes the value as HTML in the object's character
// style (text with its style runs, numbers, dates and times as stored,
// pictures placed in the object's frame through the plug-in's image URL);
// the control formatter writes one form control of the field (the shared
// writers of the layout field listing in their layout flavour). Each writes
// one value per call: the caller repeats it for repetitions and portal rows.
#pragma once
#include "formatter.h"
#include "layout_formatter.h"

namespace tabulo::web::layout {

class LayoutFieldObject;

class FieldContentFormatter : public BodyFormatter {
 public:
  // A plain formatter writes the raw value (for an edit box), else the
  // value formatted in the object's style.
  FieldContentFormatter(const CharBuffer& fieldName, bool plain, LayoutFieldObject& owner);
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  // The value at `portalRow` (the repetition or related row to draw).
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderFormattedValue(RenderContext& context, const CharBuffer& value, int record, bool related,
                            int repetition, CharBuffer& output);

 private:
  // A picture or movie file of the Web folder by its own URL (a movie as
  // EMBED); any other container through the plug-in's picture URL.
  void WriteContainerContent(RenderContext& context, const CharBuffer& value, CharBuffer& output);

  CharBuffer fieldName_{0, 64};
  bool raw_ = false;
  bool format_ = false;
  LayoutFieldObject& owner_;
};

// The image tag of a container value through the plug-in's image URL, the
// database name and the key URL-encoded.
void WriteLayoutImageTag(const LayoutFieldObject& owner, RenderContext& context, const CharBuffer& value,
                         CharBuffer& output);

class FieldControlFormatter : public BodyFormatter {
 public:
  FieldControlFormatter(FieldItemKind kind, FieldItemMode mode, LayoutFieldObject& bound);
  void Parse(const CharBuffer&, int& position, WebResultSet&) override { ++position; }
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  FieldItemKind kind_;
  FieldItemMode mode_;
  LayoutFieldObject& bound_;
};

}  // namespace tabulo::web::layout
