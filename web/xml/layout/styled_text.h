// StyledText: a text with style runs as HTML, one SPAN per run, each styled
// from the run's attributes (as far as the table's mode flags say) over the
// object's own character style; the alignment always comes from the object.
// Run texts are HTML-encoded with line breaks as "<br>". Runs are cut to the
// text: a run starting past the end, or ending before it starts, is empty.
#pragma once
#include "css_text_style.h"
#include "layout_host.h"

namespace tabulo::web::layout {

class StyledText {
 public:
  StyledText(LayoutHost& host) : host_(host) {}
  virtual ~StyledText() = default;

  void WriteRuns(FontContext context, const LayoutFieldRecord& record, const CharBuffer& text,
                 const StyleRunTable& runs, CharBuffer& output);
  void WriteRun(const LayoutFieldRecord& record, FontContext context, int16_t size, uint16_t font, uint32_t colour,
                uint16_t style, const CharBuffer& text, CharBuffer& output);

 private:
  LayoutHost& host_;
};

}  // namespace tabulo::web::layout
