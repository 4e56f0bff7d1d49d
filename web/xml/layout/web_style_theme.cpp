// The theme table, the layout a theme opens with and the start link.
#include "web_style_theme.h"

#include <cstring>

#include "char_buffer.h"

namespace tabulo::web {
namespace {

// Turns a database's view setup into the link that opens it. The style code picks a theme from one
// shared table, and the theme supplies the start page, the style sheet and the query text.
// StartLink works on its own copy of the setup, because GetWebStyleTheme may rewrite the style
// code, and GetLayoutName must then read that same rewritten copy to pick a layout that fits the
// theme.
constexpr char kSingleRecordSuffix[] = "&-Token=25&-Max=1&-Format=";
constexpr char kTableSuffix[] = "&-Token=25&-Format=";
constexpr uint8_t kTextTableTheme = 5;
constexpr uint8_t kSearchTheme = 6;
constexpr uint8_t kPlainTableTheme = 8;

std::string UrlEncoded(const std::string& text) {
  CharBuffer encoded(int(text.size()), text.data(), 64);
  // Encodes in place and can lengthen the text, so the length is read back from the buffer
  // afterwards.
  encoded.URLEncode();
  return std::string(encoded.CStr(), size_t(encoded.Length()));
}

}  // namespace

WebStyleTheme::WebStyleTheme() : startPage_("TableVw.htm"), styleSheet_("Classic.css"), querySuffix_(kSingleRecordSuffix) {}

WebStyleTheme::WebStyleTheme(std::string querySuffix, std::string startPage, std::string styleSheet)
    : startPage_(std::move(startPage)), styleSheet_(std::move(styleSheet)), querySuffix_(std::move(querySuffix)) {}

bool WebStyleTheme::GetLayoutName(LayoutNameSource& layouts, const uint8_t setup[kWebSetupBytes],
                                  std::string& name) const {
  const uint8_t theme = setup[kWebSetupStyle];
  // Style 5 reads the key at bytes 4 to 9, style 6 the one at 16 to 21, and any other code, 8
  // included, the one at 10 to 15.
  const int offset = theme == kTextTableTheme ? kWebSetupTableLayout
                     : theme == kSearchTheme  ? kWebSetupSearchLayout
                                              : kWebSetupFormLayout;
  uint8_t key[kLayoutKeyBytes];
  std::memcpy(key, setup + offset, kLayoutKeyBytes);
  // A key longer than its six bytes is damage: no layout.
  if (key[0] == 0 || key[0] >= kLayoutKeyBytes) return false;
  // Zeroed so that a source which writes nothing reads as length 0, the same as a layout that is
  // gone. The 256 bytes hold the length byte and the longest name, 255.
  unsigned char text[256] = {};
  layouts.GetLayoutName(key, text);
  if (text[0] == 0) return false;
  name.assign(reinterpret_cast<const char*>(text + 1), text[0]);
  return true;
}

WebStyleThemeMap::WebStyleThemeMap() {
  themes_.emplace(1, WebStyleTheme(kSingleRecordSuffix, "FormVwCSS.htm", "Classic.css"));
  themes_.emplace(2, WebStyleTheme(kSingleRecordSuffix, "FormVwCSS.htm", "Wheat.css"));
  themes_.emplace(3, WebStyleTheme(kSingleRecordSuffix, "FormVwCSS.htm", "Purple.css"));
  themes_.emplace(4, WebStyleTheme(kSingleRecordSuffix, "FormVwCSS.htm", "Neutral.css"));
  themes_.emplace(5, WebStyleTheme(kTableSuffix, "TableVwTxt.htm", ""));
  themes_.emplace(6, WebStyleTheme(kSingleRecordSuffix, "SearchCSS.htm", "Search.css"));
  themes_.emplace(7, WebStyleTheme(kSingleRecordSuffix, "NewCSS.htm", "Entry.css"));
  themes_.emplace(8, WebStyleTheme(kTableSuffix, "TableVw.htm", ""));
}

const WebStyleThemeMap& WebStyleThemeMap::Instance() {
  // Built once, even if several threads make the first call together, so references to its themes
  // can be kept.
  static const WebStyleThemeMap map;
  return map;
}

const WebStyleTheme& WebStyleThemeMap::Lookup(uint8_t number) const {
  const auto found = themes_.find(number);
  // The map is ordered by number and always filled by the constructor, so its first entry exists
  // and is theme 1. Adding a theme 0 would change this fallback.
  return found != themes_.end() ? found->second : themes_.begin()->second;
}

const WebStyleTheme& GetWebStyleTheme(uint8_t setup[kWebSetupBytes]) {
  // Version 0 overrides whatever style code the record holds, and the change stays in the caller's
  // array for later reads.
  if (setup[kWebSetupVersion] == 0) setup[kWebSetupStyle] = kPlainTableTheme;
  return WebStyleThemeMap::Instance().Lookup(setup[kWebSetupStyle]);
}

std::string StartLink(const std::string& database, const uint8_t setup[kWebSetupBytes], LayoutNameSource& layouts,
                      char language, const std::vector<WebSortField>& sortFields) {
  uint8_t copy[kWebSetupBytes];
  std::memcpy(copy, setup, kWebSetupBytes);
  const WebStyleTheme& theme = GetWebStyleTheme(copy);
  std::string link = "QVRes/QVPro?-DB=" + UrlEncoded(database);
  std::string layout;
  if (theme.GetLayoutName(layouts, copy, layout)) link += "&-Lay=" + UrlEncoded(layout);
  link += theme.GetQuerySuffix();
  // The suffix ends in an open "&-Format=", so the letter and the page name must follow directly:
  // 'Z' with theme 1 gives "&-Format=ZFormVwCSS.htm".
  link += language;
  link += theme.GetStartPage();
  link += "&-Error=";
  link += language;
  link += "Err.htm";
  if (copy[kWebSetupSortMode] != 0) {
    for (const WebSortField& sort : sortFields) {
      link += "&-SortField=" + UrlEncoded(sort.field) + "&-SortOrder=" + UrlEncoded(sort.order);
      // A custom order carries its value list in the same parameter: list "Notes" gives
      // "&-SortOrder=Custom=Notes".
      if (sort.order == "Custom") link += "=" + UrlEncoded(sort.valueList);
    }
  }
  return link + "&-Findall";
}

}  // namespace tabulo::web
