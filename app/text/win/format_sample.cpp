/*
 * Draws a line of text in a given character format through the current port, putting the port's
 * font, size and face back afterwards and leaving its colour black. Around that, it registers the
 * class of the controls that hold such samples, and turns a palette model's notice into a plain
 * callback.
 */
#include "format_sample.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "field_text.h"
#include "xpalette_model.h"
#include "xqd.h"
#include "xqdwnd.h"

namespace tabulo::app {

void DrawSampleLine(shell::DocRecord* doc, const shell::TextFormat& format, const std::string& text, uint32_t colour,
                    const XNRect& bounds, int16_t insetAcross, int16_t insetDown, bool aligned) {
  const int16_t font = XQD::GetTextFont(), size = XQD::GetTextSize(), face = XQD::GetTextFace();
  XQD::EraseRect(&bounds);
  XNRect inside = bounds;
  inside.top += insetDown;
  inside.bottom -= insetDown;
  inside.left += insetAcross;
  inside.right -= insetAcross;
  fieldtext::FieldTextHost* host = fieldtext::Host();
  XQD::TextFont(host != nullptr ? host->SystemFont(doc, format.font) : font);
  XQD::TextSize(format.size);
  XQD::TextFace(static_cast<uint16_t>(format.style));
  // Red is the lowest byte. Times 257 spreads 8 bits over 16: 0xFF becomes 0xFFFF and 0x80 becomes
  // 0x8080.
  const XNRGBColor rgb{uint16_t((colour & 0xFF) * 257), uint16_t((colour >> 8 & 0xFF) * 257),
                       uint16_t((colour >> 16 & 0xFF) * 257)};
  XQD::RGBForeColor(&rgb);
  XNFontInfo info{};
  XQD::GetFontInfo(&info);
  const int lineHeight = info.ascent + info.descent + info.leading;
  const int room = inside.bottom - inside.top;
  // A room of 40 and a line of 16 give 12 down. A line taller than the room starts at the top.
  const int down = room > lineHeight ? (room - lineHeight) / 2 : 0;
  unsigned char drawn[256] = {};
  drawn[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(drawn + 1, text.data(), drawn[0]);
  int h = inside.left;
  if (aligned && (format.flags & (shell::kAlignCentre | shell::kAlignRight))) {
    const int width = XQD::StringWidth(drawn);
    // Centre wins when both flags are set. From 10 to 210, a width of 60 starts at 80 centred and
    // at 150 on the right.
    h = (format.flags & shell::kAlignCentre) ? inside.left + (inside.right - inside.left - width) / 2
                                             : inside.right - width;
  }
  XQD::MoveTo(int16_t(h), int16_t(inside.top + down + info.ascent));
  XQD::DrawString(drawn);
  const XNRGBColor black{0, 0, 0};
  XQD::RGBForeColor(&black);
  XQD::TextFont(font);
  XQD::TextSize(size);
  XQD::TextFace(face);
}

void EnsureSampleControlClass() {
  WNDCLASSA known{};
  if (!::GetClassInfoA(::GetModuleHandleA(nullptr), "QDControl", &known)) CWinQDControl::RegisterControlClass();
}

void PaletteChangeWatch::OnNotify(const XAspect& aspect) {
  if (aspect.GetSigniture() == kXPalCtlModelAspect && m_changed) m_changed();
}

}  // namespace tabulo::app
