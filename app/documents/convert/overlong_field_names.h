// The check a file of the release before last passes before it is
// converted: every field must have a name of at most 60 characters, since
// the conversion enters the names into the name index as they stand.
#pragma once
#include <cstdint>

namespace tabulo::documents::convert {

constexpr int16_t kOverlongFieldNamesError = 2001;
constexpr int kLongestConvertedFieldName = 60;

// True at the first field entry under [3][5] of the slot's file whose name
// (its key [1]) is missing or longer than 60 characters.
bool HasOverlongFieldNames(int16_t slot);

}  // namespace tabulo::documents::convert
