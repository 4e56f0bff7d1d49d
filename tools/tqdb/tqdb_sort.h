// tqdb's sort and summary commands.
#pragma once
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tqdb {

// The document's found set (all records when it has none), opened as the
// set its window shows.
tabulo::core::RecordSet* PrepareFoundSet(tabulo::core::DocRecord* document);
// Stores the sort order of the specifications (FIELD, FIELD:desc,
// FIELD:list=A,B) and sorts the found set by it; the sorter's code.
int16_t SortBy(tabulo::core::DocRecord* document, const std::vector<std::string>& specs, std::string* problem);
// Writes the sort order of such specifications to the document's sort
// order [10], or to a list key of another slot.
bool StoreSortOrder(tabulo::core::DocRecord* document, const std::vector<std::string>& specs, std::string* problem,
                    int16_t slot = 0, const uint8_t* listKey = nullptr);

// Stores a custom value list of comma-separated items (the values item
// holds them separated by returns) and gives its catalog key; named when `name` is given
// (a list of that name already stored is replaced in place).
bool StoreValueList(tabulo::core::DocRecord* document, const std::string& commaItems, uint8_t* key,
                    const std::string& name = "");

// Stores a value list `name` that uses the value list `list` of `file` (a
// file beside the one at `path`, named by a stored file reference).
int DefineOtherFileList(const std::string& path, const std::string& name, const std::string& file,
                        const std::string& list);

// The value lists in their stored order: position, name, id, the definition
// item and the values item in hex (tab-separated), then the stored view.
int ListValueLists(const std::string& path);
// The found set [7] and the sorted found set [8] as stored, read only.
int ListFoundAndSorted(const std::string& path);
// After a sort with the sorter's code: each record of the sorted found set
// (its id and the sort level the walk moved at), then "sorted N" and "code C".
void PrintSortedWalk(tabulo::core::DocRecord* document, int16_t code);
int SortRecordsOf(const std::string& path, const std::vector<std::string>& specs);
int AddSummaryField(const std::string& path, const std::vector<std::string>& arguments);
int Summarize(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace tqdb
