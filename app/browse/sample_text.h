// Sample data of a field, which layout mode shows with its Sample Data
// option where the current record's value is empty: a text of the resource
// library chosen by the field's type (list 1500 texts, 1501 numbers or 1504
// for the format dialogs' samples, 1502 dates, 1503 times, the last two as
// clock seconds) and by its key, so that each field keeps its own sample
// and neighbouring fields differ.
#pragma once
#include <cstdint>
#include <string>

#include "doc_record.h"

namespace tabulo::browse {

constexpr int16_t kSampleTextList = 1500, kSampleNumberList = 1501, kSampleDateList = 1502,
                  kSampleTimeList = 1503, kFormatSampleNumberList = 1504;

struct SampleChoice {
  int16_t list = 0;  // 0: no sample (a container)
  int item = 0;      // counted from 1
};
// The list and item of a field's sample: the item is the sum of the key's
// bytes (its first byte raised by the repetition) as a 16-bit number, made
// positive, modulo 4, plus 1; texts take items 5 to 8 with the variant.
SampleChoice ChooseSampleText(uint8_t dataType, const uint8_t* fieldKey, int repetition, bool textVariant,
                              bool formatSamples);

// The text of a chosen item as a value of the type: a number with the
// document's decimal separator, a date or time as the document writes it;
// empty when there is no such item.
std::string SampleItemText(const core::DocRecord* document, uint8_t dataType, const SampleChoice& choice);
// The sample of a field: the chosen item, a number with the document's
// decimal separator, a date or time as the document writes it; empty for
// a container or when the item is missing.
std::string MakeSampleText(const core::DocRecord* document, uint8_t dataType, const uint8_t* fieldKey,
                           int repetition, bool textVariant, bool formatSamples);

}  // namespace tabulo::browse
