// Where the OLE support library's dialogs get their answers. The shipped
// library asks the user through its own small dialogs
// (qvole_choices_dialogs.cpp); the test build of the library reads the answers
// from script files the tests name and writes a call log
// (qvole_choices_scripted.cpp), so that windowed tests can drive Insert
// Object, Change Icon and Links without a server behind them. The library's
// entries call only these functions, never either implementation.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvole {

// What the Insert Object dialog chose: a class, its first data, a file to
// create it from (empty: none) and the insert record's flags (kInsert*).
struct InsertChoice {
  std::string className, data, file;
  uint32_t flags = 0;
};
// False when the user cancelled.
bool ChooseObjectToInsert(HWND owner, InsertChoice* choice);

// The aspect the Change Icon dialog chose (kAspectIcon or kAspectContent),
// 0 when the user cancelled. `current` is the object's aspect now.
uint32_t ChooseAspect(HWND owner, uint32_t current);

// One action of the Links dialog on the window's links, in the order taken:
// "update", "manual" or "automatic" on link `link` (from 1; 0: all), or
// "cancel", which ends the dialog without closing it as done.
struct LinkStep {
  std::string action;
  size_t link = 0;
};
std::vector<LinkStep> ChooseLinkSteps(HWND owner, const std::vector<std::string>& linkPaths);

// One line of the call log (the test build's; the shipped library keeps none).
void WriteCallLog(const char* line);

}  // namespace qvole
