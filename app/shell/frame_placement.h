// Where the main frame starts: the stored placement "left top width height"
// (screen pixels) cut to the screen, or the system's default position, and
// the user name the program signs with.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::shell {

constexpr int kUseDefault = int(0x80000000);  // CW_USEDEFAULT

struct FramePlacement {
  int left, top, width, height;
  int showCommand;
};

// showCommand: the command the program was started with; 1, 5 and 10 are
// the normal ones (SW_SHOWNORMAL, SW_SHOW, SW_SHOWDEFAULT), 3 maximized.
FramePlacement PlaceMainFrame(const std::string& stored, int screenWidth, int screenHeight, int showCommand);

// The user name: the stored one cut to 31 characters, else the fallback.
std::string ChooseUserName(const std::string& stored, const std::string& fallback);

}  // namespace tabulo::shell
