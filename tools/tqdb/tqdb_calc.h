// tqdb's calc command: compiles a formula against a file's fields and
// prints its byte code (dumped, and in hexadecimal when asked), the canonical text it decompiles to and, for a
// named record, its result.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tqdb {

// formulaField: the name of the field the formula belongs to (its own
// circular references are refused; the result takes its data type), or
// empty (a text result). record: a 1-based position in the all-records list
// to evaluate the formula for, or 0 for none; with sort specifications (as
// tqdb sort takes them) the found set is sorted by them first (the order
// stored with the file) and the position is in the sorted found set, so
// summaries by a break field have their groups.
int CompileCalc(const std::string& path, const std::string& formula, const std::string& formulaField,
                int32_t record, bool withBytes = false, const std::vector<std::string>& sorts = {});

// A calculation field's stored formula: its byte code in hexadecimal and
// its stored text shown with the current names ("\r" for a line break).
int ShowFieldFormula(const std::string& path, const std::string& field);

// A new unstored calculation field of data type `type` (1 to 4) computing
// `formula`, whose byte code and text are stored as the field definition
// dialog stores them; a formula that does not compile makes no field.
int AddCalcField(const std::string& path, const std::string& name, int type, const std::string& formula);

// The standard field `name` made a stored calculation of `formula`, as Define
// Fields changes it: its value computed for every record.
int MakeStoredCalc(const std::string& path, const std::string& name, const std::string& formula);

}  // namespace tqdb
