// Percent escapes in request texts that are not form data (paths, cookies):
// no '+' is a blank here.
#pragma once
#include <string>

namespace tabulo::web {

// %XX with two hexadecimal digits becomes its byte; a '%' without them,
// and every other character, stays as it is.
std::string PercentDecoded(const std::string& text);

}  // namespace tabulo::web
