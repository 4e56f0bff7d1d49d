// Relationships of a file of the last release whose related records are
// sorted in the order of a field's values: that release kept the order as
// a flag of the sort entry alone. Each such entry gets a value list of its
// own that lists the field's values (in the file the relationship reaches),
// named after the relationship, and the entry names it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::documents::convert {

constexpr size_t kSortValueListNameLimit = 60;

// The name of the value list made for a relationship's sort entry: the
// relationship's name, cut (ending in an ellipsis) to leave room for the
// suffix, then the suffix; when `taken` answers that the name exists, it
// is cut by three more characters when longer than 56 and made unique with
// a blank and 2, 3 ... Empty when no free name is found.
std::string SortValueListName(const std::string& relationship, const std::string& suffix,
                              const std::function<bool(const std::string&)>& taken);

// Every sorted relationship of the document; the number of sort entries
// that now name a value list of their own.
int ConvertRelationshipValueListSorts(core::DocRecord* document, const std::string& suffix);

}  // namespace tabulo::documents::convert
