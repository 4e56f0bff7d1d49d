// Button scripts: the step of a layout button that the page composer keeps
// while it walks the button's objects, and the event attributes that make
// each of them clickable. Only the go-to-layout step is converted: a click
// calls the page script library's kvr.gotolay with the target layout's
// name, which is escaped for a script string inside a double-quoted
// attribute, so no layout name can end the string or the attribute.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "layout_host.h"
#include "layout_records.h"

namespace tabulo::web::layout {

class ButtonScript {
 public:
  static ButtonScript FromRecord(const LayoutFieldRecord& record);
  bool HasStep() const { return step_ != 0; }
  uint16_t GetStep() const { return step_; }
  // Length-prefixed, at most 15 characters.
  const unsigned char* GetParameterText() const { return parameter_; }
  // The attributes, ending in a blank; empty for a step not converted or
  // when `file` (the request's database) is none.
  std::string GetEventAttributes(LayoutHost& host, HostDocument* file) const;

 private:
  unsigned char parameter_[16] = {0};
  uint32_t value_ = 0;
  uint16_t option_ = 0;
  uint16_t step_ = 0;
};

using ButtonScriptStack = std::deque<ButtonScript>;

constexpr uint16_t kStepGotoLayout = 6;

std::string MakeButtonAttributes(const ButtonScript& button, LayoutHost& host, HostDocument* file);
std::string MakeGotoLayoutAttributes(const ButtonScript& button, LayoutHost& host, HostDocument* file);

// A text (Macintosh characters) as the body of a single-quoted script
// string that stands in a double-quoted HTML attribute: quotes, backslash,
// markup characters, line breaks and other control characters as \xHH.
std::string ScriptStringInAttribute(const unsigned char* text, int length);

}  // namespace tabulo::web::layout
