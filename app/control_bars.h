// The main frame's control bars: the status bar with its key indicators and
// the tool bars made from the resource library's TOOLBAR resources and
// button images, laid out top to bottom along the frame's top edge. Their
// visibility is kept in the registry under "Toolbars\" ("Summary", then
// "Bar0", "Bar1" ... one record per bar).
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class XRegistry;

namespace tabulo::app {

class ShellStatusBar {
 public:
  bool Create(HWND parent, UINT controlId);
  HWND Handle() const { return fWindow; }
  int Height() const;
  void SetText(const char* text);
  // The CAPS, NUM and SCRL indicators follow the keyboard.
  void UpdateIndicators();
  void Layout();

 private:
  HWND fWindow = nullptr;
};

class ShellToolBar {
 public:
  // False when the resource or the window cannot be made.
  bool Create(HWND parent, HINSTANCE library, uint16_t resourceId, UINT controlId, bool visible,
              const std::string& title);
  // Replaces the buttons by those of another resource (the standard bar per mode).
  bool Reload(uint16_t resourceId);
  HWND Handle() const { return fWindow; }
  UINT ControlId() const { return fControlId; }
  uint16_t ResourceId() const { return fResourceId; }
  bool Visible() const { return fVisible; }
  void Show(bool visible);
  int Height() const;
  // The commands of the buttons in order, 0 for a separator.
  const std::vector<uint16_t>& Commands() const { return fCommands; }

 private:
  bool LoadButtons(uint16_t resourceId);
  HWND fWindow = nullptr;
  HINSTANCE fLibrary = nullptr;
  UINT fControlId = 0;
  uint16_t fResourceId = 0;
  bool fVisible = false;
  std::vector<uint16_t> fCommands;
};

// The visibility of the bars as saved under the profile key (e.g. "Toolbars\").
void SaveBarState(XRegistry& registry, const char* profile, const std::vector<ShellToolBar*>& bars);
// Applies the saved visibility to the bars found in it; false when none was saved.
bool LoadBarState(XRegistry& registry, const char* profile, const std::vector<ShellToolBar*>& bars);

}  // namespace tabulo::app
