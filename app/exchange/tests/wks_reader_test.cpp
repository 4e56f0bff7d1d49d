// Worksheet numbers as their cells' format bytes show them: fixed, comma,
// currency (1234.5 with format 0x22), percent and scientific decimals
// rounded half up on the decimal digits with carries, exponents moved into
// the point, the general format's trailing zeros, day numbers as dates
// (1900 added to a year below 200) and day fractions as times, in the
// target's separators and date order; the default format for 127.
#include <gtest/gtest.h>

#include "wks_source_reader.h"

namespace tabulo::exchange {
namespace {

TEST(WorksheetNumbers, FormatBytesShowTheirDecimals) {
  ImportTextFormats us;
  ImportTextFormats european;
  european.dateOrder = 1;
  european.dateSeparator = '.';
  european.decimalSeparator = ',';
  european.thousandsSeparator = '.';
  european.currency = "EUR ";
  const struct {
    const char* text;
    uint8_t format;
    const ImportTextFormats* formats;
    const char* shown;
  } cases[] = {
      {"1234.5", 0x22, &us, "$1,234.50"},
      {"1234.5", 0x22, &european, "EUR 1.234,50"},
      {"-1234567.125", 0x42, &us, "-1,234,567.13"},  // half up
      {"9.995", 0x02, &us, "10.00"},                 // carried into the integer
      {"0.25", 0x31, &us, "0.250"},                  // percent: two more places, not multiplied
      {"1.5e3", 0x00, &us, "1500"},
      {"1.25e-3", 0x05, &us, "0.00125"},
      {"2.50000", 0x71, &us, "2.5"},
      {"35000", 0x72, &us, "10/28/1995"},  // a date format: day 35000 of the worksheet
      {"35000", 0x72, &european, "28.10.1995"},
      {"0.75", 0x77, &us, "18:00:00"},        // a time format
      {"0.5000057870", 0x77, &us, "12:00:00"},  // half a second added, then cut
      {"NA", 0x02, &us, "NA"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatWorksheetNumber(c.text, c.format, 0x71, *c.formats), c.shown) << c.text << " " << int(c.format);
  // 127 takes the window's default format.
  EXPECT_EQ(FormatWorksheetNumber("3.14159", 127, 0x02, us), "3.14");
}

}  // namespace
}  // namespace tabulo::exchange
