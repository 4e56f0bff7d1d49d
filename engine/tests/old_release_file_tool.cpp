// A test-only maker of files of the release before last (512-byte blocks),
// for tests that drive the program: it reads a listing of entries in the
// form `tqdb walk` prints them, one a line,
//   03/05/81/            a sub-tree (its path ends in "/")
//   03/05/81/02 0100...  a value (hex; nothing after the blank: a bare key)
// key segments in hex separated by "/", and writes the whole old file.
// usage: old_release_file OUT < LISTING
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "earlier_release_files.h"

namespace {

using tabulo::engine::testing::EarlierReleaseContent;

bool FromHex(const std::string& hex, std::string* out) {
  if (hex.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.c_str() + i, "%2x", &value) != 1) return false;
    out->push_back(char(value));
  }
  return true;
}

bool PathOfText(const std::string& text, std::vector<std::string>* path) {
  std::stringstream segments(text);
  std::string segment, bytes;
  while (std::getline(segments, segment, '/')) {
    if (segment.empty() || !FromHex(segment, &bytes)) return false;
    path->push_back(bytes);
  }
  return !path->empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: old_release_file OUT < LISTING\n");
    return 2;
  }
  EarlierReleaseContent content;
  std::string line;
  int number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t blank = line.find(' ');
    std::string pathText = line.substr(0, blank), valueText = blank == std::string::npos ? "" : line.substr(blank + 1);
    bool subTree = !pathText.empty() && pathText.back() == '/';
    if (subTree) pathText.pop_back();
    std::vector<std::string> path;
    std::string value;
    if (!PathOfText(pathText, &path) || !FromHex(valueText, &value)) {
      std::fprintf(stderr, "line %d: cannot read [%s]\n", number, line.c_str());
      return 1;
    }
    if (subTree)
      content.MakeNode(path);
    else
      content.Put(path, value);
  }
  std::string bytes = content.SmallBlockFileBytes();
  if (bytes.empty()) {
    std::fprintf(stderr, "the entries do not lay out in old blocks\n");
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << bytes;
  return out.good() ? 0 : 1;
}
