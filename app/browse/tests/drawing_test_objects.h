// Layout records as the drawing tests make them.
#pragma once
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "layout_drawing.h"
#include "layout_records.h"
#include "window_layout.h"

namespace tabulo::browse::drawing_test {

inline layout::GraphicFormat Format(uint8_t pattern, uint8_t width, uint32_t colour) {
  layout::GraphicFormat f{pattern, width, {}};
  layout::SetColour(f.colour, colour);
  return f;
}

inline layout::LayoutObjectRecord Object(uint8_t type, layout::LayoutRect bounds) {
  layout::LayoutObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectType = type;
  r.bounds = bounds;
  r.portalIndex = -1;
  return r;
}

// Fields without values: every field empty, named "Name", of 3 repetitions.
class NoValues : public FieldValues {
 public:
  bool ValueText(const layout::LayoutObjectRecord&, int, std::string* text) override {
    text->clear();
    return true;
  }
  std::string FieldName(const layout::LayoutObjectRecord&) override { return "Name"; }
  int DefinedRepetitions(const layout::LayoutObjectRecord&) override { return 3; }
};

// Draws every part of a stored layout onto the canvas.
inline void DrawStoredLayout(int16_t slot, const uint8_t* key, DrawCanvas& canvas, FieldValues& values,
                             const DrawPass& pass) {
  layout::WindowLayout layout;
  EXPECT_TRUE(layout::OpenWindowLayout(&layout, slot, key));
  LayoutDrawing drawing(layout, canvas, values, pass);
  for (size_t i = 0; i < layout.parts.size(); ++i) drawing.DrawLayoutPart(int16_t(i), 0, layout.parts[i].top, nullptr);
  layout::UnloadWindowLayout(&layout);
}

}  // namespace tabulo::browse::drawing_test
