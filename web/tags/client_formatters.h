// Tags that stand on their own: "[qvp-log: message]" writes a line to the
// Info log while the page renders (never to the page); the client tags write
// facts of the request's client, HTML-encoded; the date tags write the local
// date, weekday or time in the system locale's forms. "qvp-clientpassword"
// writes nothing, and no log line ever holds the client's password: a page
// or log never echoes a secret the client sent.
#pragma once
#include "formatter.h"

namespace tabulo::web {

class LogFormatter : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;
  // The field of the value-list section the tag stands in, for "{valuelistitem}".
  void SetValueListField(const CharBuffer& field) { valueListField_ = field; }

 private:
  CharBuffer message_{255, 255};
  CharBuffer valueListField_{63, 0};
};

class ClientFormatter : public BodyFormatter {
 public:
  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  CharBuffer tag_{63, 0};
};

class DateTimeFormatter : public BodyFormatter {
 public:
  enum Kind { kDate = 0, kWeekday = 1, kTime = 2 };
  enum Style { kShort = 0, kLong = 1, kAbbreviated = 2 };

  void Parse(const CharBuffer& text, int& position, WebResultSet& result) override;
  void Render(const CharBuffer& text, CharBuffer& output, RenderContext& context,
              const RenderPosition& position) override;

 private:
  int kind_ = kDate;
  int style_ = kShort;
};

}  // namespace tabulo::web
