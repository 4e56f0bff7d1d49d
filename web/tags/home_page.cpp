// The homepage's rows: the open documents in the host's order, a row for
// each shared with the web plug-in turned on, whose name does not end with
// "_" (files kept for the plug-in's own use).
#include "home_page.h"

#include <vector>

#include "request_dispatcher.h"
#include "web_setup.h"
#include "web_style_theme.h"

namespace tabulo::web {
namespace {

// Builds the page by appending in a fixed order: reply header, opening templates around the
// product name, one table row per accepted document, then the closing template. Each row's link
// comes from StartLink, fed with the document's view setup, its layout names and, for one sort
// mode, its sort fields. Nothing is kept between calls.
constexpr char kExpiresLine[] = "Expires: Tue, 12 Nov 1963 00:36:00 GMT";
constexpr char kWebPlugIn[] = "QWEB";

// The language letter is put before the name, so 'E' and "Home1.htm" ask for "EHome1.htm". An
// empty reader is tested first because calling it would throw.
void AppendTemplate(const TemplateReader& readTemplate, char language, const char* name, CharBuffer& reply) {
  CharBuffer text(0, 1024);
  if (readTemplate && readTemplate(std::string(1, language) + name, text)) reply += text;
}

CharBuffer HtmlText(const std::string& text) {
  CharBuffer encoded(0, 256);
  encoded.AppendBytes(text.data(), int(text.size()));
  encoded.HTMLEncode(false);
  return encoded;
}

}  // namespace

void WriteBuiltInHomePage(WebHost& host, const TemplateReader& readTemplate, char language, CharBuffer& reply) {
  // The expiry date is long past, so caches treat the page as stale and a later visit can show the
  // documents open by then.
  WriteReplyHeader(reply, nullptr, 0, nullptr, kExpiresLine);
  AppendTemplate(readTemplate, language, "Home1.htm", reply);
  reply += HtmlText(kHostProductName);
  AppendTemplate(readTemplate, language, "Home2.htm", reply);
  CharBuffer image(0, 256);
  // Read once ahead of the loop, since every row repeats the same image markup.
  const bool hasImage = readTemplate && readTemplate(std::string(1, language) + "HomeImg.htm", image);
  bool anyRow = false;
  for (HostDocument* document = host.NextOpenDocument(nullptr); document; document = host.NextOpenDocument(document)) {
    DocumentInfo info;
    if (!host.GetDocumentInfo(document, kWebPlugIn, &info) || (info.flags & kSharedWithPlugIn) == 0) continue;
    // The first byte of fileName is the length and the characters follow it: 5, then "Sales".
    const std::string name(reinterpret_cast<const char*>(info.fileName + 1), info.fileName[0]);
    // The empty test must come first, as back() on an empty string is undefined.
    if (name.empty() || name.back() == '_') continue;
    // Zeroed so that bytes the host leaves unwritten read as 0.
    uint8_t setup[kWebSetupBytes] = {0};
    host.GetViewSetup(document, setup);
    HostLayoutNames layouts(host, document);
    // Only a setup that sorts by the listed fields with marks names them.
    std::vector<WebSortField> sortFields;
    if (setup[kWebSetupSortMode] == 2) {
      std::vector<WebSortEntry> entries;
      host.ListWebSortFields(document, &entries);
      // Order 1 becomes "Descend" and 2 "Custom"; other values, 0 included, become "Ascend".
      for (const WebSortEntry& entry : entries)
        sortFields.push_back({entry.field, entry.order == 1 ? "Descend" : entry.order == 2 ? "Custom" : "Ascend",
                              entry.valueList});
    }
    const std::string link = StartLink(name, setup, layouts, language, sortFields);
    reply += "\t\t\t\t\t\t\t\t\t<TR>\n\t\t\t\t\t\t\t\t\t\t<TD>\n\t\t\t\t\t\t\t\t\t\t\t";
    if (hasImage) reply += image;
    reply += "&nbsp;\n\t\t\t\t\t\t\t\t\t\t\t<A HREF=\"";
    reply += link.c_str();
    reply += "\">";
    reply += HtmlText(name);
    reply += "</A>\n\t\t\t\t\t\t\t\t\t\t</TD>\n\t\t\t\t\t\t\t\t\t</TR>\n";
    anyRow = true;
  }
  // Skipped documents do not count as rows, so Home4 also appears when documents are open but none
  // qualifies. Home3 follows in either case.
  if (!anyRow) AppendTemplate(readTemplate, language, "Home4.htm", reply);
  AppendTemplate(readTemplate, language, "Home3.htm", reply);
}

}  // namespace tabulo::web
