// The Layouts menu's commands on whole layouts as a window runs them: New
// Layout (a blank layout with one body, until the assistant fills it),
// Duplicate Layout (its pictures' values one use more) and Delete Layout
// (one use less), over the window's layout and its layout list. Storage goes through the file's holder (requests 30 and 31);
// the window is asked for the editing phase, the question, the alerts and
// showing another layout through LayoutCommandHost.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "layout_list_items.h"
#include "window_layout.h"

namespace tabulo::layout {

// Alerts of the commands: the question before deleting, and the refusal
// to delete a file's only layout.
constexpr int16_t kDeleteLayoutQuestion = 3414, kLastLayoutNotDeleted = 3410;
// New layouts' names are at most this long (the setup sheet's name edit).
constexpr int kLayoutNameLimit = 63;
// The body of a new blank layout, in points.
constexpr int16_t kBlankBodyHeight = 234;

class LayoutCommandHost {
 public:
  virtual ~LayoutCommandHost() = default;
  // The window's editing phase (alerts shown by it); false: the command stops.
  virtual bool MayEdit() = 0;
  virtual bool Ask(int16_t code) = 0;
  virtual void ShowAlert(int16_t code) = 0;
  // The window shows this layout (the key may be replaced by a neighbour's).
  virtual void GoToLayout(uint8_t* key) = 0;
  // One more (or one less) use of a picture object's value in the file's
  // shared picture catalog, by the value's key (length byte first).
  virtual void ChangePictureUse(const uint8_t* pictureKey, bool added) = 0;
};

// What the commands take of the resource library.
struct LayoutCommandTexts {
  std::string newLayoutPrefix;  // followed by the new layout's number
  std::string unnamedLayout;    // a layout without a stored name
  std::string copySuffix;       // a duplicate's name: "NAME Copy", "NAME Copy2", ...
};

// The name stored with a layout's data (4/5/L/1); empty when none.
std::string StoredLayoutName(int16_t slot, const uint8_t* layoutKey);
// 0, or the failure's code.
[[nodiscard]] int16_t PutLayoutName(int16_t slot, const uint8_t* layoutKey, const std::string& name);

// The name New Layout gives: the prefix and the layout count + 1.
std::string DefaultLayoutName(const std::string& prefix, int16_t layoutCount);
// `name` made unique among `taken`, at most kLayoutNameLimit characters: a
// name too long for its suffix is shortened before the suffix.
std::string UniqueLayoutName(const std::string& name, const std::string& copySuffix,
                             const std::vector<std::string>& taken);

// The commands; each answers 0 when done, 1 when stopped by the user or the
// editing phase, else the failure's code (shown already when an alert).
int16_t NewLayoutCommand(WindowLayout* layout, WindowLayoutList* list, LayoutCommandHost& host,
                         const LayoutCommandTexts& texts);
// A new empty layout under the name, listed in the window's list and
// counted; its key in `key`. 0, or the failure's code.
[[nodiscard]] int16_t CreateNamedLayout(WindowLayout* layout, WindowLayoutList* list, const std::string& name,
                                        uint8_t* key, const LayoutCommandTexts& texts);
int16_t DuplicateLayoutCommand(WindowLayout* layout, WindowLayoutList* list, LayoutCommandHost& host,
                               const LayoutCommandTexts& texts);
int16_t DeleteLayoutCommand(WindowLayout* layout, WindowLayoutList* list, LayoutCommandHost& host, bool ask,
                            const LayoutCommandTexts& texts);

}  // namespace tabulo::layout
