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
};

}  // namespace

const char* FieldResourceText(int16_t list, int16_t index) {
  for (const ResourceText& entry : kTexts)
    if (entry.list == list && entry.index == index) return entry.text;
  return "";
}

}  // namespace tabulo::core
