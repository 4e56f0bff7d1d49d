// Tags that write what the request asked for: "qvp-currentlop",
// "qvp-currentdatabase", "qvp-currentlayout", "qvp-currentformat",
// "qvp-currentaction" and "qvp-currenterrorfield" (LogicalOpFormatter), and
// "qvp-currenttoken" (TokenFormatter); from the open database's web setup
// the layouts of its three views ("qvp-adjuncformlayout",
// "qvp-adjunctablelayout", "qvp-adjuncsearchlayout"), its theme's style
// sheet link ("qvp-currentstyle") and theme number ("qvp-currentstyleid"),
// nothing when the database is not open. A word after the name chooses the
// encoding: HTML unless "url" or "raw" is asked; "display" writes the
// action's name from the configured language's list of actions. Every value
// the client sent comes out as text unless the page asks for raw.
#pragma once
#include "formatter.h"

namespace tabulo::web {

// The language list of the actions' display names.
constexpr int kActionNameList = 23008;

enum class StateEncoding { kHtml, kUrl, kRaw, kDisplay };

// Appends a non-empty value URL-encoded, as Windows text (raw) or
// HTML-encoded (any other encoding).
void AppendStateEncoded(CharBuffer& output, const CharBuffer& value, StateEncoding encoding);

class LogicalOpFormatter : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  CharBuffer tag_{63, 0};
  StateEncoding encoding_ = StateEncoding::kHtml;
};

class TokenFormatter : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  CharBuffer tagText_{255, 0};
  StateEncoding encoding_ = StateEncoding::kHtml;
};

}  // namespace tabulo::web
