/*
 * Wraps encapsulated PostScript so that its bounding box fills the fitted picture and shows only
 * where frame and clip overlap. EpsWrapper reads the box first, derives scale and translation from
 * it, and then puts the cut-up code between a save and a restore. The returned texts depend on one
 * another and must be sent in order.
 */
#include "eps_code.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tabulo::browse {
namespace {

constexpr size_t kPieceSize = 255, kBufferFull = 1536;

std::string Fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string Pair(double a, double b) { return Fixed(a) + " " + Fixed(b); }

}  // namespace

std::optional<EpsBox> ParseBoundingBox(const std::string& code) {
  static const std::string kComment = "%%BoundingBox:";
  size_t at = code.find(kComment);
  if (at == std::string::npos) return std::nullopt;
  at += kComment.size();
  long numbers[4] = {};
  // Text that is no number leaves the string empty and counts as 0; fractions are rounded to the
  // nearest whole.
  for (long& number : numbers) {
    while (at < code.size() && (code[at] == ' ' || code[at] == '\t')) ++at;
    std::string text;
    while (at < code.size() && text.size() < 255 && (code[at] == '-' || code[at] == '.' || (code[at] >= '0' && code[at] <= '9')))
      text += code[at++];
    number = std::lround(std::strtod(text.c_str(), nullptr));
  }
  if (at >= code.size()) return std::nullopt;
  return EpsBox{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::vector<std::string> EpsPieces(const std::string& code) {
  std::vector<std::string> pieces;
  std::string buffer;
  for (size_t at = 0; at < code.size(); at += kPieceSize) {
    buffer += code.substr(at, kPieceSize);
    // Six steps hold 1,530 bytes, which is not yet enough; the seventh makes 1,785 and closes the
    // piece.
    if (buffer.size() > kBufferFull) {
      pieces.push_back(buffer);
      buffer.clear();
    }
  }
  if (!buffer.empty()) pieces.push_back(buffer);
  return pieces;
}

std::vector<std::string> EpsWrapper(const std::string& code, const EpsPlacement& p) {
  std::vector<std::string> lines;
  std::optional<EpsBox> box = ParseBoundingBox(code);
  if (!box) return lines;
  const double bw = double(box->urx - box->llx), bh = double(box->ury - box->lly);
  const double fw = std::abs(p.fittedRight - p.fittedLeft), fh = std::abs(p.fittedBottom - p.fittedTop);
  // The visible part of the frame.
  const double left = std::max(p.frameLeft, p.clipLeft), top = std::max(p.frameTop, p.clipTop);
  const double width = std::min(p.frameRight, p.clipRight) - left;
  const double height = std::min(p.frameBottom, p.clipBottom) - top;
  // A box without width or height keeps scale 1, which avoids dividing by zero.
  const double sx = bw == fw || bw == 0 ? 1.0 : fw / bw;
  const double sy = bh == fh || bh == 0 ? 1.0 : fh / bh;
  // The flip makes y grow upwards, hence the negated bottom. A box from 10 to 60 fitted to 100 to
  // 200 has sx 2 and tx 80, so its left edge lands at 10 * 2 + 80 = 100.
  const double tx = p.fittedLeft - p.portLeft - box->llx * sx;
  const double ty = p.portTop - p.fittedBottom - box->lly * sy;
  // The clip path is set after the translation but before the scale, so the box's corner is scaled
  // here by hand.
  const double x1 = box->llx * sx + left - p.fittedLeft;
  const double y1 = box->lly * sy + p.fittedBottom - (top + height);
  // With showpage emptied, the code can't eject the page it is placed on; the final restore undoes
  // this and the flip.
  lines.push_back("/originalState save def /showpage {} def 1 -1 scale");
  lines.push_back(Pair(tx, ty) + " translate");
  lines.push_back("initclip newpath " + Pair(x1, y1) + " moveto " + Pair(x1, y1 + height) + " lineto " +
                  Pair(x1 + width, y1 + height) + " lineto " + Pair(x1 + width, y1) + " lineto " + Pair(x1, y1) +
                  " lineto clip");
  lines.push_back("newpath");
  if (sx != 1.0 || sy != 1.0) lines.push_back(Pair(sx, sy) + " scale");
  for (std::string& piece : EpsPieces(code)) lines.push_back(std::move(piece));
  lines.push_back("originalState restore");
  return lines;
}

}  // namespace tabulo::browse
