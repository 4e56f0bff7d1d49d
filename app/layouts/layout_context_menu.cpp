/*
 * Turns a snapshot of the window's state into an ordered list of context menu entries, and decodes
 * the palettes' command numbers into format codes. ChooseLayoutMenu settles the kind of menu, and
 * LayoutMenuEntries expands that kind through the Add helpers, asking the `enabled` callback about
 * each command as it goes. Disabled commands stay in the list, marked as such. Type masks decide
 * which palettes a selection gets, so they must use the same bit order as selectedTypes.
 * PaletteCommandCode works on its own, from a constant table.
 */
#include "layout_context_menu.h"

#include "apply_formats.h"
#include "layout_records.h"

namespace tabulo::layout {
namespace {

using Kind = LayoutMenuEntry::Kind;

// The format dialogs a menu offers, in order; the last two only for
// objects. A separator goes before the first entry offered, before the
// first from the seventh on and before the first of the last two.
constexpr uint16_t kFormatDialogs[10] = {kTextFormatCommand, 51170, 51168, 51175, kGraphicFormatCommand,
                                         kPortalSetupCommand, 51169, 51166, 51167, kFieldChoiceCommand};
// Both are indexes into kFormatDialogs, and kFirstObjectOnly is also the number of dialogs offered
// without an object, so inserting a dialog there means moving them.
constexpr int kFirstOfSecondGroup = 6, kFirstObjectOnly = 8;

// Types must be below 16, since a higher bit is lost in the cast; types 1 and 3 give 2 + 8 = 10.
uint16_t TypeBits(std::initializer_list<uint8_t> types) {
  uint16_t bits = 0;
  for (uint8_t t : types) bits |= uint16_t(1u << t);
  return bits;
}
const uint16_t kPenTypes = TypeBits({kFieldObject, kTextObject, kPictureObject, kRisingLine, kFallingLine, kRectangle,
                                     kRoundRectangle, kOval, kPortalObject});
const uint16_t kFillTypes = TypeBits({kFieldObject, kTextObject, kRectangle, kRoundRectangle, kOval, kPortalObject});
// A picture takes an effect and a pen but no fill, and the two kinds of line take a pen alone.
const uint16_t kEffectTypes =
    TypeBits({kFieldObject, kTextObject, kPictureObject, kRectangle, kRoundRectangle, kOval, kPortalObject});
// Tested for a single selected object only; in a larger selection these bits do not suppress the
// menu.
const uint16_t kNoMenuTypes = TypeBits({kGroupEnd, kGroupStart, kMarquee});

LayoutMenuEntry Command(uint16_t command, bool enabled) {
  return {Kind::kCommand, command, 0, enabled, false, -1};
}
LayoutMenuEntry Separator() { return {}; }
LayoutMenuEntry Submenu(int16_t menu, bool enabled, int checked = -1) {
  return {Kind::kSubmenu, 0, menu, enabled, false, checked};
}

void AddEdits(std::vector<LayoutMenuEntry>& out, const std::function<bool(uint16_t)>& enabled) {
  for (uint16_t command : {kMenuCut, kMenuCopy, kMenuPaste}) out.push_back(Command(command, enabled(command)));
}

// Gives groups of six, two and, with objects, two more. The run opens and closes with a separator,
// so callers add none around it.
void AddFormatDialogs(std::vector<LayoutMenuEntry>& out, bool withObjectItems,
                      const std::function<bool(uint16_t)>& enabled) {
  const int count = withObjectItems ? 10 : kFirstObjectOnly;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || i == kFirstOfSecondGroup || i == kFirstObjectOnly) out.push_back(Separator());
    out.push_back(Command(kFormatDialogs[i], enabled(kFormatDialogs[i])));
  }
  out.push_back(Separator());
}

// The palette menus the selection's kinds of object take.
void AddPaletteMenus(std::vector<LayoutMenuEntry>& out, uint16_t types, const PaletteMarks& marks, bool editable) {
  // One matching object is enough: a rectangle selected together with a line still brings the fill
  // menus.
  if (types & kFillTypes) {
    out.push_back(Submenu(kFillColourMenu, editable));
    out.push_back(Submenu(kFillPatternMenu, editable, marks.fillPattern));
  }
  if (types & kEffectTypes) out.push_back(Submenu(kEffectMenu, editable, marks.effect));
  if (types & kPenTypes) {
    out.push_back(Submenu(kPenColourMenu, editable));
    out.push_back(Submenu(kPenPatternMenu, editable, marks.penPattern));
    out.push_back(Submenu(kLineWidthMenu, editable, marks.lineWidth));
  }
}

}  // namespace

