// Lists of the open database's web setup: "[qvp-valuenames] ...
// [/qvp-valuenames]" renders its body once per value list name of the
// request's database, "[qvp-adjuncsortfields] ... [/qvp-adjuncsortfields]"
// once per web sort field of its view setup (a later repetition as
// "name-2"); "qvp-valuenameitem" and "qvp-adjuncsortitem" write the name
// (HTML-encoded unless "url" or "raw" is asked). A database that is not
// open renders nothing.
#pragma once
#include <vector>

#include "formatter.h"
#include "request_state_formatters.h"

namespace tabulo::web {

class SetupNameItem : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void SetValue(const CharBuffer& value) { value_ = value; }

 private:
  StateEncoding encoding_ = StateEncoding::kHtml;
  CharBuffer value_{0, 64};
};

class SetupNameSection : public MultiFormatter {
 public:
  enum class Kind { kValueLists, kSortFields };
  explicit SetupNameSection(Kind kind) : kind_(kind) {}
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}

 protected:
  bool ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position, WebResultSet& result) override;

 private:
  Kind kind_;
  std::vector<SetupNameItem*> items_;  // children of this section
};

}  // namespace tabulo::web
