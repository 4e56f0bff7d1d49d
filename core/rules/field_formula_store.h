// A calculation field's formula compiled for that field and kept with it:
// Define Fields, tqdb and a new database a filter module defines all store
// a formula this one way, so its text reads back the same everywhere.
#pragma once
#include <cstdint>
#include <string>

#include "calc/calc_compiler.h"
#include "file_format.h"
#include "records/record_set.h"

namespace tabulo::core {

// Compiles `formula` for the field of `fieldKey` (length-prefixed; its
// dependencies registered, circles refused) against the document's fields
// and relationships. When it compiles, the text's stored form is kept as the
// field's formula text; the code is the caller's to store, as the field's
// change record or directly. Answers the engine's error when the text could
// not be stored (0 also when the formula did not compile: `outcome` says so).
[[nodiscard]] int16_t CompileAndKeepFieldFormula(DocRecord* document, const uint8_t* fieldKey,
                                                 const std::string& formula, const TFileFormatRec& format,
                                                 CalcCompileOutcome* outcome);

}  // namespace tabulo::core
