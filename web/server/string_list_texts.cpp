// Plug-in string list texts with fallbacks; see string_list_texts.h.
#include "string_list_texts.h"

#include "char_buffer.h"

namespace tabulo::web {

std::string PluginListText(int list, int index, const char* fallback) {
  CharBuffer text(0, 64);
  text.AppendIndString(list, index);
  return text.IsEmpty() ? std::string(fallback) : std::string(text.CStr(), size_t(text.Length()));
}

}  // namespace tabulo::web
