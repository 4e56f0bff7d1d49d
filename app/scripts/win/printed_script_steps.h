// A script's steps as Print shows them (print what 4): the report's entries
// with the names the steps refer to, a file hosted elsewhere named with its
// host and another file's script found open or opened in the background.
// Browse mode's print run asks it through its feature calls.
#pragma once
#include <cstdint>
#include <vector>

#include "definitions_report.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::app {

std::vector<browse::ReportEntry> PrintedScriptSteps(core::DocRecord* document, const uint8_t* scriptId);

}  // namespace tabulo::app
