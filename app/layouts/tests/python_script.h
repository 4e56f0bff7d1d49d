// Runs a small Python program and gives its output (empty when Python
// could not be run): the tables the layout tests compare against.
#pragma once
#include <cstdio>
#include <string>

namespace tabulo::layout {

inline std::string RunPythonScript(const char* program) {
  std::FILE* script = std::tmpfile();
  if (script == nullptr) return {};
  std::fputs(program, script);
  std::fflush(script);
  std::rewind(script);
  std::string command = "python3 - < /dev/fd/" + std::to_string(fileno(script));
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  if (pipe != nullptr) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
  }
  std::fclose(script);
  return out;
}

// Runs a script file of the tests with its arguments; its output and
// error output, empty when Python could not be run.
inline std::string RunPythonFile(const std::string& path, const std::string& arguments) {
  const std::string command = "python3 " + path + " " + arguments + " 2>&1";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    pclose(pipe);
  }
  return out;
}

}  // namespace tabulo::layout
