// "[qvp-inlineaction: arguments] body [/qvp-inlineaction]": a second
// database action run while the page renders, its body rendered against
// that action's own request and result (records, fields, currenterror),
// the page going on with its own afterwards. The arguments are pairs of the
// request language, "name=value" separated by commas; a value may be quoted
// with double or single quotes to hold commas. Variables in braces are
// replaced in each name and value after the split, so a substituted value
// never adds, ends or quotes an argument.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document_formatters.h"
#include "formatter.h"

namespace tabulo::web {

// The name and value pairs of an argument text, as written.
std::vector<std::pair<std::string, std::string>> SplitInlineArguments(const CharBuffer& text);

class InlineFormatter : public MultiFormatter {
 public:
  InlineFormatter();
  ~InlineFormatter() override;
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;
  // The field whose value list encloses the section, for its arguments' variables.
  void SetContextField(const CharBuffer& field) { contextField_ = field; }

 protected:
  bool ParseOwnTag(const CharBuffer& name, const CharBuffer& text, int& position, WebResultSet& result) override;

 private:
  void ParseArguments(RenderContext& outer, const RenderPosition& position);
  // Reads and parses the nested request's mail format (-mailformat) against
  // the nested result, noting the fields its "field:" recipients name;
  // false when there is none to read.
  bool LoadMailFormat(PageServices& services);
  // Renders the mail format over the nested outcome and hands the mail on.
  void SendMail(RenderContext& inner, bool formatRead);

  std::string argumentText_;
  std::unique_ptr<WebRequestParms> nestedRequest_;
  std::unique_ptr<WebResultSet> nestedResult_;
  // The field names the body refers to, kept across the result's resets.
  std::set<CharBuffer> bodyFieldNames_;
  CharBuffer contextField_{63, 0};
  TetherFormatter mailRoot_;
  CharBuffer mailText_{0, 1024};
};

}  // namespace tabulo::web
