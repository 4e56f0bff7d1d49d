// Names for a new database made from a foreign file: the file's proposed
// name from the source's, and field names cleaned until the name rules take
// them, the ones nothing fixes numbered on one counter for the whole run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export_formats.h"

namespace tabulo::exchange {

class ImportReader;

// The generic field name's text: item 31 of list 1600, followed by a number.
constexpr int32_t kGenericFieldNameItem = 31;
// Field names are cut here.
constexpr size_t kFieldNameLimit = 60;

// The source's file name up to its first "." (when the name does not start
// with one) with `extension` added; every character Windows refuses in a
// file name (controls, < > : " / \ | ? *) is dropped.
std::string ProposedDatabaseName(const std::string& sourceFileName, const std::string& extension);

// Whether the file's name rules take a name (among the fields made so far).
using FieldNameAccepted = std::function<bool(const std::string& name)>;

// The name cut to 60 characters with the operator characters (in the stored
// characters) made "_" and every "::" reduced to ":"; when the rules still
// refuse it, "_" before it, then its spaces made "_"; at last `genericName`
// followed by the next value of `counter`. An empty name when even the
// generic names are refused (after 32,767 of them).
std::string CleanFieldName(const std::string& name, int16_t* counter, const FieldNameAccepted& accepted,
                           const std::string& genericName);

// The field names a source of `type` carries for a new file: a merge file's
// header, a DIF file's LABEL items, the names a filter module's source
// gives; none for the other built-in types (the generic names follow).
std::vector<std::string> SourceFieldNamesForNewFile(FileTypeCode type, ImportReader& reader);

// A module's calculation formula with its field references resolved: each
// byte 1 followed by a length-prefixed decimal number n becomes the name of
// the n-th of `fieldNames` (the new file's fields in key order), or "???"
// when there is no such field. A reference cut short by the text's end, or
// whose number is not decimal, names no field either.
std::string ResolveFormulaFieldNumbers(const std::string& formula, const std::vector<std::string>& fieldNames);

}  // namespace tabulo::exchange
