// The path of a request as browsers send it: percent escapes, and names
// outside ASCII sent as UTF-8 (older clients send Windows-1252 bytes). Inside
// the system a path is text in the Macintosh character set; the file systems
// want their own names back.
#pragma once
#include <string>

namespace tabulo::web {

// The path part of a request target (the text before '?'): %XX escapes
// decoded (a '+' is a plus; a '%' without two hex digits stays itself),
// then read as UTF-8 when the bytes are well-formed UTF-8 (no overlong
// forms, surrogates or truncated sequences) whose every character the
// Macintosh set holds, and as Windows-1252 otherwise. In the Macintosh set.
std::string DecodeRequestPath(const std::string& encoded);

// Text in the Macintosh character set as UTF-8, the names of the native
// file system (a character without a Unicode form keeps its Windows-1252
// byte as its code point).
std::string MacTextAsUtf8(const std::string& mac);

}  // namespace tabulo::web
