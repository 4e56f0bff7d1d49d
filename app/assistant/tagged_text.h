// The tagged files' texts are UTF-8; the program's strings are Windows-1252.
// Characters outside Windows-1252 become "?"; a sequence cut short ends the
// character it began.
#pragma once
#include <string>

namespace tabulo::assistant {

std::string Utf8ToWindows1252(const std::string& text);
std::string Windows1252ToUtf8(const std::string& text);

}  // namespace tabulo::assistant
