// The main frame's starting placement and the user name.
#include "frame_placement.h"

#include <cstdio>

namespace tabulo::shell {
namespace {

constexpr int kShowNormal = 1, kShow = 5, kShowDefault = 10, kShowMaximized = 3;

// Moves an edge so that [start, start + size) ends inside [0, limit).
int FitEdge(int start, int size, int limit) {
  // With start 900, size 300 and limit 1024 the end would be 1200, so start becomes 724.
  if (start + size > limit) start = limit - size;
  return start;
}

}  // namespace

FramePlacement PlaceMainFrame(const std::string& stored, int screenWidth, int screenHeight, int showCommand) {
  FramePlacement placement = {kUseDefault, kUseDefault, kUseDefault, kUseDefault, showCommand};
  if (stored.empty()) {
    // Without a stored placement a normal start becomes maximized; other commands, such as a
    // minimized start, are kept.
    if (showCommand == kShowNormal || showCommand == kShow || showCommand == kShowDefault)
      placement.showCommand = kShowMaximized;
    return placement;
  }
  int left, top, width, height;
  // Text that does not give four numbers leaves the default position and the command unchanged.
  if (std::sscanf(stored.c_str(), "%i %i %i %i", &left, &top, &width, &height) != 4) return placement;
  // The size is cut before the edges are fitted, so that limit - size cannot fall below 0: width
  // 1200 on a 1024 screen becomes 1024, and a left of 50 moves to 0.
  if (width > screenWidth) width = screenWidth;
  if (height > screenHeight) height = screenHeight;
  placement.left = FitEdge(left, width, screenWidth);
  placement.top = FitEdge(top, height, screenHeight);
  placement.width = width;
  placement.height = height;
  return placement;
}

std::string ChooseUserName(const std::string& stored, const std::string& fallback) {
  // The fallback is held to the same 31 characters.
  if (stored.empty()) return fallback.substr(0, 31);
  return stored.substr(0, 31);
}

}  // namespace tabulo::shell
