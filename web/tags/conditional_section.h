// Conditional sections: "[qvp-if: c] ... [qvp-elseif: c] ... [qvp-else] ...
// [/qvp-if]". At most one branch renders: the first whose condition holds,
// else the else branch. A condition compares a variable, token, cookie,
// privilege word or field with a literal or another field; comparisons in
// parentheses join with .and., .or. or .xor..
//
// The condition is split into its groups, connectives and operands from the
// template's own text first; only then are variables ("{currenttoken}",
// "{field:x}", "{cookie:x}") substituted into each operand. So a token,
// cookie or field value is always one operand's text: it can never add an
// operator, a parenthesis or a connective. Parentheses nest at most 32
// deep. Any error (-50 for a malformed condition, or the result's own)
// hides the whole section, its else branch and its header lines included.
#pragma once
#include <memory>
#include <vector>

#include "formatter.h"

namespace tabulo::web {

constexpr int kConditionNestingLimit = 32;

// Comparison operators in the order they are sought in a condition.
enum ComparisonOp : int { kOpEq = 0, kOpNeq, kOpLt, kOpGt, kOpLte, kOpGte, kOpCn, kOpNcn };

// Whether an address matches an item of a comma-separated list ("192.168.*"
// matches by its leading parts).
bool MatchClientIpList(const CharBuffer& address, const CharBuffer& list);

class IfElseFormatter : public HTMLformatter {
 public:
  class IfFormatter;
  IfElseFormatter();
  ~IfElseFormatter() override;

  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;
  void SetContextField(const CharBuffer& name) { contextField_ = name; }
  void SetScope(const ParseScope& scope) override { scope_ = scope; }
  bool IsSection() const override { return true; }

 private:
  // The branch to render, or null; false on an error.
  bool Choose(RenderContext& context, const RenderPosition& position, IfFormatter*& chosen);

  std::unique_ptr<IfFormatter> firstBranch_;
  std::vector<std::unique_ptr<IfFormatter>> elseIfBranches_;
  std::unique_ptr<IfFormatter> elseBranch_;
  CharBuffer contextField_{63, 0};
  ParseScope scope_;
};

}  // namespace tabulo::web
