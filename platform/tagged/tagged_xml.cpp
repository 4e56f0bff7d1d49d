// The small tagged-file reader (tagged_xml.h): one pass over the text with
// a stack of open elements.
#include "tagged_xml.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tabulo::tagged {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Takes every byte from 0x80 up, so UTF-8 names pass without being decoded. The unsigned parameter
// matters: std::isalpha is undefined for negative values.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

// Callers pass 1 to 0x10FFFF, so four bytes are enough. For example 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string* out, uint32_t code) {
  if (code < 0x80) {
    *out += char(code);
  } else if (code < 0x800) {
    *out += char(0xC0 | code >> 6);
    *out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += char(0xE0 | code >> 12);
    *out += char(0x80 | (code >> 6 & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  } else {
    *out += char(0xF0 | code >> 18);
    *out += char(0x80 | (code >> 12 & 0x3F));
    *out += char(0x80 | (code >> 6 & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  }
}

// All methods share the cursor at_: each reads from it and leaves it after what it took. The text
// is held by reference and must outlive the reader.
class Reader {
 public:
  Reader(const std::string& text, std::string* error) : text_(text), error_(error) {}

  std::unique_ptr<TaggedNode> Document() {
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
    std::unique_ptr<TaggedNode> root;
    while (true) {
      SkipSpace();
      if (at_ >= text_.size()) break;
      if (Starts("<?")) {
        if (!SkipPast("?>")) return Fail("an unended processing instruction");
      } else if (Starts("<!--")) {
        if (!SkipPast("-->")) return Fail("an unended comment");
      } else if (Starts("<!DOCTYPE")) {
        if (root || !SkipDocumentType()) return Fail("a bad document type");
      } else if (Starts("<") && !root) {
        // Only the first element comes here; with a root already set, a second one falls through
        // to the refusal below.
        root = Element(1);
        if (!root) return nullptr;
      } else {
        return Fail("text outside the root element");
      }
    }
    if (!root) return Fail("no root element");
    return root;
  }

 private:
  // Keeps the first reason only, so callers further out can return null without overwriting it.
  // The byte given is where the cursor stood at the failure.
  std::unique_ptr<TaggedNode> Fail(const char* why) {
    if (error_ != nullptr && error_->empty()) *error_ = std::string(why) + " at byte " + std::to_string(at_);
    return nullptr;
  }
  // compare throws when at_ is past the end, but at the end it merely fails to match. So at_ may
  // only move over bytes already seen.
  bool Starts(const char* s) const { return text_.compare(at_, std::strlen(s), s) == 0; }
  void SkipSpace() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  }
  bool SkipPast(const char* end) {
    const size_t found = text_.find(end, at_);
    if (found == std::string::npos) return false;
    at_ = found + std::strlen(end);
    return true;
  }
  // The declarations inside [ ] are passed over, quoted texts whole.
  bool SkipDocumentType() {
    // In <!DOCTYPE a [<!ENTITY e "x">]> the first '>' stands at depth 1 and is passed over; the
    // last, at depth 0, ends the declaration. Brackets and '>' inside quotes do not count.
    int depth = 0;
    char quote = 0;
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        --depth;
      } else if (c == '>' && depth <= 0) {
        ++at_;
        return true;
      }
    }
    return false;
  }
  // On false neither the cursor nor the name has changed.
  bool Name(std::string* name) {
    const size_t start = at_;
    if (at_ >= text_.size() || !IsNameStart(uint8_t(text_[at_]))) return false;
    while (at_ < text_.size() && IsNameChar(uint8_t(text_[at_]))) ++at_;
    name->assign(text_, start, at_ - start);
    return true;
  }
  // A reference after '&': appended when predefined or a character, left
  // out for any other entity. False when malformed.
  bool Reference(std::string* out) {
    const size_t end = text_.find(';', at_);
    // The limit keeps a stray '&' from pairing with a semicolon far along the text.
    if (end == std::string::npos || end - at_ > 32) return false;
    const std::string name = text_.substr(at_, end - at_);
    at_ = end + 1;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string digits = name.substr(hex ? 2 : 1);
      // Checked before strtoul, which would itself accept leading spaces, a sign or a 0x prefix.
      if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return false;
      const unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
      // A number too large for strtoul comes back as ULONG_MAX, so this range check refuses it
      // too.
      if (code == 0 || code > 0x10FFFF) return false;
      AppendUtf8(out, uint32_t(code));
      return true;
    }
    static const struct {
      const char* name;
      char value;
    } kPredefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entity : kPredefined)
      if (name == entity.name) {
        *out += entity.value;
        return true;
      }
    std::string checked;
    size_t saved = at_;
    // Goes back to the name's first byte so that Name can check it, then returns past the ';'.
    // Name must take the whole of it: for "a b" it stops at "a" and the reference is malformed.
    at_ = end - name.size();
    const bool named = Name(&checked) && checked == name;
    at_ = saved;
    return named;  // another entity: its text is never read
  }

  // Entered with the cursor on '<', left just after the element's end. Children recurse with depth
  // + 1, so the depth check also bounds the stack used.
  std::unique_ptr<TaggedNode> Element(int depth) {
    if (depth > kTaggedMaxDepth) return Fail("elements nested too deep");
    auto node = std::make_unique<TaggedNode>();
    ++at_;  // '<'
    if (!Name(&node->tag)) return Fail("a bad element name");
    for (;;) {
      // If no space was skipped, at_ still equals this and a further attribute is refused, as in
      // <a b="1"c="2">.
      const size_t before = at_;
      SkipSpace();
      if (at_ >= text_.size()) return Fail("a tag cut short");
      if (Starts("/>")) {
        at_ += 2;
        return node;
      }
      if (text_[at_] == '>') {
        ++at_;
        break;
      }
      std::string name, value;
      if (at_ == before || !Name(&name)) return Fail("a bad attribute");
      SkipSpace();
      if (at_ >= text_.size() || text_[at_] != '=') return Fail("an attribute without a value");
      ++at_;
      SkipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return Fail("an unquoted attribute");
      const char quote = text_[at_++];
      while (at_ < text_.size() && text_[at_] != quote) {
        const char c = text_[at_++];
        if (c == '<') return Fail("'<' in an attribute");
        if (c == '&') {
          if (!Reference(&value)) return Fail("a bad reference");
        } else {
          // A tab or line break written directly becomes a space; one written as &#10; goes
          // through Reference and stays.
          value += IsSpace(c) ? ' ' : c;
        }
      }
      if (at_ >= text_.size()) return Fail("an attribute cut short");
      ++at_;
      for (const auto& attribute : node->attributes)
        if (attribute.first == name) return Fail("an attribute given twice");
      node->attributes.emplace_back(std::move(name), std::move(value));
    }
    // The content up to the matching end tag.
    for (;;) {
      if (at_ >= text_.size()) return Fail("an element cut short");
      // The longer openings are tested before the plain '<', which would otherwise take a comment
      // or an end tag for a child element.
      if (Starts("</")) {
        at_ += 2;
        std::string name;
        if (!Name(&name) || name != node->tag) return Fail("a mismatched end tag");
        SkipSpace();
        if (at_ >= text_.size() || text_[at_] != '>') return Fail("a bad end tag");
        ++at_;
        return node;
      }
      if (Starts("<!--")) {
        if (!SkipPast("-->")) return Fail("an unended comment");
      } else if (Starts("<![CDATA[")) {
        at_ += 9;
        const size_t end = text_.find("]]>", at_);
        if (end == std::string::npos) return Fail("an unended character-data section");
        // Copied as it stands: "&amp;" in here stays five characters.
        node->text.append(text_, at_, end - at_);
        node->hasText = true;
        at_ = end + 3;
      } else if (Starts("<?")) {
        if (!SkipPast("?>")) return Fail("an unended processing instruction");
      } else if (text_[at_] == '<') {
        std::unique_ptr<TaggedNode> child = Element(depth + 1);
        if (!child) return nullptr;
        // Only the order among children is kept: <a>x<b/>y</a> gives the text "xy" and one child,
        // not where the child stood.
        node->children.push_back(std::move(child));
      } else {
        // Text up to the next tag; a carriage return ends lines as a line feed does.
        while (at_ < text_.size() && text_[at_] != '<') {
          const char c = text_[at_++];
          if (c == '&') {
            if (!Reference(&node->text)) return Fail("a bad reference");
          } else if (c == '\r') {
            node->text += '\n';
            // "\r\n" gives one line feed, "\r\r" gives two.
            if (at_ < text_.size() && text_[at_] == '\n') ++at_;
          } else {
            node->text += c;
          }
        }
        // Set even when nothing was appended, as for an element holding only a reference that is
        // left out.
        node->hasText = true;
      }
    }
  }

  const std::string& text_;
  std::string* error_;
  size_t at_ = 0;
};

}  // namespace

std::unique_ptr<TaggedNode> ParseTaggedText(const std::string& text, std::string* error) {
  // Fail writes only into an empty string, so an old reason must go first.
  if (error != nullptr) error->clear();
  return Reader(text, error).Document();
}

std::unique_ptr<TaggedNode> ParseTaggedFile(const std::string& path, std::string* error) {
  // Binary mode keeps carriage returns and makes the byte offsets in reasons match the file.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error != nullptr) *error = "the file cannot be read";
    return nullptr;
  }
  std::ostringstream bytes;
  // An empty file leaves the string empty, and the parser then refuses it for having no root
  // element.
  bytes << file.rdbuf();
  return ParseTaggedText(bytes.str(), error);
}

}  // namespace tabulo::tagged
