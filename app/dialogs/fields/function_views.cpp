// The calculation editor's function views over the resource library's
// templates and maps.
#include "function_views.h"

#include <algorithm>

#include "xresource.h"

namespace tabulo::fields_dialog {
namespace {

constexpr int16_t kTemplates = 1007, kCategoryNames = 1023, kStatusSelectors = 2028, kViewNames = 10011;
constexpr int16_t kFirstMap = 2001, kExternalMap = 2016, kStatusFunctionMap = 2017;
// The header index counts in the category name list, not among the categories: the typed
// categories 3 to 14 use names 1 to 12, and the external functions follow as 13.
constexpr int kFirstTypedCategory = 3, kLastTypedCategory = 14, kExternalHeader = 13;

std::string ListText(int16_t list, int index) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(index));
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// The string-list indexes of a map: a count byte, then the indexes (no
// more than the resource holds).
std::vector<int> MapIndexes(int16_t map) {
  // The first byte is the size of the resource and the second the count, so the indexes begin at
  // the third. With size 4 and count 9 only three indexes are returned, since the count byte takes
  // one of the four. A size of 0 gives an empty list.
  unsigned char bytes[256] = {};
  XGetMapResource(bytes, map);
  int size = bytes[0], count = size > 0 ? std::min<int>(bytes[1], size - 1) : 0;
  return std::vector<int>(bytes + 2, bytes + 2 + count);
}

std::string Template(int index, char separator) {
  std::string text = ListText(kTemplates, index);
  std::replace(text.begin(), text.end(), ',', separator);
  return text;
}

void AddCategory(std::vector<FunctionRow>* rows, int category, char separator) {
  if (category == kStatusCategory) {
    // Each selector between the parentheses of the status function.
    std::vector<int> function = MapIndexes(kStatusFunctionMap);
    std::string head = function.empty() ? std::string() : Template(function.front(), separator);
    // An empty map leaves the head empty, so this test also covers a missing function, and no rows
    // are added. The closing character has to be taken before the head is cut: "F(x)" with
    // selector "S" becomes "F( S )".
    size_t open = head.find('(');
    if (open == std::string::npos) return;
    std::string close = head.substr(head.size() - 1);
    head.resize(open + 1);
    for (int selector : MapIndexes(kFirstMap + category))
      rows->push_back({head + " " + ListText(kStatusSelectors, selector) + " " + close});
    return;
  }
  for (int index : MapIndexes(int16_t(kFirstMap + category))) rows->push_back({Template(index, separator)});
}

// The external function with the plug-in function's name in quotes as its
// first argument.
std::string ExternalRow(const std::string& name, char separator) {
  std::vector<int> function = MapIndexes(kExternalMap);
  std::string text = function.empty() ? std::string() : Template(function.front(), separator);
  // The search is for the document's separator because Template has already replaced the commas.
  // "F(a;b)" with the name "P" becomes "F("P";b)"; a template without a parenthesis or a separator
  // comes back unchanged.
  size_t open = text.find('('), comma = text.find(separator, open == std::string::npos ? 0 : open);
  if (open == std::string::npos || comma == std::string::npos) return text;
  return text.substr(0, open + 1) + "\"" + name + "\"" + text.substr(comma);
}

// Plug-ins without functions get no header. When none offers any, the plain templates of the
// external map stand in, under a header only if the caller asks for one, as the view by type does
// to match its other groups.
void AddExternal(std::vector<FunctionRow>* rows, char separator, const std::vector<PlugInFunctions>& plugIns,
                 bool headerWithoutPlugIns) {
  bool any = false;
  for (const PlugInFunctions& plugIn : plugIns) {
    if (plugIn.functions.empty()) continue;
    any = true;
    rows->push_back({plugIn.name, true});
    for (const std::string& function : plugIn.functions) rows->push_back({ExternalRow(function, separator)});
  }
  if (any) return;
  if (headerWithoutPlugIns) rows->push_back({ListText(kCategoryNames, kExternalHeader), true});
  for (int index : MapIndexes(kExternalMap)) rows->push_back({Template(index, separator)});
}

// Must stay the same test as the skip in AddExternal: view 15 is indented exactly when that
// function adds plug-in headers.
bool AnyPlugInFunctions(const std::vector<PlugInFunctions>& plugIns) {
  return std::any_of(plugIns.begin(), plugIns.end(), [](const PlugInFunctions& p) { return !p.functions.empty(); });
}

}  // namespace

// View 0 reads map 2001 as one flat list, and views 2 to 14 use their own number as the category.
// A view outside 0 to 15 gives no rows.
std::vector<FunctionRow> FunctionViewRows(int view, char separator, const std::vector<PlugInFunctions>& plugIns) {
  std::vector<FunctionRow> rows;
  if (view == 0) {
    AddCategory(&rows, 0, separator);
  } else if (view == 1) {
    for (int category = kFirstTypedCategory; category <= kLastTypedCategory; ++category) {
      // The header is added before the rows are known, so a category with an empty map still shows
      // its name.
      rows.push_back({ListText(kCategoryNames, category - 2), true});
      AddCategory(&rows, category, separator);
    }
    AddExternal(&rows, separator, plugIns, true);
  } else if (view >= 2 && view <= kLastTypedCategory) {
    AddCategory(&rows, view, separator);
  } else if (view == kFunctionViewCount - 1) {
    AddExternal(&rows, separator, plugIns, false);
  }
  return rows;
}

bool FunctionViewIndents(int view, const std::vector<PlugInFunctions>& plugIns) {
  return view == 1 || (view == kFunctionViewCount - 1 && AnyPlugInFunctions(plugIns));
}

// String lists count from 1, views from 0: view 0 takes string 1.
std::string FunctionViewName(int view) { return ListText(kViewNames, view + 1); }

}  // namespace tabulo::fields_dialog
