// Prints the element tree the small tagged-file reader makes of a file, one
// line per element, attribute and text, for comparison with another
// reader's tree: "<depth> tag NAME", "<depth> @NAME=VALUE" (attributes
// sorted by name), "<depth> text REPR" (escaped: \n, \t, \\, others as is);
// "refused" and the reason for a file it does not take.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tagged_xml.h"

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

void Dump(const tabulo::tagged::TaggedNode& node, int depth) {
  std::printf("%d tag %s\n", depth, node.tag.c_str());
  auto attributes = node.attributes;
  std::sort(attributes.begin(), attributes.end());
  for (const auto& attribute : attributes)
    std::printf("%d @%s=%s\n", depth, attribute.first.c_str(), Escaped(attribute.second).c_str());
  if (node.hasText) std::printf("%d text %s\n", depth, Escaped(node.text).c_str());
  for (const auto& child : node.children) Dump(*child, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tagged_tree_dump FILE\n");
    return 2;
  }
  std::string error;
  auto root = tabulo::tagged::ParseTaggedFile(argv[1], &error);
  if (!root) {
    std::printf("refused %s\n", error.c_str());
    return 0;
  }
  Dump(*root, 0);
  return 0;
}
