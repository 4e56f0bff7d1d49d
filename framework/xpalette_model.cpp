// The palette model. See xpalette_model.h.
#include "xpalette_model.h"

// Keeps three palette styles and tells the observers about changes. The style setters resolve
// their index through GetValidStyle, store the value and then notify, so an observer that reads
// the model back finds the new value. A new model starts each style with colour 0, pattern 1 and
// line width 1.
XPaletteCtlModel::XPaletteCtlModel() {
  for (XPaletteStyle& style : fStyles) style = XPaletteStyle{0, 1, 1};
}

XPaletteCtlModel::XPaletteCtlModel(const XPaletteCtlModel& other) : fCurStyleType(other.fCurStyleType) {
  for (int i = 0; i < kStyleCount; ++i) fStyles[i] = other.fStyles[i];
}

int XPaletteCtlModel::GetPaletteStyle(XPaletteStyle& style, int index) const {
  index = GetValidStyle(index);
  style = fStyles[index];
  return index;
}

void XPaletteCtlModel::SetPaletteStyle(const XPaletteStyle& style, int index) {
  index = GetValidStyle(index);
  fStyles[index] = style;
  PaletteStyleChanged(index);
}

void XPaletteCtlModel::SetColor(uint32_t color, int index) {
  index = GetValidStyle(index);
  // Sends its own notification before the colour is stored, so observers still read the old colour
  // during that first call.
  if (fStyles[index].pattern == 0) SetPattern(1, index);
  fStyles[index].color = color;
  PaletteStyleChanged(index);
}

void XPaletteCtlModel::SetPattern(int32_t pattern, int index) {
  index = GetValidStyle(index);
  fStyles[index].pattern = pattern;
  PaletteStyleChanged(index);
}

void XPaletteCtlModel::SetLineWidth(int32_t width, int index) {
  index = GetValidStyle(index);
  fStyles[index].lineWidth = width;
  PaletteStyleChanged(index);
}

void XPaletteCtlModel::SetCurStyleType(int type) {
  // Only the three styles exist; any other type would index past them.
  if (type < 0 || type >= kStyleCount) return;
  fCurStyleType = type;
  PaletteStyleChanged(type);
}

void XPaletteCtlModel::PaletteStyleChanged(int index) {
  // The aspect points into the model's own array, not to a copy, so its style pointer is valid
  // only as long as the model.
  XPalCtlModelAspect aspect(index, &fStyles[GetValidStyle(index)]);
  NotifyAllObservers(nullptr, aspect);
}
