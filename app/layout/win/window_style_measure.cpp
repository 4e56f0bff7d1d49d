// Layout texts measured in the window's port (window_style_measure.h).
#include "window_style_measure.h"

#include "doc_fonts.h"
#include "doc_window_drawing.h"

namespace tabulo::app {

WindowStyleMeasure::WindowStyleMeasure(shell::DocRecord* doc)
    : port_(PortStack()), focused_(Focus(doc)), measure_(canvas_, DocFontMap(doc)) {}

bool WindowStyleMeasure::Focus(shell::DocRecord* doc) {
  FocusDocWindow(doc, kFocusContent);
  return true;
}

}  // namespace tabulo::app
