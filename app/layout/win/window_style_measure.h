// Texts of a document's layout measured in its window's port, as they are
// typed and drawn there: restyled texts and renamed fields' labels take
// their boxes from it.
#pragma once
#include <string>

#include "doc_record.h"
#include "layout_generation.h"
#include "port_canvas.h"
#include "port_stack.h"
#include "text_style_codes.h"

namespace tabulo::app {

class WindowStyleMeasure : public layout::StyleMeasure {
 public:
  explicit WindowStyleMeasure(shell::DocRecord* doc);
  void Measure(layout::TextCharStyle* style) override { measure_.Measure(style); }
  int16_t Width(const std::string& text, const layout::TextCharStyle& style) override {
    return measure_.Width(text, style);
  }

 private:
  static bool Focus(shell::DocRecord* doc);
  // The canvas takes the port focused before it.
  shell::PortSaver port_;
  bool focused_;
  browse::PortCanvas canvas_;
  assistant::CanvasTextMeasure measure_;
};

}  // namespace tabulo::app
