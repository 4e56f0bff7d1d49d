// The element tree of a tagged data file (the label and theme definition
// files that ship beside the program), as the definition readers walk it: a
// document that loads one file and gives its root, and elements with a tag
// name, named attributes, a text and child elements in document order.
//
// Results are status codes in the manner of a COM component: negative is a
// failure; reading an attribute or a text answers 1 when the element has
// none and 0 with the value. Texts are the program's 8-bit (Windows-1252)
// strings.
//
// The parser behind it is a replaceable component: `CreateTaggedParser`
// gives the build's own (natively libxml2, in the Windows build the small
// reader of platform/tagged). Readers take a `TaggedParserFactory` so that
// tests can stand in for the component, or find none (`NoTaggedParser`).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tabulo::assistant {

constexpr int32_t kTaggedOk = 0, kTaggedAbsent = 1, kTaggedFailed = -1;
constexpr int32_t kReadyStateComplete = 4;

class TaggedElement {
 public:
  virtual ~TaggedElement() = default;
  [[nodiscard]] virtual int32_t GetTagName(std::string* tag) = 0;
  [[nodiscard]] virtual int32_t GetAttribute(const std::string& name, std::string* value) = 0;
  [[nodiscard]] virtual int32_t GetText(std::string* text) = 0;
  [[nodiscard]] virtual int32_t GetChildCount(int32_t* count) = 0;
  // The child element at a 0-based position among the element children.
  [[nodiscard]] virtual int32_t GetChild(int32_t position, std::shared_ptr<TaggedElement>* child) = 0;
};

class TaggedDocument {
 public:
  virtual ~TaggedDocument() = default;
  // Loads the whole file before returning.
  [[nodiscard]] virtual int32_t LoadFile(const std::string& path) = 0;
  [[nodiscard]] virtual int32_t GetRoot(std::shared_ptr<TaggedElement>* root) = 0;
  [[nodiscard]] virtual int32_t GetReadyState(int32_t* state) = 0;
};

// Makes a parser component, or none when none is registered.
using TaggedParserFactory = std::unique_ptr<TaggedDocument> (*)();

// The build's own parser; none in a build without one.
std::unique_ptr<TaggedDocument> CreateTaggedParser();
// A factory that never gives a parser: the unregistered component.
std::unique_ptr<TaggedDocument> NoTaggedParser();

}  // namespace tabulo::assistant
