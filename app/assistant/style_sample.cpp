// The style page's sample: bands and sample objects of a theme summary.
#include "style_sample.h"

namespace tabulo::assistant {
namespace {

constexpr int32_t kHeaderEndAbove = 129, kFooterHeight = 29;
constexpr int32_t kClipAcross = 6, kClipDown = 8;
constexpr int32_t kProbeInset = 3;

SampleRect Inset(const SampleRect& r, int32_t across, int32_t down) {
  return {r.left + across, r.top + down, r.right - across, r.bottom - down};
}

SampleRect At(const SampleRect& band, int32_t left, int32_t width, int32_t height) {
  return {band.left + left, band.top + 1, band.left + left + width, band.top + 1 + height};
}

SampleObject Object(const SampleRect& frame, const TextStyle& style, const char* text) {
  SampleObject object;
  object.frame = frame;
  object.clip = Inset(frame, kClipAcross, kClipDown);
  object.inner = Inset(object.clip, 1, 1);
  object.fill = SampleFillOf(style.fill);
  object.textColour = layout::ColourOf(style.charStyle.text.colour);
  object.text = text;
  // Bottom right of the fill: the text starts at the top left.
  object.probeX = object.inner.right - kProbeInset;
  object.probeY = object.inner.bottom - kProbeInset;
  return object;
}

}  // namespace

SampleFill SampleFillOf(const FillEffect& fill) {
  SampleFill sample;
  sample.painted = fill.pattern != 1 && fill.pattern != 0;
  sample.colour = layout::ColourOf(fill.colour);
  sample.pattern = fill.pattern;
  sample.effect = fill.width;  // a fill keeps its effect where a pen keeps its width
  return sample;
}

StyleSample LayOutStyleSample(const SampleRect& client, const ThemeSummary& summary) {
  StyleSample sample;
  // The header takes what the body and the footer leave at the bottom.
  const int32_t bodyTop = client.bottom - kHeaderEndAbove, footerTop = client.bottom - kFooterHeight;
  sample.bands[kSampleHeader].rect = {client.left, client.top, client.right, bodyTop};
  sample.bands[kSampleBody].rect = {client.left, bodyTop, client.right, footerTop};
  sample.bands[kSampleFooter].rect = {client.left, footerTop, client.right, client.bottom};
  sample.bands[kSampleHeader].fill = SampleFillOf(summary.headerFill);
  sample.bands[kSampleBody].fill = SampleFillOf(summary.bodyFill);
  sample.bands[kSampleFooter].fill = SampleFillOf(summary.footerFill);
  for (SampleBand& band : sample.bands) {
    band.probeX = band.rect.right - kProbeInset;
    band.probeY = band.rect.bottom - kProbeInset;
  }

  const SampleRect& header = sample.bands[kSampleHeader].rect;
  const SampleRect& body = sample.bands[kSampleBody].rect;
  const SampleRect& footer = sample.bands[kSampleFooter].rect;
  sample.objects[kSampleBodyLabel] = Object(At(body, 1, 93, 40), summary.bodyLabel, "Name");
  TextStyle field;
  field.charStyle = summary.bodyField.charStyle;
  field.fill = summary.bodyField.fill;
  SampleObject& fieldObject = sample.objects[kSampleBodyField];
  fieldObject = Object({body.left + 91, body.top + 1, body.left + 196, body.top + 41}, field, "Field");
  fieldObject.sides = summary.bodyField.sides & 0x0F;
  fieldObject.bordered = summary.bodyField.border.pattern > 1 && fieldObject.sides != 0;
  fieldObject.borderColour = layout::ColourOf(summary.bodyField.border.colour);
  // The border is drawn on the fill's edges: the probe stays inside it.
  sample.objects[kSampleHeaderText] = Object(At(header, 1, 90, 40), summary.headerText, "Header");
  sample.objects[kSampleFooterText] = Object(At(footer, 1, 100, 35), summary.footerText, "Footer");
  return sample;
}

}  // namespace tabulo::assistant
