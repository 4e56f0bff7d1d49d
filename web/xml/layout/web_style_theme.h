// The style themes of automatic web publishing. A database's view setup
// names a theme by its style code; the theme fixes the built-in page the
// browser starts with, the style sheet that page links and the query text
// that goes with the start link. The database index page links each
// database to its theme's start page (StartLink); "qvp-currentstyle" links
// the style sheet.
//
// The view setup record (23 bytes): 1 its version, 0 while no web style was
// ever chosen; 2 the sort mode (0: no web sort); 4, 10 and 16 the
// length-prefixed keys of the table, form and search view layouts (an empty
// key: no layout chosen); 22 the style code.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tabulo::web {

constexpr int kWebSetupBytes = 23;
constexpr int kWebSetupVersion = 1;
constexpr int kWebSetupSortMode = 2;
constexpr int kWebSetupTableLayout = 4;
constexpr int kWebSetupFormLayout = 10;
constexpr int kWebSetupSearchLayout = 16;
constexpr int kWebSetupStyle = 22;
constexpr int kLayoutKeyBytes = 6;

// The names of a database's layouts by key, as the host gives them.
class LayoutNameSource {
 public:
  virtual ~LayoutNameSource() = default;
  // The layout's name as length-prefixed text; length 0 when no layout has
  // the key (any longer).
  virtual void GetLayoutName(const uint8_t key[kLayoutKeyBytes], unsigned char name[256]) = 0;
};

class WebStyleTheme {
 public:
  WebStyleTheme();
  WebStyleTheme(std::string querySuffix, std::string startPage, std::string styleSheet);

  // The built-in page template without its language letter ("FormVwCSS.htm").
  const std::string& GetStartPage() const { return startPage_; }
  // The style sheet the template links; empty for themes without one.
  const std::string& GetStyleSheet() const { return styleSheet_; }
  // Appended to the start link after the layout; ends with "&-Format=".
  const std::string& GetQuerySuffix() const { return querySuffix_; }

  // The layout the setup's theme opens with: the table view's for the text
  // table theme, the search page's for the search theme, else the form
  // view's. False, and `name` unchanged, when none is chosen or it is gone.
  bool GetLayoutName(LayoutNameSource& layouts, const uint8_t setup[kWebSetupBytes], std::string& name) const;

 private:
  std::string startPage_;
  std::string styleSheet_;
  std::string querySuffix_;
};

// The eight themes by number, built on first use and kept for the process.
class WebStyleThemeMap {
 public:
  static const WebStyleThemeMap& Instance();
  // The theme of that number; theme 1 for a number outside the table.
  const WebStyleTheme& Lookup(uint8_t number) const;

 private:
  WebStyleThemeMap();
  std::map<uint8_t, WebStyleTheme> themes_;
};

// The theme of a view setup. A setup that never chose a web style is given
// the plain table view (its style code set to 8 in the caller's copy).
const WebStyleTheme& GetWebStyleTheme(uint8_t setup[kWebSetupBytes]);

// One web sort field of a database: "Ascend", "Descend" or "Custom" (with
// the value list that gives the custom order).
struct WebSortField {
  std::string field;
  std::string order;
  std::string valueList;
};

// The database index page's link to a database: its theme's start page
// with the layout, the error page and the web sort fields (when the setup
// asks for sorting) in the language of `language` ('Z' for the built-in
// pages). Names are URL-encoded (Macintosh text sent as Windows text).
std::string StartLink(const std::string& database, const uint8_t setup[kWebSetupBytes], LayoutNameSource& layouts,
                      char language, const std::vector<WebSortField>& sortFields);

}  // namespace tabulo::web
