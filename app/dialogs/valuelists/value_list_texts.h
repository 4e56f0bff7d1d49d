// The texts that describe a value list in the Define Value Lists dialog:
// its kind, and its definition from the templates of string list 1950 (the
// markers "^0" to "^2"), cut to 255 characters; custom values are listed
// while they fit.
#pragma once
#include <cstdint>
#include <string>

#include "value_list_definition.h"

namespace tabulo::valuelists {

// Item `item` (counted from 1) of a string list of the resource library.
std::string ListText(int16_t list, int item);
// Replaces the first "^N" of the text.
std::string ReplaceMarker(std::string text, int marker, const std::string& value);

std::string ValueListKindText(core::DocRecord* document, const uint8_t* key);
std::string ValueListDefinitionText(core::DocRecord* document, const uint8_t* key);
// The display name of a field a definition names by its value key: through
// its relationship ("name::field"), or in the file the definition names (or
// the document itself); empty when it cannot be found.
std::string ValueListFieldName(core::DocRecord* document, const ValueListDefinition& definition, const uint8_t* key);
// The name of the file a definition's stored reference names; empty for none.
std::string ValueListFileName(core::DocRecord* document, const ValueListDefinition& definition);
// The message of an item iterator's failure (100 the file, 102 a field,
// 3153 the index, 3154 the list, 3159 an unrelated file); empty for others.
std::string ValueListErrorText(int16_t code);
// The custom values part on its own (the definition text of a custom list).
std::string CustomValuesText(const std::string& values);

}  // namespace tabulo::valuelists
