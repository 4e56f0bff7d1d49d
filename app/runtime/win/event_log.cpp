// The document windows' trace file.
#include "event_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace tabulo::app {
namespace {

std::string& LogPath() {
  static std::string path;
  return path;
}

}  // namespace

void SetEventLogPath(const std::string& path) { LogPath() = path; }

bool EventLogEnabled() { return !LogPath().empty(); }

void LogEvent(const char* format, ...) {
  if (!EventLogEnabled()) return;
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // Opened per line: the trace is complete whenever the program stops.
  if (FILE* file = std::fopen(LogPath().c_str(), "ab")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

}  // namespace tabulo::app
