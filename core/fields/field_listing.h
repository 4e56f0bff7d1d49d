// A text listing of a document's fields in their stored order: one line per
// field with its order number, key, name, storage kind, data type,
// repetitions and class list, for tools and tests.
#pragma once
#include <string>

#include "fields/field_area.h"

namespace tabulo::core {

// Lines like "1 020101 Name kind=1 type=2 reps=1 class=2 flags=0000/0000";
// with options, each field's stored option records follow on indented lines
// as "  7 = <hex>" (sub-key and stored bytes).
std::string ListFields(FieldDocument* document, bool withOptions = false);

}  // namespace tabulo::core
