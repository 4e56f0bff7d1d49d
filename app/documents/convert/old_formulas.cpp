// Old calculation formulas to this release's functions (old_formulas.h).
#include "old_formulas.h"

#include <cctype>
#include <vector>

namespace tabulo::documents::convert {
namespace {

// Rewrites function calls in formula text by finding each call outside quotes and editing it where
// it stands. ForEachCall collects the calls of one name and hands them to an edit; Closing finds
// the end of a call and its own separators; ConvertFormulaText runs the edits one after another on
// the same text, so a later pass sees what earlier ones wrote. CompiledOrFailed is a separate step
// for the caller, which supplies the compiler.
std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A call of `name` starting at `at`: the position of its "(" or npos.
size_t CallParenthesis(const std::string& upper, const std::string& name, size_t at) {
  if (upper.compare(at, name.size(), name) != 0) return std::string::npos;
  // Bytes from 'A' (65) up count as part of a longer name, so SUM is not found in "XSUM(". Digits,
  // spaces and operators lie below 65 and may come before a call.
  if (at > 0 && static_cast<unsigned char>(upper[at - 1]) >= 65) return std::string::npos;
  size_t p = at + name.size();
  while (p < upper.size() && upper[p] == ' ') ++p;
  return p < upper.size() && upper[p] == '(' ? p : std::string::npos;
}

// Whether `at` lies inside double-quoted text.
std::vector<bool> QuotedMap(const std::string& text) {
  std::vector<bool> quoted(text.size(), false);
  bool inside = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both quote marks count as quoted. A doubled quote switches twice and so stays inside the
    // text; an unclosed one marks everything to the end.
    if (text[i] == '"') inside = !inside;
    quoted[i] = inside || text[i] == '"';
  }
  return quoted;
}

// The closing parenthesis matching the one at `open`, or npos; the top-level
// separators between them go to `separators`.
size_t Closing(const std::string& text, size_t open, char separator, std::vector<size_t>* separators) {
  std::vector<bool> quoted = QuotedMap(text);
  int depth = 0;
  // Starting on the "(" itself brings the depth to 1, so only separators of this call are kept and
  // those of nested calls are skipped. Separators may already be listed when npos is returned, so
  // test the result first.
  for (size_t i = open; i < text.size(); ++i) {
    if (quoted[i]) continue;
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && --depth == 0) return i;
    else if (text[i] == separator && depth == 1 && separators) separators->push_back(i);
  }
  return std::string::npos;
}

// Calls every `edit` on each call of `name`, from the last to the first so
// that earlier positions stay valid; `edit` gets the text, the call's start and
// its "(" and answers whether it changed anything.
bool ForEachCall(std::string* text, const std::string& name,
                 const std::function<bool(std::string*, size_t start, size_t open)>& edit) {
  // An empty name would match in front of every "(".
  if (name.empty()) return false;
  std::string upperName = Upper(name);
  std::vector<std::pair<size_t, size_t>> calls;
  std::string upper = Upper(*text);
  std::vector<bool> quoted = QuotedMap(*text);
  for (size_t at = 0; at < upper.size(); ++at) {
    if (quoted[at]) continue;
    size_t open = CallParenthesis(upper, upperName, at);
    if (open != std::string::npos) calls.emplace_back(at, open);
  }
  bool changed = false;
  // The edit stands left of || so that it runs even after an earlier change. An inner call comes
  // after its outer one and is edited first: moving the last argument to the front turns "F(a;
  // F(b; c))" into "F(a; F(c; b))", then "F(F(c; b); a)".
  for (size_t i = calls.size(); i-- > 0;) changed = edit(text, calls[i].first, calls[i].second) || changed;
  return changed;
}

bool Rename(std::string* text, const std::string& from, const std::string& to) {
  return ForEachCall(text, from, [&](std::string* t, size_t start, size_t) {
    t->replace(start, from.size(), to);
    return true;
  });
}

std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  size_t b = text.find_last_not_of(' ');
  return text.substr(a, b - a + 1);
}

}  // namespace

ConvertedFormula ConvertFormulaText(const std::string& text, const FormulaFunctionNames& names, char separator,
                                    int dateOrder) {
  ConvertedFormula out;
  out.text = text;
  Rename(&out.text, names.renamedFrom, names.renamedTo);
  out.becomesUnstored = Rename(&out.text, names.unstoredFrom, names.unstoredTo);
  ForEachCall(&out.text, names.gainsArgument, [&](std::string* t, size_t, size_t open) {
    size_t close = Closing(*t, open, separator, nullptr);
    if (close == std::string::npos) return false;
    // With ";" as separator, "F(a)" becomes "F(a; 1)".
    t->insert(close, std::string(1, separator) + " 1");
    return true;
  });
  ForEachCall(&out.text, names.lastArgumentFirst, [&](std::string* t, size_t, size_t open) {
    std::vector<size_t> seps;
    size_t close = Closing(*t, open, separator, &seps);
    if (close == std::string::npos || seps.empty()) return false;
    std::string inner = t->substr(open + 1, close - open - 1);
    // Turns a position in the whole text into one within `inner`. In "F(a; b; c)" the last
    // separator is at 6 and "(" at 1, giving 4; the result is "F(c; a; b)".
    size_t lastSep = seps.back() - open - 1;
    std::string last = Trimmed(inner.substr(lastSep + 1));
    std::string rest = Trimmed(inner.substr(0, lastSep));
    t->replace(open + 1, close - open - 1, last + separator + " " + rest);
    return true;
  });
  // Rows are for settings 1 to 5 and hold zero-based argument numbers. Setting 2 turns "F(5; 17;
  // 1999)" into "F(17; 1999; 5)".
  static const int kOrders[5][3] = {{1, 0, 2}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {2, 1, 0}};
  if (dateOrder >= 1 && dateOrder <= 5) {
    ForEachCall(&out.text, names.dateArguments, [&](std::string* t, size_t, size_t open) {
      std::vector<size_t> seps;
      size_t close = Closing(*t, open, separator, &seps);
      if (close == std::string::npos || seps.size() < 2) return false;
      // Arguments after the third stay in place, since the replacement ends at the third
      // separator.
      size_t end3 = seps.size() >= 3 ? seps[2] : close;
      std::string args[3] = {Trimmed(t->substr(open + 1, seps[0] - open - 1)),
                             Trimmed(t->substr(seps[0] + 1, seps[1] - seps[0] - 1)),
                             Trimmed(t->substr(seps[1] + 1, end3 - seps[1] - 1))};
      const int* order = kOrders[dateOrder - 1];
      std::string joined = args[order[0]] + separator + " " + args[order[1]] + separator + " " + args[order[2]];
      t->replace(open + 1, end3 - open - 1, joined);
      return true;
    });
  }
  return out;
}

std::string CompiledOrFailed(const std::string& text,
                             const std::function<bool(const std::string& text, std::string* code)>& compile) {
  std::string code;
  // A missing compiler, a refusal and an empty code all lead to the failed code.
  if (compile && compile(text, &code) && !code.empty()) return code;
  return kFailedFormulaCode;
}

}  // namespace tabulo::documents::convert
