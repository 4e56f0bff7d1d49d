// The built-in homepage of automatic web publishing: the plug-in's home
// templates around one link for each open database shared with the web
// plug-in turned on for it, each to the start page of its view setup's
// style theme (with the layout the setup chooses). The templates are
// written as they are, not rendered as format files; a missing one is left
// out. Names in the links are URL-encoded, in the text HTML-encoded.
#pragma once
#include <functional>
#include <string>

#include "char_buffer.h"
#include "web_host.h"

namespace tabulo::web {

// The host application's name as the homepage shows it.
constexpr char kHostProductName[] = "Tabulo Pro";

// Reads a built-in template by its name (language letter first); false when none.
using TemplateReader = std::function<bool(const std::string& name, CharBuffer& text)>;

// Empties the reply and writes the homepage, header included.
void WriteBuiltInHomePage(WebHost& host, const TemplateReader& readTemplate, char language, CharBuffer& reply);

}  // namespace tabulo::web
