// The type of a union's column: each SELECT of a UNION adds its column's
// type to the column's type so far; the result can hold the values of
// every SELECT, or the types cannot be merged at all.
#pragma once
#include "flat_result_set.h"

// Merges the branch's column into the union's column; false when the two
// types cannot meet (the caller reports 3980).
bool flatMergeUnionType(FlatColumnDesc* unionColumn, const FlatColumnDesc& branch);

// Settles a type the compiler left undetermined for a result column: the
// "any" type of a NULL becomes VARCHAR of length 1, an untyped text
// constant VARCHAR.
void flatResolveColumnType(FlatColumnDesc* column);
