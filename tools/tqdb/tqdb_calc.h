// tqdb's calc command: compiles a formula against a file's fields and
// prints its byte code and the canonical text it decompiles to.
#pragma once
#include <string>

namespace tqdb {

// formulaField: the name of the field the formula belongs to (its own
// circular references are refused), or empty.
int CompileCalc(const std::string& path, const std::string& formula, const std::string& formulaField);

}  // namespace tqdb
