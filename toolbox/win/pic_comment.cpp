// Picture comments: on printer ports, comment 182 sets or clears thin lines
// and comment 192 passes PostScript through to the printer; every other
// comment, and every comment on other ports, does nothing.
#include <cstring>
#include <vector>

#include "toolbox_state.h"
#include "xqd.h"

namespace {

constexpr int16_t kLineWidthComment = 182;
constexpr int16_t kPostScriptComment = 192;
constexpr int kPostScriptPassThrough = 4115;  // Windows NT
constexpr int kPassThrough = 19;

}  // namespace

void XQD::PicComment(int16_t kind, int16_t dataSize, XHandle data) {
  GrafPort* port = toolbox::ThePort();
  if (port == nullptr || port->portKind != kPrinterPortKind) return;
  if (kind == kLineWidthComment) {
    if (data == nullptr || *data == nullptr || dataSize < 4) return;
    int16_t values[2];
    std::memcpy(values, *data, sizeof values);
    port->hairline = (values[0] != 1 || values[1] != 1) ? 1 : 0;
  } else if (kind == kPostScriptComment && dataSize > 0 && data != nullptr && *data != nullptr) {
    std::vector<char> buffer(static_cast<size_t>(dataSize) + 2, 0);
    const uint16_t size = static_cast<uint16_t>(dataSize);
    std::memcpy(buffer.data(), &size, 2);
    std::memcpy(buffer.data() + 2, *data, static_cast<size_t>(dataSize));
    Escape(port->dc, gIsWinNT ? kPostScriptPassThrough : kPassThrough, dataSize + 2, buffer.data(), nullptr);
  }
}
