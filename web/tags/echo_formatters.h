// The find and sort echo: "[qvp-currentfind] ... [/qvp-currentfind]" renders
// its body once per find criterion of the request (none for -new and -edit,
// whose field values share the list), with "qvp-findfielditem",
// "qvp-findopitem" and "qvp-findvalueitem" inside; "[qvp-currentsort] ...
// [/qvp-currentsort]" once per sort field, with "qvp-sortfielditem" and
// "qvp-sortorderitem". The item tags exist only inside their section. The
// client's names and values come out as text unless url or raw is asked.
#pragma once
#include "formatter.h"

namespace tabulo::web {

// The language lists of the operators' and the sort orders' display words.
constexpr int kFindOperatorList = 23006;
constexpr int kSortOrderList = 23007;

class EchoSection : public MultiFormatter {
 public:
  enum class Kind { kFind, kSort };
  explicit EchoSection(Kind kind) : kind_(kind) {}
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}

 protected:
  bool ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position, WebResultSet& result) override;

 private:
  Kind kind_;
};

// One item of a find criterion or sort field.
class EchoItem : public BodyFormatter {
 public:
  enum class Item { kFindField, kFindValue, kFindOperator, kSortField, kSortOrder };
  enum class Mode { kHtml, kUrl, kRaw, kShort, kWords, kDisplay };
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  Item item_ = Item::kFindField;
  Mode mode_ = Mode::kHtml;
};

}  // namespace tabulo::web
