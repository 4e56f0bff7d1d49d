// tqdb build: a database made from a description file (fields and records).
#pragma once
#include <cstdint>
#include <string>

namespace tqdb {

int BuildDatabase(const std::string& path, const std::string& descriptionPath);

// Runs of a styled text set their face, size and colour (not the font).
constexpr uint16_t kRunsSetFaceSizeColour = 0x2 | 0x4 | 0x8;

// "START:FACE:SIZE:RRGGBB,..." (FACE the letters b, i and u, or "-") as a
// run table in host order; false when a run does not read.
bool StyleRunTable(const std::string& text, std::string* table);
// The table (host order) written back in that form; empty when damaged.
std::string StyleRunText(const std::string& table);

}  // namespace tqdb
