// The launcher's commands and the resource numbers it reads: each of the
// four buttons carries one command; three start a program whose command line
// is a string resource, the last ends the launcher.
#pragma once

namespace launcher {

enum Command : int {
  kCommandExit = 106,
  kCommandAbout = 303,
  kCommandInstall = 305,
  kCommandViewReadMe = 306,
  kCommandBrowse = 307,
};

enum StringId : int {
  kStringTitle = 1,
  kStringInstallCommand = 2,
  kStringBrowseCommand = 3,
  kStringReadMeCommand = 4,
  kStringCaptionFace = 100,
  kStringCaptionWeight = 101,
  kStringCaptionHeight = 102,
  kStringNeedsNewerWindows = 200,
  kStringFirstButtonCaption = 400,
};

// The first button's area resource (type "ABTNINF") and caption string;
// button i uses 400 + i for both.
constexpr int kFirstButtonResource = 400;
constexpr int kButtonCount = 4;

struct CommandRow {
  int buttonIndex;
  int command;
  int commandLineString;  // 0: no command line (the exit button)
};

// Row i belongs to button i.
const CommandRow& CommandRowOfButton(int buttonIndex);
// The row of a command, or null for a command no button carries.
const CommandRow* FindCommandRow(int command);

}  // namespace launcher
