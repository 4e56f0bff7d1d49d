// Outer joins written the old way, with the operators *= and =* in the
// WHERE clause: such a condition leaves the WHERE filter and becomes the
// ON condition of the join that brings in the last table it reads, which
// turns into a left outer join.
#pragma once
#include "qe_status.h"

class FlatFilter;
class FlatResultSetGlobalInfo;

// filter is the WHERE filter over the FROM list's joins, its condition
// compiled; query is the query its expressions belong to.
QeStatus flatMoveOldStyleOuterJoins(FlatFilter* filter, FlatResultSetGlobalInfo* query);
