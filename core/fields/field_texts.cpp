// The shared table of the field code's placeholder texts.
#include "field_texts.h"

namespace tabulo::core {
namespace {

struct ResourceText {
  int16_t list;
  int16_t index;
  const char* text;
};

constexpr ResourceText kTexts[] = {
    {1004, 15, "<File Missing>"},
    {1004, 16, "<Field Missing>"},
    {1016, 17, "<Unknown>"},
    // Run-time texts: the opening and closing quote marks, and the letters
    // read as false and as true.
    {1009, 1, "\""},
    {1009, 2, "\""},
    {1009, 3, "Nn"},
    {1009, 4, "Yy"},
    // Default fonts: the second font (name, size), then the first.
    {1701, 1, "Helvetica"},
    {1701, 2, "12"},
    {1701, 3, "Geneva"},
    {1701, 4, "10"},
};

}  // namespace

const char* FieldResourceText(int16_t list, int16_t index) {
  for (const ResourceText& entry : kTexts)
    if (entry.list == list && entry.index == index) return entry.text;
  return "";
}

}  // namespace tabulo::core
