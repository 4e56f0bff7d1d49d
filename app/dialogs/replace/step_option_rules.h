// The rules of the small dialogs around records and script steps, apart from
// their windows: the number a go to or omit step keeps in its option block,
// the omit check, the field choice's qualified key and repetition, and the
// labels of the step source options.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::replace {

// The option block of a step that keeps a number: byte 0 the length (5),
// byte 1 kept as it is, bytes 2 to 5 the number big-endian. A length of 1
// or less means no number is stored.
bool ReadStepNumber(const uint8_t* block, int32_t* number);
void WriteStepNumber(uint8_t* block, int32_t number);

constexpr int32_t kLargestRecordNumber = 2147483647;

// The omit check: a positive count above the records left from the current
// one is refused (the alert shows what is left, the field then holds it).
bool OmitCountFits(int32_t count, int32_t remaining);

// Repetitions a field choice may name.
constexpr int32_t kSmallestRepetition = 1, kLargestRepetition = 1000;
int32_t ClampRepetition(int32_t typed);

// The label of a chosen field or file: cut to 15 characters with an
// ellipsis (the Macintosh one), enclosed in the application's quotes.
std::string ChoiceLabel(const std::string& name, unsigned char openQuote, unsigned char closeQuote);

}  // namespace tabulo::replace
