/*
 * Shortens a too wide text from its end, measuring each try together with the ellipsis, which is
 * returned even if it alone is too wide.
 */
#include "fit_text.h"

namespace tabulo::browse {

std::string FitTextToWidth(DrawCanvas& canvas, const std::string& text, const TextLook& look, int width,
                           const std::string& ellipsis) {
  if (canvas.TextWidth(text, look) <= width) return text;
  std::string cut = text;
  while (!cut.empty() && canvas.TextWidth(cut + ellipsis, look) > width) cut.pop_back();
  return cut + ellipsis;
}

}  // namespace tabulo::browse
