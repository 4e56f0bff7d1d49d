// A program the windowed tests register for a file extension's open and
// print and for http addresses: it writes one line per start into the file
// TABULO_LOGGER_LOG names, its arguments separated by "|", and ends.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableA("TABULO_LOGGER_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  std::string line;
  for (int n = 1; n < argc; ++n) line += (n > 1 ? "|" : "") + std::string(argv[n]);
  FILE* log = std::fopen(path, "ab");
  if (log == nullptr) return 1;
  std::fprintf(log, "%s\n", line.c_str());
  std::fclose(log);
  return 0;
}
