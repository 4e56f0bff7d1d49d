// The entries of the printed field definitions: for each field, in the
// order the Define Fields list shows them, its name, its type and its
// options, each option a line, in the texts of the resource library.
#pragma once
#include <string>
#include <vector>

#include "definitions_report.h"
#include "records/record_set.h"

namespace tabulo::browse {

std::vector<ReportEntry> FieldDefinitionEntries(core::DocRecord* document);
// The three column titles.
void FieldDefinitionTitles(std::string titles[3]);

}  // namespace tabulo::browse
