// The tagged-file parser of the native build, over libxml2. Definition files
// are outside input, so a file is read on its own terms only: no network
// (XML_PARSE_NONET), no external DTD or entity loaded and no entity
// substituted (neither XML_PARSE_DTDLOAD nor XML_PARSE_NOENT), no XInclude;
// an entity reference in a text is left out of the text. libxml2's own depth
// limit bounds nesting. Texts arrive as UTF-8 and are given as Windows-1252,
// characters outside it as "?".
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <vector>

#include "tagged_document.h"
#include "tagged_text.h"

namespace tabulo::assistant {
namespace {

std::string FromUtf8(const xmlChar* text) {
  return text == nullptr ? std::string() : Utf8ToWindows1252(reinterpret_cast<const char*>(text));
}

struct FreeDocument {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using SharedDocument = std::shared_ptr<xmlDoc>;

class XmlElement : public TaggedElement {
 public:
  XmlElement(SharedDocument doc, xmlNode* node) : doc_(std::move(doc)), node_(node) {
    for (xmlNode* child = node_->children; child != nullptr; child = child->next)
      if (child->type == XML_ELEMENT_NODE) children_.push_back(child);
  }

  int32_t GetTagName(std::string* tag) override {
    *tag = FromUtf8(node_->name);
    return kTaggedOk;
  }

  int32_t GetAttribute(const std::string& name, std::string* value) override {
    const std::string utf8 = Windows1252ToUtf8(name);
    xmlAttr* attribute = xmlHasProp(node_, reinterpret_cast<const xmlChar*>(utf8.c_str()));
    if (attribute == nullptr || attribute->type != XML_ATTRIBUTE_NODE) return kTaggedAbsent;
    value->clear();
    for (xmlNode* part = attribute->children; part != nullptr; part = part->next)
      if (part->type == XML_TEXT_NODE) *value += FromUtf8(part->content);
    return kTaggedOk;
  }

  // The element's own text: its text and character-data children joined.
  int32_t GetText(std::string* text) override {
    bool found = false;
    text->clear();
    for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
      if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) continue;
      found = true;
      *text += FromUtf8(child->content);
    }
    return found ? kTaggedOk : kTaggedAbsent;
  }

  int32_t GetChildCount(int32_t* count) override {
    *count = int32_t(children_.size());
    return kTaggedOk;
  }

  int32_t GetChild(int32_t position, std::shared_ptr<TaggedElement>* child) override {
    if (position < 0 || size_t(position) >= children_.size()) return kTaggedFailed;
    *child = std::make_shared<XmlElement>(doc_, children_[size_t(position)]);
    return kTaggedOk;
  }

 private:
  SharedDocument doc_;  // keeps the tree alive while an element is held
  xmlNode* node_;
  std::vector<xmlNode*> children_;
};

class XmlDocument : public TaggedDocument {
 public:
  int32_t LoadFile(const std::string& path) override {
    doc_.reset();
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return kTaggedFailed;
    doc_ = SharedDocument(doc, FreeDocument());
    return kTaggedOk;
  }

  int32_t GetRoot(std::shared_ptr<TaggedElement>* root) override {
    xmlNode* node = doc_ ? xmlDocGetRootElement(doc_.get()) : nullptr;
    if (node == nullptr) return kTaggedFailed;
    *root = std::make_shared<XmlElement>(doc_, node);
    return kTaggedOk;
  }

  int32_t GetReadyState(int32_t* state) override {
    *state = doc_ ? kReadyStateComplete : 0;
    return kTaggedOk;
  }

 private:
  SharedDocument doc_;
};

}  // namespace

std::unique_ptr<TaggedDocument> CreateTaggedParser() { return std::make_unique<XmlDocument>(); }

}  // namespace tabulo::assistant
