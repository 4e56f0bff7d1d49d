// Engine messages, compiled in, with their wording as applications read it.
#include "flat_strings.h"

namespace {

struct FlatString {
  uint16_t number;
  const char* text;
};

const FlatString kStrings[] = {
    {3938, "Incorrect minute: %s1 "}, {3939, "Incorrect second: %s1 "}, {3940, "Invalid date value: %s1 "},
    {3941, "Incorrect month: %s1 "},  {3942, "Incorrect day: %s1 "},    {3943, "Incorrect hour: %s1 "},
};

}  // namespace

const char* flatResourceText(uint16_t number) {
  for (const FlatString& entry : kStrings)
    if (entry.number == number) return entry.text;
  return "";
}
