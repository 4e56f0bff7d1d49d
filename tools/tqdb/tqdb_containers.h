// tqdb's commands over container values: the typed items of the catalog
// object a container field's value names, listed, written out and stored.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tqdb {

// "TAG SIZE" for each item of the value of FIELD in record RECORD (its
// position), in item order; with outDir each item's data is written to
// outDir/TAG (a blank in the tag written as '_').
int ListContainerItems(const std::string& path, const std::string& record, const std::string& field,
                       const std::string& outDir);
// Stores the items "TAG=PATH" (a '_' in the tag stands for a blank) as the
// value of FIELD in record RECORD ("new" for a new record), committed.
int SetContainerItems(const std::string& path, const std::string& record, const std::string& field,
                      const std::vector<std::string>& items);
// Stores the items "TAG=PATH" as a catalog object of their own, the value of
// a layout's picture object: its key (length-prefixed, at most 5 bytes) in id.
int StorePictureObjectItems(const std::string& path, const std::vector<std::string>& items, uint8_t* id);

}  // namespace tqdb