LayoutMenuKind ChooseLayoutMenu(const LayoutMenuSituation& s) {
  // The order decides: a selected part wins over selected objects, and text editing counts only
  // when nothing is selected.
  if (s.partSelected) return LayoutMenuKind::kPart;
  if (s.selectedCount >= 2) return LayoutMenuKind::kSelection;
  if (s.selectedCount == 1) return (s.selectedTypes & kNoMenuTypes) ? LayoutMenuKind::kNone : LayoutMenuKind::kObject;
  return s.textEditing ? LayoutMenuKind::kTextEdit : LayoutMenuKind::kLayout;
}

std::vector<LayoutMenuEntry> LayoutMenuEntries(LayoutMenuKind kind, const LayoutMenuSituation& s,
                                               const PaletteMarks& marks, bool editable,
                                               const std::function<bool(uint16_t)>& enabled) {
  std::vector<LayoutMenuEntry> out;
  switch (kind) {
    case LayoutMenuKind::kNone: break;
    case LayoutMenuKind::kObject:
    case LayoutMenuKind::kSelection: {
      AddEdits(out, enabled);
      AddFormatDialogs(out, true, enabled);
      AddPaletteMenus(out, s.selectedTypes, marks, editable);
      // When the selected types take no palette, this separator directly follows the one that
      // ended the format dialogs.
      out.push_back(Separator());
      out.push_back(Submenu(kArrangeMenuCopy, true));
      // One field, picture or portal: its own dialog is the default item.
      uint16_t preferred = 0;
      if (kind == LayoutMenuKind::kObject) {
        if (s.selectedTypes & TypeBits({kFieldObject})) preferred = kFieldChoiceCommand;
        if (s.selectedTypes & TypeBits({kPictureObject})) preferred = kGraphicFormatCommand;
        if (s.selectedTypes & TypeBits({kPortalObject})) preferred = kPortalSetupCommand;
      }
      // Runs over the finished list because AddFormatDialogs has already added the command to
      // mark; for several objects `preferred` stays 0 and nothing is marked.
      for (LayoutMenuEntry& e : out)
        if (preferred != 0 && e.kind == Kind::kCommand && e.command == preferred) e.isDefault = true;
      break;
    }
    case LayoutMenuKind::kPart: {
      LayoutMenuEntry part = Command(kPartDefinitionCommand, enabled(kPartDefinitionCommand));
      part.isDefault = true;
      out.push_back(part);
      out.push_back(Separator());
      out.push_back(Submenu(kFillColourMenu, editable));
      out.push_back(Submenu(kFillPatternMenu, editable, marks.fillPattern));
      break;
    }
    case LayoutMenuKind::kLayout:
      out.push_back(Command(kMenuSelectAll, enabled(kMenuSelectAll)));
      out.push_back(Separator());
      out.push_back(Command(kLayoutSetupCommand, enabled(kLayoutSetupCommand)));
      out.push_back(Command(kPartSetupCommand, enabled(kPartSetupCommand)));
      AddFormatDialogs(out, false, enabled);
      // With no object to go by, all type bits are set, so every palette menu is offered.
      AddPaletteMenus(out, 0xFFFF, marks, editable);
      break;
    case LayoutMenuKind::kTextEdit:
      AddEdits(out, enabled);
      out.push_back(Separator());
      out.push_back(Submenu(kTextFormatMenus, true));
      break;
  }
  return out;
}

namespace {
struct PaletteMenu {
  int16_t menu;
  uint8_t high;
  int code;
};
constexpr int kTextColourCode = 21;
constexpr PaletteMenu kPaletteMenus[] = {
    {kFillColourMenu, 0xA0, kFillColourCode}, {kFillPatternMenu, 0xA1, kFillPatternCode},
    {kLineWidthMenu, 0xA2, kPenWidthCode},    {181, 0xA3, kTextColourCode},
    {kPenColourMenu, 0xA4, kPenColourCode},   {kPenPatternMenu, 0xA5, kPenPatternCode},
    {kEffectMenu, 0xA7, kFillEffectCode},
};
}  // namespace

// The high byte picks the palette and the low byte is the index: 0xA205 gives kPenWidthCode and 5.
// When no row matches, both outputs are left untouched.
bool PaletteCommandCode(uint16_t command, int* code, int* index) {
  for (const PaletteMenu& m : kPaletteMenus) {
    if ((command >> 8) != m.high) continue;
    *code = m.code;
    *index = command & 0xFF;
    return true;
  }
  return false;
}

}  // namespace tabulo::layout
