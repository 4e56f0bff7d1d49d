// The formatter tree of a format text: an HTML text (or a field's text) with
// bracketed tags is parsed once into formatters that keep positions into the
// text, never copies of it, and the tree is rendered twice per reply: the
// header pass writes HTTP header lines, the body pass the page. Containers
// own their children in text order. Parsing never fails: unknown and stray
// tags become literal text, a missing closing tag ends its body at the end.
//
// The format text must outlive the tree and stay unchanged; every render is
// handed the same text it was parsed from.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "char_buffer.h"
#include "page_services.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

// The indexes a loop passes down to its children. A loop never changes the
// position it receives; it makes a fresh one for its children.
struct RenderPosition {
  int32_t record = 0;
  int32_t repetition = 0;
  int32_t portalRow = 0;
  int32_t findItem = 0;
  int32_t sortItem = 0;
};

// What every render call reads besides the text and the output: the request,
// its result and the plug-in's services. `stopped` is set when the client
// left; every loop tests it after each child, so nothing renders after it.
// `headerText` is set while a header section or content type renders: the
// values and variables written then lose CR, LF and every control
// character, so that no value can add a header line.
struct RenderContext {
  WebRequestParms& request;
  WebResultSet& result;
  PageServices& services;
  bool stopped = false;
  bool headerText = false;
};

// Sets header-text mode for the life of the object.
struct HeaderTextScope {
  explicit HeaderTextScope(RenderContext& c) : context(c), was(c.headerText) { c.headerText = true; }
  ~HeaderTextScope() { context.headerText = was; }
  RenderContext& context;
  bool was;
};

class IncludeSources;

// What a formatter inherits from where it stands while it parses: how many
// sections enclose it, how many included texts it lies in, and where
// included texts come from (none: includes fail).
struct ParseScope {
  int sections = 0;
  int includes = 0;
  IncludeSources* sources = nullptr;
  ParseScope Deeper() const { return ParseScope{sections + 1, includes, sources}; }
};

class HTMLformatter {
 public:
  virtual ~HTMLformatter() = default;
  // Enters at the "[" of the formatter's tag (or at the start of a literal);
  // leaves the position just past everything consumed.
  virtual void Parse(const CharBuffer& text, int& position, WebResultSet& result) = 0;
  virtual void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                      const RenderPosition& position) = 0;
  virtual void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                            const RenderPosition& position) = 0;
  // True only for a piece of literal text, which ExtendLiteral may lengthen.
  virtual bool IsLiteral() const { return false; }
  // True for a section that writes only its children (and markup of its
  // own), so that its literal text keeps its line ends in header text.
  virtual bool IsSection() const { return false; }
  // Where the formatter stands; containers pass it on to what they create.
  virtual void SetScope(const ParseScope& scope) {}
};

// A tag that writes only into the page, never a header line.
class BodyFormatter : public HTMLformatter {
 public:
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}
};

// Renders one child. In header text every tag that is neither literal text
// nor a section writes into a buffer of its own whose bytes then go in as a
// value (without CR, LF or controls): whatever a tag writes, from the
// request, a field or the host, never adds a header line.
void RenderChild(HTMLformatter& child, const CharBuffer& text, CharBuffer& output, RenderContext& context,
                 const RenderPosition& position);

// Sections (records, headers, conditions and their branches) nest at most
// this deep: a deeper section tag is literal text, so no format text, a
// field's included, can exhaust the stack while it is parsed or rendered.
constexpr int kSectionNestingLimit = 64;

// A formatter with an owned, ordered list of children and the shared parse loop.
class MultiFormatter : public HTMLformatter {
 public:
  // Appends literal text and comments up to the next tag or the end. True
  // when the next tag is in the tag table: its formatter is the last child,
  // not yet parsed, and the position stands at its "[". False otherwise:
  // `name` holds the tag name that stopped the loop (position at its "["),
  // or is empty at the end of the text.
  bool ParseUntilTag(const CharBuffer& text, int& position, CharBuffer& name, WebResultSet& result,
                     bool keepComments);
  bool AddTagFormatter(const CharBuffer& name);
  // Turns the "[" at the position into literal text and steps over it.
  void ExtendLiteral(int& position);
  void RemoveLast();
  void DeleteChildren() { children_.clear(); }
  void Append(std::unique_ptr<HTMLformatter> child) { children_.push_back(std::move(child)); }
  void SetScope(const ParseScope& scope) override { scope_ = scope; }
  bool IsSection() const override { return true; }
  const ParseScope& Scope() const { return scope_; }
  int Nesting() const { return scope_.sections; }
  HTMLformatter* Last() { return children_.empty() ? nullptr : children_.back().get(); }
  size_t ChildCount() const { return children_.size(); }

 protected:
  // The container loop: children up to the closing tag `closing` (consumed)
  // or the end of the text; comments dropped, names ParseOwnTag does not
  // take literal text.
  void ParseBody(const CharBuffer& text, int& position, WebResultSet& result, const char* closing);
  // A tag known only inside this container (the position at its "["): true
  // when it was parsed and appended.
  virtual bool ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position, WebResultSet& result) {
    return false;
  }
  // Every child in order, stopping when the client has gone.
  void RenderChildren(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                      const RenderPosition& position);
  void RenderChildHeaders(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                          const RenderPosition& position);

  std::vector<std::unique_ptr<HTMLformatter>> children_;
  ParseScope scope_;
};

// Literal text: the inclusive range start..end of the format text.
class StandardFormatter : public HTMLformatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}
  bool IsLiteral() const override { return true; }
  void Extend() { ++end_; }
  // An empty piece at the position, for Extend to lengthen.
  void StartAt(int position) {
    start_ = position;
    end_ = position - 1;
  }

 private:
  int32_t start_ = 0;
  int32_t end_ = 0;
};

// An HTML comment from "<!--" to "-->", copied to the page when kept; the
// white space after it belongs to it and is never written.
class CommentFormatter : public HTMLformatter {
 public:
  explicit CommentFormatter(bool keep) : keep_(keep) {}
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}

 private:
  int32_t start_ = 0;
  int32_t end_ = 0;
  bool keep_;
};

}  // namespace tabulo::web
