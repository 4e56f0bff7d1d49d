// The pairs of a request's "Cookie:" header line. Cookies are not form
// data: pairs are split at ';', blanks around each part are dropped, a
// value's enclosing double quotes removed, and name and value are each
// percent-decoded on their own (the qvp-setcookie tag writes both
// URL-encoded), so a raw '&', '+', '=' or '<' stays as the client sent it.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tabulo::web {

// "a=1; b=x%20y" gives (a, 1), (b, x y); a part without '=' is skipped.
std::vector<std::pair<std::string, std::string>> SplitCookies(const std::string& line);

// Blanks and tabs dropped at both ends.
std::string Trimmed(const std::string& text);

// ASCII letters compared without case.
bool EqualsNoCase(const std::string& a, const char* b);

}  // namespace tabulo::web
