// Label lengths: units, rounding to points, number texts and line counts.
#include "label_measures.h"

#include <cmath>

#include "core/xfp.h"
#include "string_kit.h"

namespace tabulo::assistant {

namespace {
double InchesPerUnit(LabelUnit unit) { return unit == kLabelCentimetres ? kInchesPerCentimetre : 1.0; }
}  // namespace

// Only unit 1, or unit 2 on a metric system, gives centimetres; every other value falls through to
// inches.
LabelUnit LabelUnitOfDocument(uint8_t documentUnit, bool metricSystem) {
  if (documentUnit == 1) return kLabelCentimetres;
  if (documentUnit == 2 && metricSystem) return kLabelCentimetres;
  return kLabelInches;
}

int32_t ToPoints(double value, int32_t resolution, LabelUnit unit) {
  // The full product is formed before the single rounding: 2.54 cm at 72 dots per inch comes to 72
  // points.
  return XFp::RIntToL(value * InchesPerUnit(unit) * resolution);
}

double PointsToLabelUnit(int32_t points, int32_t resolution, LabelUnit unit) {
  // A resolution of zero or less answers 0 here, which keeps the division below defined.
  if (resolution <= 0) return 0;
  const double inches = double(points) / resolution;
  return unit == kLabelCentimetres ? inches * 2.54 : inches;
}

int16_t LabelUnitToPoints(double value, int32_t resolution, LabelUnit unit) {
  const int32_t points = ToPoints(value, resolution, unit);
  // The range test comes before the cast, so a large length cannot wrap into a plausible one: 500
  // inches at 72 is 36000 points and gives -1, as does anything below -0x8000.
  if (points >= 0x8000 || points < -0x8000) return -1;
  return int16_t(points);
}

double LabelTextToNumber(const std::string& text, char decimalSeparator) {
  shell::PChar pascal[256];
  shell::SetPString(pascal, sizeof pascal, text);
  return shell::ParseNumberLocal(pascal, shell::PChar(decimalSeparator));
}

bool IsLabelNumber(const std::string& text, char decimalSeparator) {
  return std::isfinite(LabelTextToNumber(text, decimalSeparator));
}

std::string FormatLength(int32_t points, int32_t resolution, LabelUnit unit, char decimalSeparator) {
  const double value = PointsToLabelUnit(points, resolution, unit);
  shell::PChar pascal[256];
  shell::FormatNumberLocal(value, unit == kLabelCentimetres ? 2 : 3, pascal, sizeof pascal,
                           shell::PChar(decimalSeparator));
  std::string text = shell::PStringText(pascal);
  TrimDecimalZeros(&text, decimalSeparator);
  return text;
}

void TrimDecimalZeros(std::string* text, char decimalSeparator) {
  const size_t separator = text->rfind(decimalSeparator);
  // Whole numbers leave here, so the zeros of "100" are kept. With a separator, "1.500" becomes
  // "1.5" and "2.000" becomes "2".
  if (separator == std::string::npos) return;
  size_t end = text->size();
  while (end > separator + 1 && (*text)[end - 1] == '0') --end;
  if (end == separator + 1) end = separator;
  text->resize(end);
}

int32_t MaxLabelLines(int32_t verticalPitch, int32_t labelHeight, int32_t lineHeight) {
  // A hand-measured label has height -1, so the pitch stands in: pitch 72 with lines of 12 gives
  // 70 / 12, which is 5 lines.
  const int32_t height = labelHeight > 0 ? labelHeight : verticalPitch;
  if (lineHeight <= 0) return 0;
  return (height - 2) / lineHeight;
}

bool CutToLineLimit(std::string* text, int32_t limit, bool cut) {
  int32_t returns = 0;
  for (size_t at = 0; at < text->size(); ++at) {
    // With limit 3, "a\rb\rc\rd" is cut to "a\rb\rc". A text without carriage returns passes under
    // any limit.
    if ((*text)[at] != '\r' || ++returns < limit) continue;
    if (cut) text->resize(at);
    return false;
  }
  return true;
}

}  // namespace tabulo::assistant
