// File-type filters of the file dialog in the system's form: pairs of
// NUL-terminated texts (a description, then patterns separated by ";"),
// ended by an empty text.
#pragma once
#include <cstddef>
#include <string>

// The default extension of the n-th filter (from 1): the first pattern with a
// "." whose following characters (at most 3, up to the next ";") hold no "?"
// and no "*"; empty when none qualifies or there is no such filter. The
// filter text is read up to its ending empty text or size bytes.
std::string XDefaultExtForFilter(const char* filters, size_t size, int index);
