// Profile files are small: each call reads the whole file into lines, and a
// write puts the changed lines back through a temporary file that replaces
// the original, so a failed write never leaves half a file.
#include "qe_profile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "qe_text.h"

namespace {

std::string trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

std::vector<std::string> readLines(const char* file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The section a line opens, or false.
bool sectionHeader(const std::string& line, std::string* name) {
  std::string text = trim(line);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  *name = trim(text.substr(1, text.size() - 2));
  return true;
}

// The key of a key=value line, or false for comments and other lines.
bool keyLine(const std::string& line, std::string* key, std::string* value) {
  std::string text = trim(line);
  if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[') return false;
  size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  *key = trim(text.substr(0, equals));
  if (value != nullptr) *value = trim(text.substr(equals + 1));
  return !key->empty();
}

// Lines [begin, end) of a section's body; begin is npos when it is missing.
void findSection(const std::vector<std::string>& lines, const char* section, size_t* header, size_t* end) {
  *header = std::string::npos;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (!sectionHeader(lines[i], &name)) continue;
    if (*header != std::string::npos) {
      *end = i;
      return;
    }
    if (strEqualCi(name.c_str(), section)) *header = i;
  }
  *end = lines.size();
}

size_t copyOut(const std::string& text, char* buffer, size_t size) {
  if (size == 0) return 0;
  return strCopy(buffer, text.c_str(), size);
}

}  // namespace

size_t ntGetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                          size_t size, const char* file) {
  std::vector<std::string> lines = readLines(file);
  size_t header, end;
  findSection(lines, section, &header, &end);
  if (key == nullptr) {
    if (size < 2) {
      if (size == 1) buffer[0] = '\0';
      return 0;
    }
    size_t used = 0;
    if (header != std::string::npos) {
      for (size_t i = header + 1; i < end; ++i) {
        std::string name;
        if (!keyLine(lines[i], &name, nullptr)) continue;
        if (used + name.size() + 2 > size) break;
        std::memcpy(buffer + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
      }
    }
    buffer[used] = '\0';
    return used;
  }
  if (header != std::string::npos) {
    for (size_t i = header + 1; i < end; ++i) {
      std::string name, value;
      if (keyLine(lines[i], &name, &value) && strEqualCi(name.c_str(), key)) return copyOut(value, buffer, size);
    }
  }
  return copyOut(defaultValue == nullptr ? "" : defaultValue, buffer, size);
}

bool ntWriteProfileString(const char* section, const char* key, const char* value, const char* file) {
  std::vector<std::string> lines = readLines(file);
  size_t header, end;
  findSection(lines, section, &header, &end);
  if (key == nullptr) {
    if (header != std::string::npos) lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(end));
  } else {
    bool done = false;
    if (header != std::string::npos) {
      for (size_t i = header + 1; i < end && !done; ++i) {
        std::string name, old;
        if (!keyLine(lines[i], &name, &old) || !strEqualCi(name.c_str(), key)) continue;
        if (value == nullptr) lines.erase(lines.begin() + static_cast<long>(i));
        else lines[i] = std::string(key) + "=" + value;
        done = true;
      }
    }
    if (!done && value != nullptr) {
      if (header == std::string::npos) {
        lines.push_back(std::string("[") + section + "]");
        lines.push_back(std::string(key) + "=" + value);
      } else {
        // After the section's last key, before any blank lines that close it.
        size_t at = end;
        while (at > header + 1 && trim(lines[at - 1]).empty()) --at;
        lines.insert(lines.begin() + static_cast<long>(at), std::string(key) + "=" + value);
      }
    }
  }
  std::string temporary = std::string(file) + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    if (!out.good()) return false;
  }
#ifdef _WIN32
  std::remove(file);  // rename does not replace an existing file there
#endif
  return std::rename(temporary.c_str(), file) == 0;
}
