// The test build's answers to the library's dialogs: each dialog reads a
// script file a test names in the environment, and every entry called appends
// a line to the call log file, closed at once so a reader sees every call so
// far. Without its script a dialog is cancelled.
//   TABULO_OLE_INSERT  lines "class NAME", "data TEXT", "flags N", "file PATH"
//   TABULO_OLE_ICON    a first line "icon", "content" or "cancel"
//   TABULO_OLE_LINKS   lines "update all|N", "manual N", "automatic N", "cancel"
//   TABULO_OLE_CALL_LOG the call log
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "qvole_choices.h"
#include "qvole_objects.h"

namespace qvole {
namespace {

std::string ScriptPath(const char* variable) {
  const char* path = std::getenv(variable);
  return path != nullptr ? path : "";
}

// The script's lines without their carriage returns; none when it is unnamed or unreadable.
std::vector<std::string> ScriptLines(const char* variable) {
  std::vector<std::string> lines;
  const std::string path = ScriptPath(variable);
  if (path.empty()) return lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool ChooseObjectToInsert(HWND, InsertChoice* choice) {
  if (ScriptPath("TABULO_OLE_INSERT").empty()) return false;
  std::ifstream exists(ScriptPath("TABULO_OLE_INSERT"));
  if (!exists) return false;
  for (const std::string& line : ScriptLines("TABULO_OLE_INSERT")) {
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "class") choice->className = value;
    if (key == "data") choice->data = value;
    if (key == "file") choice->file = value;
    if (key == "flags") choice->flags = uint32_t(std::strtoul(value.c_str(), nullptr, 0));
  }
  return true;
}

uint32_t ChooseAspect(HWND, uint32_t) {
  const std::vector<std::string> lines = ScriptLines("TABULO_OLE_ICON");
  if (lines.empty()) return 0;
  if (lines[0] == "icon") return kAspectIcon;
  if (lines[0] == "content") return kAspectContent;
  return 0;
}

std::vector<LinkStep> ChooseLinkSteps(HWND, const std::vector<std::string>&) {
  std::vector<LinkStep> steps;
  for (const std::string& line : ScriptLines("TABULO_OLE_LINKS")) {
    const size_t blank = line.find(' ');
    LinkStep step{line.substr(0, blank), 0};
    const std::string which = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (which != "all" && !which.empty()) step.link = size_t(std::strtoul(which.c_str(), nullptr, 10));
    if ((step.action == "manual" || step.action == "automatic") && step.link == 0) continue;
    if (step.action == "update" || step.action == "manual" || step.action == "automatic" || step.action == "cancel")
      steps.push_back(step);
  }
  return steps;
}

void WriteCallLog(const char* line) {
  const std::string path = ScriptPath("TABULO_OLE_CALL_LOG");
  if (path.empty()) return;
  if (FILE* file = std::fopen(path.c_str(), "ab")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

}  // namespace qvole
