// The shared parse loop of containers, literal text and comments.
#include "formatter.h"

#include "tag_table.h"
#include "tag_text.h"
#include "variables.h"

namespace tabulo::web {
namespace {

// Turns format text into a flat run of children and writes them back out. ParseUntilTag lays down
// literals and comments and stops at a "["; ParseBody then lets the new child parse itself, ends
// at the closing tag, or hands the name to ParseOwnTag and finally to ExtendLiteral. One shared
// position moves through all of this, and what a step leaves unconsumed the next one reads.
// Literals and comments hold only offsets, so rendering needs the same text again.
constexpr int kTagLookupCapacity = 255;
constexpr int kContainerNameCapacity = 63;

// The one-character test comes first, so the search runs only at a "<" and not at every character
// of a literal.
bool CommentStartsAt(const CharBuffer& text, int position) {
  return text.CharAt(position) == '<' && text.FindNoCase("<!--", position, 4) == position;
}

}  // namespace

bool MultiFormatter::ParseUntilTag(const CharBuffer& text, int& position, CharBuffer& name, WebResultSet& result,
                                   bool keepComments) {
  name.SetLength(0);
  for (;;) {
    // A literal goes in even when empty (text starting with "[" gives range 0..-1, which renders
    // nothing). So when a tag is refused below, the last child is a literal ending just before its
    // "[", ready for ExtendLiteral.
    auto literal = std::make_unique<StandardFormatter>();
    literal->Parse(text, position, result);
    children_.push_back(std::move(literal));
    if (position >= text.Length()) return false;
    if (!CommentStartsAt(text, position)) break;
    auto comment = std::make_unique<CommentFormatter>(keepComments);
    comment->Parse(text, position, result);
    children_.push_back(std::move(comment));
  }
  CharBuffer tagText(kTagLookupCapacity, 0);
  // The name is read through a copy: the child's Parse must still find the position at its "[".
  int scan = position;
  ReadTagText(text, scan, tagText);
  TagNameOf(tagText, name);
  return AddTagFormatter(name);
}

bool MultiFormatter::AddTagFormatter(const CharBuffer& name) {
  std::unique_ptr<HTMLformatter> made = TagTable::Instance().Create(name);
  // At the nesting limit even a known tag is refused, so callers see the same false as for an
  // unknown name.
  if (!made || scope_.sections >= kSectionNestingLimit) return false;
  made->SetScope(scope_.Deeper());
  children_.push_back(std::move(made));
  return true;
}

void MultiFormatter::ExtendLiteral(int& position) {
  if (children_.empty() || !children_.back()->IsLiteral()) {
    auto literal = std::make_unique<StandardFormatter>();
    // At position 10 the new piece is 10..9, and Extend makes it 10..10, just the "[".
    literal->StartAt(position);
    children_.push_back(std::move(literal));
  }
  static_cast<StandardFormatter*>(children_.back().get())->Extend();
  ++position;
}

void MultiFormatter::RemoveLast() {
  if (!children_.empty()) children_.pop_back();
}

void MultiFormatter::ParseBody(const CharBuffer& text, int& position, WebResultSet& result, const char* closing) {
  CharBuffer name(kContainerNameCapacity, 0);
  for (;;) {
    if (ParseUntilTag(text, position, name, result, false)) {
      Last()->Parse(text, position, result);
      continue;
    }
    if (position >= text.Length()) return;
    if (name == closing) {
      CharBuffer tagText(kContainerNameCapacity, 0);
      ReadTagText(text, position, tagText);
      return;
    }
    // Tags refused for depth arrive here too, so an override that creates sections has to test the
    // limit itself. Stepping over one "[" guarantees progress when nothing takes the tag.
    if (!ParseOwnTag(name, text, position, result)) ExtendLiteral(position);
  }
}

void MultiFormatter::RenderChildren(const CharBuffer& text, CharBuffer& output, RenderContext& context,
                                    const RenderPosition& position) {
  for (const auto& child : children_) {
    if (context.stopped) return;
    RenderChild(*child, text, output, context, position);
  }
}

void RenderChild(HTMLformatter& child, const CharBuffer& text, CharBuffer& output, RenderContext& context,
                 const RenderPosition& position) {
  // Sections write straight to the output; their children are filtered one by one when
  // RenderChildren brings them back here.
  if (!context.headerText || child.IsLiteral() || child.IsSection()) return child.Render(text, output, context, position);
  CharBuffer written(0, 256);
  child.Render(text, written, context, position);
  AppendPageValue(context, output, written);
}

void MultiFormatter::RenderChildHeaders(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                                        const RenderPosition& position) {
  for (const auto& child : children_) {
    if (context.stopped) return;
    child->RenderHeader(text, header, context, position);
  }
}

void StandardFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  start_ = position;
  while (position < text.Length() && text.CharAt(position) != '[' && !CommentStartsAt(text, position)) ++position;
  end_ = position - 1;
}

void StandardFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext&, const RenderPosition&) {
  // Both ends are inclusive: equal ends mean one character, and an end below the start means an
  // empty piece.
  if (start_ == end_)
    output += text.CharAt(start_);
  else if (start_ < end_)
    output.AppendRange(text, start_, end_);
}

void CommentFormatter::Parse(const CharBuffer& text, int& position, WebResultSet&) {
  start_ = position;
  const int close = text.FindNoCase("-->", start_, 0);
  // The end is the ">" of "-->": for "<!--a-->" at 0 the match is at 5 and the end is 7. An
  // unclosed comment takes the rest of the text.
  end_ = close >= 0 ? close + 2 : text.Length() - 1;
  position = end_ + 1;
  while (position < text.Length()) {
    const char c = text.CharAt(position);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    ++position;
  }
}

void CommentFormatter::Render(const CharBuffer& text, CharBuffer& output, RenderContext&, const RenderPosition&) {
  if (keep_ && start_ <= end_) output.AppendRange(text, start_, end_);
}

}  // namespace tabulo::web
