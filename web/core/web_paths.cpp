// Building Web folder paths and the check of servable names (see web_paths.h).
// The dropping of ".." runs to a fixed point: a single pass over "....//"
// would leave "../", which is exactly what it exists to prevent.
#include "web_paths.h"

#include <cctype>

namespace tabulo::web {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string DropClimbingDotsOnce(const std::string& text) {
  std::string out;
  const size_t length = text.size();
  for (size_t i = 0; i < length;) {
    if (text.compare(i, 2, "..") == 0) {
      if (i + 2 < length && IsSeparator(text[i + 2])) {
        i += 3;
        continue;
      }
      // A trailing ".." component would name the folder above.
      if (i + 2 == length && (i == 0 || IsSeparator(text[i - 1]))) break;
    }
    out += text[i++];
  }
  return out;
}

bool BeginsWithSeparator(const std::string& text) { return !text.empty() && IsSeparator(text[0]); }

std::string UpperCase(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Windows opens a device for these names in any folder and with any extension.
bool IsDeviceName(const std::string& component) {
  std::string stem = UpperCase(component.substr(0, component.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
    return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool IsServableComponent(const std::string& component) {
  if (component.empty()) return true;  // doubled separators name nothing new
  const char last = component.back();
  return last != '.' && last != ' ' && !IsDeviceName(component);
}

}  // namespace

std::string DropClimbingDots(const std::string& text) {
  std::string current = text;
  for (;;) {
    std::string next = DropClimbingDotsOnce(current);
    if (next == current) return current;
    current = next;
  }
}

std::string MakeWebPathText(const std::string& program_folder, const std::string& web_folder_name,
                            const std::string& name, WebPathPlace place, const std::string& base) {
  std::string out = program_folder;
  std::string rest = name;
  if (place == WebPathPlace::kBelowWebFolder) {
    out += web_folder_name;
    if (!base.empty() && !BeginsWithSeparator(name)) {
      // Each leading "../" of the name goes up one folder of the base.
      std::string folders = base;
      while (rest.compare(0, 3, "../") == 0 && !folders.empty()) {
        const size_t slash = folders.rfind('/');
        if (slash == std::string::npos) break;
        folders.erase(slash);
        rest.erase(0, 3);
      }
      out += DropClimbingDots(folders);
    }
    if (!BeginsWithSeparator(rest)) out += '\\';
    for (char& c : out)
      if (c == '/') c = '\\';
  }
  out += DropClimbingDots(rest);
  if (out.size() > kMaxWebPathLength) return std::string();
  return out;
}

bool IsServableWebName(const std::string& name) {
  if (name.empty()) return false;
  std::string component;
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == ':') return false;
    if (IsSeparator(c)) {
      if (!IsServableComponent(component)) return false;
      component.clear();
    } else {
      component += c;
    }
  }
  return IsServableComponent(component);
}

}  // namespace tabulo::web
