#include "driver_trace.h"

#include <cstdio>
#include <cstdlib>

void driverTrace(const std::string& line) {
#ifndef TABULO_DRIVER_TEST_SOURCES
  // The shipped driver keeps no trace and reads no test variable.
  static_cast<void>(line);
#else
  const char* path = std::getenv("TABULO_ODBC_TRACE");
  if (path == nullptr || *path == '\0') return;
  // Opened for each line, so that a reader sees every line at once.
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
#endif
}
