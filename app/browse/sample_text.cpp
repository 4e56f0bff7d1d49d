// Sample data of a field (sample_text.h).
#include "sample_text.h"

#include <algorithm>
#include <cstdlib>

#include "conversion/clock_values.h"
#include "core_field_store.h"
#include "locale_formats.h"
#include "fields/field_area.h"
#include "xresource.h"

namespace tabulo::browse {

SampleChoice ChooseSampleText(uint8_t dataType, const uint8_t* fieldKey, int repetition, bool textVariant,
                              bool formatSamples) {
  SampleChoice choice;
  switch (dataType) {
    case core::kNumberType: choice.list = formatSamples ? kFormatSampleNumberList : kSampleNumberList; break;
    case core::kDateType: choice.list = kSampleDateList; break;
    case core::kTimeType: choice.list = kSampleTimeList; break;
    // Leaves list at 0, which SampleItemText answers with an empty text.
    case core::kContainerType: return choice;
    default: choice.list = kSampleTextList; break;
  }
  // The key's bytes after its length, the first one raised by the repetition.
  const int length = std::min<int>(fieldKey[0], 5);
  // The repetition is added once, with the first byte, so successive repetitions step through the
  // four items. Key bytes 3 and 4 with repetition 1 sum to 8 and give item 1; repetition 2 gives
  // item 2. An empty key adds nothing and takes item 1.
  int16_t sum = 0;
  for (int i = 1; i <= length; ++i) sum = int16_t(sum + fieldKey[i] + (i == 1 ? repetition : 0));
  choice.item = std::abs(int(sum)) % 4 + 1;
  if (textVariant && choice.list == kSampleTextList) choice.item += 4;
  return choice;
}

std::string MakeSampleText(const core::DocRecord* document, uint8_t dataType, const uint8_t* fieldKey,
                           int repetition, bool textVariant, bool formatSamples) {
  return SampleItemText(document, dataType, ChooseSampleText(dataType, fieldKey, repetition, textVariant, formatSamples));
}

std::string SampleItemText(const core::DocRecord* document, uint8_t dataType, const SampleChoice& choice) {
  if (choice.list == 0) return {};
  // A length-prefixed text: item[0] holds the count and the characters follow. Zeroing the buffer
  // makes it read as empty if the call writes nothing.
  unsigned char item[256] = {};
  XGetIndString(item, choice.list, choice.item);
  std::string text(reinterpret_cast<const char*>(item + 1), item[0]);
  if (text.empty()) return text;
  if (dataType == core::kNumberType) {
    // The document is dereferenced here, so a number sample needs a non-null one.
    std::replace(text.begin(), text.end(), '.', DisplayFormatsOf(*document).decimal);
  } else if (dataType == core::kDateType || dataType == core::kTimeType) {
    uint8_t value[256] = {};
    // The stored text is a decimal count of seconds; one that does not start with a number reads
    // as 0. A conversion that reports an error yields no sample.
    const uint32_t seconds = uint32_t(std::strtoul(text.c_str(), nullptr, 10));
    if (core::SecondsToValueText(shell::FileFormatsOf(document), seconds, dataType, value) != 0) return {};
    text.assign(reinterpret_cast<const char*>(value + 1), value[0]);
  }
  return text;
}

}  // namespace tabulo::browse
