// Stored file references (catalog kind 3) made from the 134-byte records of
// the release before last (`ConvertOldFileRef`): a record naming a file
// directly gives 'NAME' (extension changed), 'MARI' (the stored name, when
// the change made a difference) and 'WSPC' (its folder); a record marked
// "EXFS" names an old typed-item list under [3][31][5], whose 'SPEC', 'PATH'
// and 'RPTH' items are read from their numbered keys (9, 7 and 14). A zone,
// when given, is added as 'ZONE' ("*" for this copy's own zone). Each new
// reference holds one use.
#pragma once
#include <cstdint>
#include <string>

#include "old_file_refs.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::documents::convert {

// Stores the items as a new kind-3 object with one use; its key (Pascal
// form), or empty when there are no items or it cannot be stored.
std::string StoreNewFileRef(core::DocRecord* document, const RefItems& items);

// The items of an old typed-item list kept below `slot` (the converted
// file's root) under the list key; empty when the list is missing.
RefItems ReadOldRefList(int16_t slot, const std::string& listKey);

// The key of a new reference made from the record; empty for an empty or
// malformed name, an unreadable old list, or a failure to store.
std::string ConvertOldFileRef(core::DocRecord* document, int16_t slot, const Version2FileRef& ref,
                              const std::string* zone, const std::string& ownZone);

}  // namespace tabulo::documents::convert
