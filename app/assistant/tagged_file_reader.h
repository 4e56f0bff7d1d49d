// One tagged data file read through a parser component: the component is
// made for the reader, loads the file, the root's tag is checked against the
// tag the derived reader names, and the root's children are given by
// position or by tag. After `ReleaseParser` the component is gone but the
// file is remembered, so the next reading operation makes a new component
// and loads the file again from disk.
//
// Every text read from an element (tag names, attribute values, texts) is
// cut to 255 characters, the most any field it goes into holds.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tagged_document.h"

namespace tabulo::assistant {

constexpr size_t kMaxTaggedText = 255;

// Element reads with absent or failed values as empty; every text cut.
std::string TagNameOf(TaggedElement* element);
// False when the element has no such attribute (or the read failed).
bool AttributeOf(TaggedElement* element, const std::string& name, std::string* value);
// False when the element has no text (or the read failed).
bool TextOf(TaggedElement* element, std::string* text);
// The number of child elements, -1 when they cannot be counted.
int32_t ChildCountOf(TaggedElement* element);
// The child at a position, or none when it cannot be had.
std::shared_ptr<TaggedElement> ChildOf(TaggedElement* element, int32_t position);

class TaggedFileReader {
 public:
  enum State : int32_t { kNoParser = 0, kParserReady = 1, kLoaded = 2 };

  explicit TaggedFileReader(TaggedParserFactory factory = CreateTaggedParser);
  virtual ~TaggedFileReader();
  TaggedFileReader(const TaggedFileReader&) = delete;
  TaggedFileReader& operator=(const TaggedFileReader&) = delete;

  // -1 no parser or the file did not load; 1 loaded and of this kind; 2
  // loaded, but its root is missing or bears another tag.
  [[nodiscard]] int32_t Load(const std::string& path);
  // True when a file is loaded completely, loading the remembered one again when needed.
  [[nodiscard]] bool EnsureLoaded();
  // With true: whether a file is loaded. With false: forgets the loaded tree.
  virtual bool IsComplete(bool query);
  // Drops the component; the file stays remembered. Always true.
  bool ReleaseParser();

  virtual int32_t CountElements(const std::string& tag);
  virtual int32_t SelectElement(int32_t position);
  virtual int32_t CheckRootTag();
  virtual void GetRootTagName(std::string* tag) const;

  int32_t GetRootChildCount();
  std::shared_ptr<TaggedElement> GetSelectedElement() const { return selected_; }
  // The first child with the tag, or none.
  static std::shared_ptr<TaggedElement> FindChildElement(TaggedElement* element, const std::string& tag);
  // For every root child, the text of its first child with the tag, appended; 1, or -1.
  int32_t CollectChildTexts(const std::string& tag, std::vector<std::string>* texts);
  static std::string GetElementText(TaggedElement* element);

  State state() const { return state_; }
  int32_t cachedChildCount() const { return childCount_; }

 protected:
  void CreateParser();
  int32_t CheckLoaded();
  // The root children a derived reader numbers its items by.
  using ElementFilter = std::function<bool(TaggedElement*)>;
  // How many root children pass the filter; -1 unread.
  int32_t CountMatchingElements(const ElementFilter& matches);
  // Selects the root child at a position among those that pass the filter.
  int32_t SelectMatchingElement(int32_t matchPosition, const ElementFilter& matches);
  TaggedElement* Root() const { return root_.get(); }

 private:
  TaggedParserFactory factory_;
  int32_t childCount_ = -1;
  State state_ = kNoParser;
  std::unique_ptr<TaggedDocument> document_;
  std::shared_ptr<TaggedElement> root_;
  std::optional<std::string> rememberedFile_;
  std::shared_ptr<TaggedElement> selected_;
};

}  // namespace tabulo::assistant
