// A text cut to a width for drawing in a box: column titles and the layout
// pop-up's name use it, so a long text never ends in half a letter.
#pragma once
#include <string>

#include "draw_canvas.h"

namespace tabulo::browse {

// `text` whole when it fits `width` pixels in `look`; else its longest
// beginning that fits with `ellipsis` after it (the ellipsis alone when
// nothing does).
std::string FitTextToWidth(DrawCanvas& canvas, const std::string& text, const TextLook& look, int width,
                           const std::string& ellipsis);

}  // namespace tabulo::browse
