// Text rules of dialog controls that need no window: line ends between the
// internal form (CR) and the controls' form (CR LF), parameter texts ("%0" to
// "%3" replaced by given strings) and counting lines.
#pragma once
#include <string>

std::string XCRToCRLF(const std::string& text);
std::string XCRLFToCR(const std::string& text);

// Replaces every "%0" to "%3" whose parameter is given (not null) by it; any
// other "%" stays. The result is cut to 255 characters.
std::string XExpandParamText(const std::string& text, const std::string* const params[4]);

// The CR LF pairs of the text, or of the count characters from first when
// count is not 0.
int XCountCRLF(const std::string& text, int first, int count);
