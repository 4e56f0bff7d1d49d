// Reading the registrar's scripts.
#include "registry_script.h"

#include <cwctype>

namespace tabulo::atl {
namespace {

// A recursive-descent reader with a single position, fAt. Token cuts the text into words and fills
// in variables, and Roots, Keys and Value build the tree from them. Token returns false both at
// the end and on a failure; fError tells the two apart. The script and the variables are held by
// reference and must outlive the reader.
class ScriptReader {
 public:
  ScriptReader(const std::wstring& script, const std::map<std::wstring, std::wstring>& variables)
      : fText(script), fVariables(variables) {}

  bool Roots(std::vector<ScriptRoot>* roots) {
    for (;;) {
      std::wstring word;
      bool quoted = false;
      if (!Token(&word, &quoted)) return fError.empty();  // the end
      ScriptRoot root;
      root.root = word;
      if (!Expect(L"{") || !Keys(&root.keys, nullptr)) return false;
      // A root is added only once its closing brace was read, so after a failure `roots` holds
      // just the complete ones before it.
      roots->push_back(std::move(root));
    }
  }
  const std::wstring& Error() const { return fError; }

 private:
  bool Fail(const std::wstring& what) {
    // The first message wins: callers up the chain also call Fail with vaguer texts. The position
    // is where reading stopped, after the offending token: "HKCR { Key = d '1a' }" gives "bad
    // number at 19".
    if (fError.empty()) fError = what + L" at " + std::to_wstring(fAt);
    return false;
  }
  void SkipBlanks() {
    while (fAt < fText.size() && std::iswspace(fText[fAt])) ++fAt;
  }
  // The next word, quoted text or one of "{", "}", "=". False at the end.
  bool Token(std::wstring* token, bool* quoted) {
    SkipBlanks();
    *quoted = false;
    token->clear();
    if (fAt >= fText.size()) return false;
    wchar_t c = fText[fAt];
    if (c == L'{' || c == L'}' || c == L'=') {
      *token = c;
      ++fAt;
      return true;
    }
    if (c == L'\'') {
      *quoted = true;
      for (++fAt; fAt < fText.size(); ++fAt) {
        if (fText[fAt] == L'\'') {
          // For 'it''s' the first inner quote sees another behind it, adds one quote and steps
          // over both; the last quote has no partner and ends the text.
          if (fAt + 1 < fText.size() && fText[fAt + 1] == L'\'') {  // '' is one quote
            token->push_back(L'\'');
            ++fAt;
            continue;
          }
          ++fAt;
          return Replace(token);
        }
        token->push_back(fText[fAt]);
      }
      Fail(L"unterminated text");
      return false;
    }
    // Marks and quotes end a word as blanks do, so a='b' reads as three tokens.
    while (fAt < fText.size() && !std::iswspace(fText[fAt]) && fText[fAt] != L'{' && fText[fAt] != L'}' &&
           fText[fAt] != L'=' && fText[fAt] != L'\'')
      token->push_back(fText[fAt++]);
    return Replace(token);
  }
  // Works on a token already cut out, so blanks, quotes or braces in a variable's value cannot
  // split it. Inserted values are not scanned again. With NAME set to "app", "100%% of %NAME%"
  // becomes "100% of app": the empty name between two signs gives one sign.
  bool Replace(std::wstring* token) {
    std::wstring out;
    for (size_t i = 0; i < token->size(); ++i) {
      if ((*token)[i] != L'%') {
        out.push_back((*token)[i]);
        continue;
      }
      size_t end = token->find(L'%', i + 1);
      if (end == std::wstring::npos) return Fail(L"unterminated variable");
      std::wstring name = token->substr(i + 1, end - i - 1);
      if (name.empty()) {
        out.push_back(L'%');
      } else {
        auto found = fVariables.find(name);
        if (found == fVariables.end()) return Fail(L"unknown variable " + name);
        out += found->second;
      }
      i = end;
    }
    *token = out;
    return true;
  }
  bool Expect(const wchar_t* what) {
    std::wstring token;
    bool quoted;
    // A quoted '{' is text, not a brace, and does not match.
    if (!Token(&token, &quoted) || quoted || token != what) return Fail(std::wstring(L"expected ") + what);
    return true;
  }
  // "= s 'text'" or "= d 'number'", after the "=".
  bool Value(ScriptValue* value) {
    std::wstring kind, text;
    bool quoted;
    if (!Token(&kind, &quoted) || quoted || (kind != L"s" && kind != L"d")) return Fail(L"expected s or d");
    if (!Token(&text, &quoted)) return Fail(L"expected a value");
    // Digits only, so a sign or a hex prefix is refused; the number stays text in the result.
    if (kind == L"d") {
      if (text.empty()) return Fail(L"empty number");
      for (wchar_t c : text)
        if (!std::iswdigit(c)) return Fail(L"bad number");
    }
    value->kind = kind[0];
    value->text = text;
    return true;
  }
  // The items within braces up to the closing one: sub-keys, and the named
  // values of `owner` (none at a root).
  bool Keys(std::vector<ScriptKey>* keys, ScriptKey* owner) {
    for (;;) {
      std::wstring token;
      bool quoted;
      if (!Token(&token, &quoted)) return Fail(L"expected }");
      if (!quoted && token == L"}") return true;
      ScriptKey key;
      // Only the bare word starts a named value; a quoted 'val' is a key name.
      if (!quoted && token == L"val") {
        ScriptValue value;
        if (!Token(&value.name, &quoted)) return Fail(L"expected a value name");
        if (!Expect(L"=") || !Value(&value)) return false;
        // Checked after the value was read, so a malformed value is reported first.
        if (owner == nullptr) return Fail(L"a value outside a key");
        owner->values.push_back(std::move(value));
        continue;
      }
      // Marks may be combined in any order: "ForceRemove Delete Old" sets two flags and leaves
      // "Old" as the name.
      while (!quoted && (token == L"NoRemove" || token == L"ForceRemove" || token == L"Delete")) {
        key.noRemove |= token == L"NoRemove";
        key.forceRemove |= token == L"ForceRemove";
        key.deleteOnly |= token == L"Delete";
        if (!Token(&token, &quoted)) return Fail(L"expected a key name");
      }
      if (!quoted && (token == L"{" || token == L"}" || token == L"=")) return Fail(L"expected a key name");
      key.name = token;
      // Whether "=" or "{" follows is known only by reading one more token; `mark` is the place to
      // return to when that token belongs to the next item.
      size_t mark = fAt;
      std::wstring next;
      if (Token(&next, &quoted) && !quoted && next == L"=") {
        ScriptValue value;
        if (!Value(&value)) return false;
        key.values.push_back(std::move(value));
        // The value now belongs to this key, so a later return must not go back before it.
        mark = fAt;
        if (!Token(&next, &quoted)) return Fail(L"expected }");
      }
      if (!quoted && next == L"{") {
        // `key` is still a local here, so the owner pointer given to the nested call stays valid
        // while it adds values. A default value read above comes first in the list.
        if (!Keys(&key.subKeys, &key)) return false;
      } else {
        // In "{ A = s 'x' }" the token after the value is "}"; going back lets the loop's top read
        // it and close the level. A token that failed to read fails there again.
        fAt = mark;  // not this key's: read it again as the next item
      }
      keys->push_back(std::move(key));
    }
  }

  const std::wstring& fText;
  const std::map<std::wstring, std::wstring>& fVariables;
  size_t fAt = 0;
  std::wstring fError;
};

}  // namespace

bool ParseRegistryScript(const std::wstring& script, const std::map<std::wstring, std::wstring>& variables,
                         std::vector<ScriptRoot>* roots, std::wstring* error) {
  ScriptReader reader(script, variables);
  roots->clear();
  bool ok = reader.Roots(roots);
  // Empty after a success, so an old message does not linger.
  if (error != nullptr) *error = reader.Error();
  return ok;
}

}  // namespace tabulo::atl
