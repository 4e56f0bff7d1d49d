// The arithmetic of the label pages: lengths typed in inches or centimetres
// turned into whole points at a document resolution (rounded once, over the
// whole quantity), points shown back in the unit with trailing zeros
// dropped, label texts read as numbers with the system's decimal separator,
// and how many text lines one label holds.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::assistant {

// The units the label pages offer; points are not among them.
enum LabelUnit : uint8_t { kLabelInches = 0, kLabelCentimetres = 1 };

// Inches per centimetre, exactly the double the conversions use.
constexpr double kInchesPerCentimetre = 0.39370078740157477;

// The page's unit for the document's measurement unit (0 inch, 1
// centimetre, 2 points): points follow the system's measurement system.
LabelUnit LabelUnitOfDocument(uint8_t documentUnit, bool metricSystem);

// value (in the unit) x resolution (dots per inch), rounded to the nearest
// whole point; saturated, with a value that is no number giving INT32_MIN.
int32_t ToPoints(double value, int32_t resolution, LabelUnit unit);
// A length in points in the unit (the reverse of ToPoints, unrounded).
double PointsToLabelUnit(int32_t points, int32_t resolution, LabelUnit unit);
// A length typed in the unit as whole points; -1 for 0x8000 points or more.
int16_t LabelUnitToPoints(double value, int32_t resolution, LabelUnit unit);

// A label text as a number: the system's decimal separator read as ".".
// Text without a leading number gives a not-a-number.
double LabelTextToNumber(const std::string& text, char decimalSeparator);
// True when the text reads as a finite number.
bool IsLabelNumber(const std::string& text, char decimalSeparator);

// A length in points shown in the unit: centimetres with 2 decimals, inches
// with 3, the system's separator, trailing decimal zeros dropped.
std::string FormatLength(int32_t points, int32_t resolution, LabelUnit unit, char decimalSeparator);
// Drops the zeros that end the text after its last decimal separator, and
// the separator when nothing follows it; text without one stays.
void TrimDecimalZeros(std::string* text, char decimalSeparator);

// The lines of text one label holds: (h - 2) / line, h the label height
// when given (above 0), else the vertical pitch; line the height of a line
// of the label text. A line of no height holds none.
int32_t MaxLabelLines(int32_t verticalPitch, int32_t labelHeight, int32_t lineHeight);

// The contents page's line limit on a text whose lines end in carriage
// returns: true when the text holds fewer than `limit` of them. Else false,
// and with `cut` the text keeps only its first `limit` lines (it is cut
// just before the limit-th carriage return); the caller shows alert 3402.
constexpr int16_t kAlertTooManyLines = 3402;
bool CutToLineLimit(std::string* text, int32_t limit, bool cut);

}  // namespace tabulo::assistant
