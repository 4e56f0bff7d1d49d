// The tagged-file parser of the Windows build: the small reader of
// platform/tagged, which reads nothing but the named file (no external
// entity, no document type loaded, other entities left out of their texts,
// a nesting limit). Texts arrive as UTF-8 and are given as Windows-1252.
#include <vector>

#include "tagged_document.h"
#include "tagged_text.h"
#include "tagged_xml.h"

namespace tabulo::assistant {
namespace {

using SharedTree = std::shared_ptr<tagged::TaggedNode>;

class SmallElement : public TaggedElement {
 public:
  SmallElement(SharedTree tree, const tagged::TaggedNode* node) : tree_(std::move(tree)), node_(node) {}

  int32_t GetTagName(std::string* tag) override {
    *tag = Utf8ToWindows1252(node_->tag);
    return kTaggedOk;
  }
  int32_t GetAttribute(const std::string& name, std::string* value) override {
    const std::string wanted = Windows1252ToUtf8(name);
    for (const auto& attribute : node_->attributes)
      if (attribute.first == wanted) {
        *value = Utf8ToWindows1252(attribute.second);
        return kTaggedOk;
      }
    return kTaggedAbsent;
  }
  int32_t GetText(std::string* text) override {
    text->clear();
    if (!node_->hasText) return kTaggedAbsent;
    *text = Utf8ToWindows1252(node_->text);
    return kTaggedOk;
  }
  int32_t GetChildCount(int32_t* count) override {
    *count = int32_t(node_->children.size());
    return kTaggedOk;
  }
  int32_t GetChild(int32_t position, std::shared_ptr<TaggedElement>* child) override {
    if (position < 0 || size_t(position) >= node_->children.size()) return kTaggedFailed;
    *child = std::make_shared<SmallElement>(tree_, node_->children[size_t(position)].get());
    return kTaggedOk;
  }

 private:
  SharedTree tree_;  // keeps the tree alive while an element is held
  const tagged::TaggedNode* node_;
};

class SmallDocument : public TaggedDocument {
 public:
  int32_t LoadFile(const std::string& path) override {
    std::string error;
    tree_ = SharedTree(tagged::ParseTaggedFile(path, &error));
    return tree_ ? kTaggedOk : kTaggedFailed;
  }
  int32_t GetRoot(std::shared_ptr<TaggedElement>* root) override {
    if (!tree_) return kTaggedFailed;
    *root = std::make_shared<SmallElement>(tree_, tree_.get());
    return kTaggedOk;
  }
  int32_t GetReadyState(int32_t* state) override {
    *state = tree_ ? kReadyStateComplete : 0;
    return kTaggedOk;
  }

 private:
  SharedTree tree_;
};

}  // namespace

std::unique_ptr<TaggedDocument> CreateTaggedParser() { return std::make_unique<SmallDocument>(); }

}  // namespace tabulo::assistant
