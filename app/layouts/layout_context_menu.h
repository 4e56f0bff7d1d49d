// What layout mode's context menu holds for what lies under the click: the
// background, one object, several objects, a selected part or a text being
// typed. The items are the menu bar's commands (their enabling is the bar's
// own) and the format palettes' menus, whose choices are the same command
// numbers the palettes and the Format and Arrange menus send.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace tabulo::layout {

enum class LayoutMenuKind : uint8_t { kNone, kObject, kSelection, kPart, kLayout, kTextEdit };

// The window's state when the menu opens.
struct LayoutMenuSituation {
  int16_t selectedCount = 0;
  uint16_t selectedTypes = 0;  // bit = object type of a selected object
  bool partSelected = false;
  bool textEditing = false;
  bool embeddedPicture = false;  // the one selected picture holds an embedded object
};

LayoutMenuKind ChooseLayoutMenu(const LayoutMenuSituation& situation);

// An entry: a command (the bar's text), a separator (command 0) or a
// palette or arrange menu attached under its number. `checked` is the
// position a palette menu marks, -1 for none.
struct LayoutMenuEntry {
  enum class Kind : uint8_t { kCommand, kSeparator, kSubmenu } kind = Kind::kSeparator;
  uint16_t command = 0;
  int16_t submenu = 0;
  bool enabled = true;
  bool isDefault = false;
  int checked = -1;
};

constexpr uint16_t kMenuCut = 0xE123, kMenuCopy = 0xE122, kMenuPaste = 0xE125, kMenuSelectAll = 0xE12A;
constexpr uint16_t kLayoutSetupCommand = 51164, kPartSetupCommand = 51165, kPartDefinitionCommand = 51262;
constexpr uint16_t kTextFormatCommand = 51204, kGraphicFormatCommand = 51171, kPortalSetupCommand = 51172,
                   kFieldChoiceCommand = 51220;
// The palette menus: fill colour, fill pattern, effect, pen colour, pen
// pattern, line width; the arrange menu's copy; the text format menus.
constexpr int16_t kFillColourMenu = 182, kFillPatternMenu = 183, kEffectMenu = 68, kPenColourMenu = 184,
                  kPenPatternMenu = 185, kLineWidthMenu = 180, kArrangeMenuCopy = 139, kTextFormatMenus = -1;

// What the palette menus mark: the selection's effect, pen and fill
// patterns and line width, each -1 when the selection mixes them.
struct PaletteMarks {
  int effect = -1, penPattern = -1, fillPattern = -1, lineWidth = -1;
};

// The entries in order, before the disabled commands and the separators
// they leave stranded are dropped. `enabled` answers for a bar command;
// `editable` whether the layout may be changed (the palette menus' state).
std::vector<LayoutMenuEntry> LayoutMenuEntries(LayoutMenuKind kind, const LayoutMenuSituation& situation,
                                               const PaletteMarks& marks, bool editable,
                                               const std::function<bool(uint16_t)>& enabled);

// The format code a palette menu's command applies (5 width, 6 pen pattern,
// 7 pen colour, 8 fill pattern, 9 fill colour, 21 text colour, 44 effect)
// and the item's index in its menu; false for any other command.
bool PaletteCommandCode(uint16_t command, int* code, int* index);

}  // namespace tabulo::layout
