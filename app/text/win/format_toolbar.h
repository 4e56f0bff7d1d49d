// The text format tool bar of the main frame: its buttons are ordinary
// commands, and two drop-down lists take the places of two placeholder
// buttons (commands 0xC45A and 0xC459): the font list, whose items the
// font menu "TB Fonts" draws as font previews, and the size list, filled
// from the size menu. The lists show the current text format and change it;
// a key, a focus change or a closed list is reported to the bar's owner as
// WM_NOTIFY (NM_SETFOCUS, NM_KILLFOCUS, NM_RETURN) with the bar's control
// number, so that the document frame knows when the lists hold the focus.
//
// What the bar reads and changes of the program comes through
// FormatToolBarHost: whether the font and size commands are enabled now,
// the current font's name, and applying a font or a size.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "xdroplist.h"
#include "xfontmenu.h"
#include "xtoolbar.h"

namespace tabulo::fieldtext {

class FormatToolBarHost {
 public:
  virtual ~FormatToolBarHost() = default;
  // The enabling rule of the font commands (0xA600) and of the size commands
  // (0xC024) with no document named: reads the selection's format first.
  virtual bool FontCommandsEnabled() = 0;
  virtual bool SizeCommandsEnabled() = 0;
  // The current font's name; empty when the font is not in the front
  // document's font table.
  virtual std::string CurrentFontName() = 0;
  // With a front document window: SetTextFontByName, SetTextSize.
  virtual void ApplyFont(const std::string& name) = 0;
  virtual void ApplySize(int16_t size) = 0;
};

class FormatToolBar;

// Both lists: the GUI font and the selection field's height on creation,
// and the keys the bar gives a meaning to.
class FormatDropList : public XDropListCtl {
 public:
  FormatDropList() : XDropListCtl(false) {}
  FormatToolBar* bar = nullptr;
  BOOL PreTranslateMessage(MSG* message) override;
  // The GUI font and the selection field's height (after creation).
  void SetListFont();
  // Selects the item of that text (exact), keeping a selection that
  // already shows it; none when no item has it.
  void SelectText(const std::string& text, bool exact = true);
  std::string SelectedText() const;
};

class FontDropList : public FormatDropList {
 public:
  ~FontDropList() override;
  // The font menu that draws the items, made with the list.
  bool MakeFontMenu();
  XFontMenu* fontMenu = nullptr;
  void Fill();
  void MeasureListItem(MEASUREITEMSTRUCT* item);
  void DrawListItem(DRAWITEMSTRUCT* item);
  long fillingIndex = -1;  // the font being added: its measure comes before its item data
};

class SizeDropList : public FormatDropList {
 public:
  void Fill();
};

class FormatToolBar : public XToolBar {
 public:
  FormatToolBar() : XToolBar(0) {}
  void SetHost(FormatToolBarHost* host) { fHost = host; }

  BOOL Init(CFrameWnd* parent, uint16_t resourceID, int savedVisibleState, const unsigned char* title,
            UINT controlID, DWORD dockingSides, BOOL tooltips) override;
  // Shows the current text format in the lists.
  void RefreshFormatLists();
  // Gives the chosen font or size to the format commands.
  void ApplyFormatList(unsigned controlNumber);
  // Tells the owner: NM_SETFOCUS, NM_KILLFOCUS or NM_RETURN.
  void ReportToOwner(int code);
  bool ListHasFocus() const;
  void FocusNextList(const FormatDropList* from);

  FontDropList& FontList() { return fFontList; }
  SizeDropList& SizeList() { return fSizeList; }
  // Tells a test what each font item drew: the face and the item's screen
  // rectangle (the sample sits at its left edge + 2, centred vertically).
  std::function<void(const char* face, const RECT& screen, bool selectionField)> itemDrawn;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool PlaceLists();
  bool PlaceList(FormatDropList& list, int placeholderIndex, unsigned controlNumber, int width);

  FontDropList fFontList;
  SizeDropList fSizeList;
  bool fLayoutPending = true;
  int fFontPlaceholder = -1, fSizePlaceholder = -1;
  int fCharWidth = 0, fCharHeight = 0;
  FormatToolBarHost* fHost = nullptr;
};

// The size menu's items in order (command number, text; 0 for a
// separator), read from its resource; the size list and the program's size
// table are both made from them.
std::vector<std::pair<unsigned, std::string>> SizeMenuItems();

}  // namespace tabulo::fieldtext
