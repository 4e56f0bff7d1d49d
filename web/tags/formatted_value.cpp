// The field tag's formatted values over the layout object's records.
#include "formatted_value.h"

#include <cstring>

#include "container_value.h"
#include "layout_records.h"
#include "styled_value.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// The display format follows the 18-byte character style: the number
// format's flags word first, its negative colour 14 bytes further.
constexpr int kNumberFlagsAt = layout::kCharStyleAt + 18;
constexpr int kNegativeColourAt = layout::kCharStyleAt + 32;
constexpr int kCountedTextLimit = 255;

void WriteFallback(const CharBuffer& value, CharBuffer& output) {
  CharBuffer encoded(0, 64);
  encoded = value;
  encoded.HTMLEncode(true);
  output += encoded;
}

// Number, date or time text as the host's display format writes it; false
// when a number's format leaves it out.
bool WriteFormattedScalar(WebHost& host, const FieldRef& field, const LayoutFieldRecord& record,
                          const CharBuffer& value, CharBuffer& output) {
  CharBuffer formatted(0, 64);
  uint32_t colour = 0;
  if (!FormatScalarValue(host, field, record, value, formatted, colour)) return false;
  // The style record is read from the character style on: a record too
  // short to hold the formats is written as it stands.
  if (int(record.size()) < kNegativeColourAt + 4) {
    WriteFallback(value, output);
    return true;
  }
  const layout::TextCharStyle style = layout::RecordCharStyle(record);
  WriteStyledText(host.GetFontName(field.holder, style.font), style.size, colour, style.style, formatted, output);
  return true;
}

// Text in its object's character style, and where the value carries style
// runs of its own, each run taking from the run what the value says it sets.
void WriteTextValue(WebResultSet& result, const FieldRef& field, const LayoutFieldRecord& record,
                    const CharBuffer& name, const CharBuffer& value, const RenderPosition& position,
                    CharBuffer& output) {
  WebHost& host = result.Host();
  const layout::TextCharStyle style = layout::RecordCharStyle(record);
  layout::StyleRunTable runs;
  if (!ReadValueStyleRuns(result, position.record, name, position.portalRow, runs)) {
    WriteStyledText(host.GetFontName(field.holder, style.font), style.size, style.colour, style.style, value, output);
    return;
  }
  const FontNameSource fontName = [&host](layout::FontContext file, uint16_t font) {
    return host.GetFontName(static_cast<HostDocument*>(const_cast<void*>(file)), font);
  };
  const TextRunStyle base{style.size, style.font, style.colour, style.style};
  WriteStyleRuns(fontName, field.holder, base, value, runs, output);
}

}  // namespace

bool FormatScalarValue(WebHost& host, const FieldRef& field, const LayoutFieldRecord& record, const CharBuffer& value,
                       CharBuffer& formatted, uint32_t& colour) {
  formatted = value;
  if (int(record.size()) < kNegativeColourAt + 4) return true;
  colour = layout::RecordCharStyle(record).colour;
  if (field.dataType == kTypeNumber &&
      !NumberColour(value, uint16_t(layout::RecordWord(record, kNumberFlagsAt)),
                    layout::RecordColour(record, kNegativeColourAt), colour))
    return false;
  unsigned char counted[kCountedTextLimit + 1] = {0};
  const int length = value.Length() > kCountedTextLimit ? kCountedTextLimit : value.Length();
  counted[0] = uint8_t(length);
  std::memcpy(counted + 1, value.CStr(), size_t(length));
  host.FormatValueByType(field.holder, field.holder, counted, record.data() + layout::kCharStyleAt,
                         field.dataType);
  formatted = CharBuffer(int(counted[0]), reinterpret_cast<const char*>(counted + 1), 0);
  return true;
}

void RenderFormattedValue(RenderContext& context, const CharBuffer& name, const CharBuffer& value,
                          const RenderPosition& position, CharBuffer& output) {
  WebResultSet& result = context.result;
  CharBuffer rendered(0, 256);
  int index = -1;
  const FieldRef* field = result.FindField(name, index) == 0 ? result.GetFieldDef(index) : nullptr;
  const LayoutFieldRecord* layoutRecord = field ? result.GetFieldLayoutObject(index) : nullptr;
  const uint8_t type = field ? field->dataType : 0;
  if (!field || type == 0 || (type <= kTypeTime && !layoutRecord)) {
    WriteFallback(value, rendered);
  } else if (type == kTypeText) {
    WriteTextValue(result, *field, *layoutRecord, name, value, position, rendered);
  } else if (type <= kTypeTime) {
    if (!WriteFormattedScalar(result.Host(), *field, *layoutRecord, value, rendered)) return;
  } else if (type == kTypeContainer) {
    WriteContainerValue(context, name, *field, layoutRecord, value, position, rendered);
  } else {
    return;
  }
  AppendPageValue(context, output, rendered);
}

}  // namespace tabulo::web
