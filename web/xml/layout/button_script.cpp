// The button's step as copied from its group-start record, and the event
// attributes of the go-to-layout step.
#include "button_script.h"

#include <cstdio>
#include <cstring>

#include "char_buffer.h"

namespace tabulo::web::layout {

ButtonScript ButtonScript::FromRecord(const LayoutFieldRecord& record) {
  ButtonScript b;
  std::memcpy(b.parameter_, record.data() + kPictureKeyAt, sizeof b.parameter_);
  // The first byte is the length, and 15 characters are all that fit behind it in the 16-byte
  // array.
  if (b.parameter_[0] > 15) b.parameter_[0] = 15;
  std::memcpy(&b.value_, record.data() + kStepValueAt, 4);
  b.option_ = uint16_t(RecordWord(record, kRelationshipKeyAt));
  b.step_ = uint16_t(RecordWord(record, kStepCodeAt));
  return b;
}

std::string ButtonScript::GetEventAttributes(LayoutHost& host, HostDocument* file) const {
  return MakeButtonAttributes(*this, host, file);
}

// Steps other than go-to-layout yield no attributes, so their objects do not become clickable.
std::string MakeButtonAttributes(const ButtonScript& button, LayoutHost& host, HostDocument* file) {
  if (button.GetStep() == kStepGotoLayout) return MakeGotoLayoutAttributes(button, host, file);
  return std::string();
}

// Converts to Windows characters before escaping, so the bytes tested are those written: "A&B"
// becomes "A\x26B". Escaping as \xHH serves the script string and the attribute around it at once.
std::string ScriptStringInAttribute(const unsigned char* text, int length) {
  CharBuffer windows(length, reinterpret_cast<const char*>(text), 0);
  windows.MacToAnsi();
  std::string out;
  for (int i = 0; i < windows.Length(); ++i) {
    const uint8_t c = windows.ByteAt(i);
    if (c < 32 || c == 127 || c == '\'' || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(c));
      out += escape;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string MakeGotoLayoutAttributes(const ButtonScript& button, LayoutHost& host, HostDocument* file) {
  if (!file) return std::string();
  // Length-prefixed: name[0] is the length and the text starts at name + 1. Zeroing it first makes
  // the name empty if the host writes nothing.
  unsigned char name[256] = {0};
  host.GetLayoutName(file, button.GetParameterText(), name);
  return "onClick=\"kvr.gotolay('" + ScriptStringInAttribute(name + 1, name[0]) +
         "')\"onMouseOver=\"anim.on(this)\" onMouseOut=\"anim.off(this)\" ";
}

}  // namespace tabulo::web::layout
