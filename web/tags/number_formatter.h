// The record number tags ("[qvp-rangestart]", "[qvp-currentrecid]" and the
// others of the page, record, repetition and portal row): one formatter
// whose kind is the tag's name. A tag with an argument matches no name and
// writes nothing.
#pragma once
#include "formatter.h"

namespace tabulo::web {

class NumberFormatter : public HTMLformatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer&, CharBuffer&, RenderContext&, const RenderPosition&) override {}
  int32_t Kind() const { return kind_; }

 private:
  int32_t kind_ = 0;
};

}  // namespace tabulo::web
