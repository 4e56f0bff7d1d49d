// "[qvp-include: name]" and "[qvp-includefield: field]": another format text
// (a file of the Web folder, or a field's text in the record of -recid)
// parsed into the page while the enclosing text parses, so that the fields
// it names are fetched too, and rendered in its place with loop indexes of
// its own. A text that cannot be read, and an include nested deeper than
// kIncludeDepthLimit (a text that includes itself, directly or through
// others) or past kIncludeLoadLimit, render the load-error text instead. A content type in an
// included text is dropped: only the page's own text sets the reply's type.
#pragma once
#include <string>

#include "formatter.h"

namespace tabulo::web {

// Includes nest at most this deep, and one format text and what it includes
// load at most this many texts: a text that includes two others at every
// level would otherwise grow its tree twice over with each level.
constexpr int kIncludeDepthLimit = 16;
constexpr int kIncludeLoadLimit = 256;
// The load error of an include past the depth limit or without sources.
constexpr int16_t kIncludeRefused = -1;

// Where included texts come from; the dispatcher gives one over its format
// files, with the same rules for names and field texts as -format and -fmtfield.
class IncludeSources {
 public:
  virtual ~IncludeSources() = default;
  // 0, or the load error; `name` is relative to the request's folder.
  [[nodiscard]] virtual int16_t LoadIncludeFile(const CharBuffer& name, CharBuffer& text) = 0;
  // 0, or the load error (missing, empty, container or hidden field).
  [[nodiscard]] virtual int16_t LoadIncludeField(const CharBuffer& field, CharBuffer& text) = 0;
  // The folder of the request's path, as the load-error text names it.
  virtual std::string RequestFolder() = 0;

  // Counts one load against the limit; false when none is left.
  bool TakeLoad() { return loads_ < kIncludeLoadLimit && ++loads_ > 0; }
  // Whoever parses a format text starts its count afresh.
  void ResetLoads() { loads_ = 0; }

 private:
  int loads_ = 0;
};

class IncludeFormatter : public MultiFormatter {
 public:
  enum class Kind { kFile, kField };
  explicit IncludeFormatter(Kind kind) : kind_(kind) {}

  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  void RenderHeader(const CharBuffer& text, CharBuffer& header, RenderContext& context,
                    const RenderPosition& position) override;
  // A field's text is a value, which may have come from a web edit: in
  // header text it is one value, line ends and all; a file's text is the
  // site's own.
  bool IsSection() const override { return kind_ == Kind::kFile; }

 private:
  [[nodiscard]] int16_t Load();
  void ParseIncluded(WebResultSet& result);

  Kind kind_;
  CharBuffer included_{0, 1024};
  CharBuffer argument_{255, 0};
  int16_t loadError_ = 0;
  std::string folder_;
};

}  // namespace tabulo::web
