// A small reader of tagged data files (XML) for builds without a parser of
// their own: the whole text in, a tree of elements out, each with its tag,
// attributes in document order, the text of its own text and character-data
// children joined, and its child elements. Definition files are outside
// input, so nothing outside the text is ever read: a document type's
// internal subset is passed over, no external entity is loaded, a reference
// to any entity but the five predefined ones is left out of its text, and
// nesting deeper than kTaggedMaxDepth refuses the file. Names and texts
// stay in the file's UTF-8.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tabulo::tagged {

constexpr int kTaggedMaxDepth = 256;

struct TaggedNode {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  bool hasText = false;  // a text or character-data child, even an empty one
  std::vector<std::unique_ptr<TaggedNode>> children;
};

// The root element of a well-formed text; null (the reason in `error`) for
// a text cut short, mismatched tags, a bad name or reference, a second root.
std::unique_ptr<TaggedNode> ParseTaggedText(const std::string& text, std::string* error);
// The same over a file's bytes; null when it cannot be read.
std::unique_ptr<TaggedNode> ParseTaggedFile(const std::string& path, std::string* error);

}  // namespace tabulo::tagged
