/*
 * Edits a paragraph's list of tab stops and decides which controls may act on it. TabStopOf turns
 * the typed position into a fixed point stop, FindTabStop looks for another stop at that same
 * value, and the engine's calls then insert, replace or remove. The caller owns the list and the
 * selected index, and has to take over the index an edit returns, because positions decide the
 * order. SaveTabStops finishes the work by bringing the custom paragraph flag into line with the
 * list.
 */
#include "tab_stop_rules.h"

#include "paragraph_rules.h"
#include "qte.h"
#include "string_kit.h"
#include "text_format.h"

namespace tabulo::fieldtext {
namespace {

constexpr int kFirstKindButton = 101;
// Buttons 101 to 104 in order: left, centre, right, on a character.
constexpr int16_t kKindOfButton[] = {kTabLeft, kTabCentre, kTabRight, kTabCharacter};

// Going through unsigned char keeps characters above 127 positive: byte 0xE9 becomes 233, not -23.
int16_t FirstCharacter(const std::string& text) {
  return text.empty() ? 0 : static_cast<int16_t>(static_cast<unsigned char>(text[0]));
}

bool Selectable(const XTabStops& tabs, int selected) { return selected >= 0 && selected < tabs.count; }

}  // namespace

// A button outside 101 to 104 counts as left, and ButtonOfTabKind answers 101 for an unknown kind,
// so the two agree on the fallback.
int16_t TabKindOfButton(int button) {
  const int n = button - kFirstKindButton;
  return n >= 0 && n < 4 ? kKindOfButton[n] : int16_t(kTabLeft);
}

int ButtonOfTabKind(int16_t kind) {
  for (int n = 0; n < 4; ++n)
    if (kKindOfButton[n] == kind) return kFirstKindButton + n;
  return kFirstKindButton;
}

std::string TabRowText(XFixed position, int docUnit, char separator) {
  shell::PChar text[256] = {};
  shell::FormatNumberLocal(PointsToUnit(FromFixed(position), docUnit), 3, text, sizeof text,
                           static_cast<shell::PChar>(separator));
  return shell::PStringText(text);
}

XTabSpec TabStopOf(int16_t kind, double position, int docUnit, const std::string& alignment,
                   const std::string& fill) {
  XTabSpec spec;
  spec.kind = kind;
  spec.fill = FirstCharacter(fill);
  spec.alignChar = FirstCharacter(alignment);
  spec.reserved = 0;
  // Rounding happens here, before stops are compared, so two typed positions that fall on the same
  // fixed point step count as one position.
  spec.position = ToFixed(UnitToPoints(position, docUnit));
  return spec;
}

// The fill edit needs no selected row, since its character also goes into a stop about to be
// added.
TabButtons TabButtonsEnabled(double position, int16_t count, int selected, int16_t kind) {
  const bool placed = position >= kSmallestTabPosition;
  const bool chosen = selected >= 0 && selected < count;
  TabButtons buttons;
  buttons.clear = chosen;
  buttons.add = placed && count < kMaxTabStops;
  buttons.set = placed && chosen;
  buttons.fill = placed;
  buttons.alignment = kind == kTabCharacter;
  return buttons;
}

int FindTabStop(const XTabStops& tabs, XFixed position) {
  // The second bound keeps the search inside the array even if the count is larger than the list
  // can hold.
  for (int n = 0; n < tabs.count && n < kMaxTabStops; ++n)
    if (tabs.stops[n].position == position) return n;
  return -1;
}

int AddTabStop(XTabStops* tabs, const XTabSpec& spec, int16_t* alert) {
  *alert = 0;
  if (FindTabStop(*tabs, spec.position) >= 0) {
    *alert = kTabPositionTaken;
    return -1;
  }
  // The engine's call chooses the place and its answer is passed on, so a duplicate has to be
  // caught before it.
  return QTEAddTab(&spec, tabs);
}

int ReplaceTabStop(XTabStops* tabs, int selected, const XTabSpec& spec, int16_t* alert) {
  *alert = 0;
  // Here -1 comes with *alert still 0, which tells "nothing selected" apart from a position that
  // is taken.
  if (!Selectable(*tabs, selected)) return -1;
  const int holder = FindTabStop(*tabs, spec.position);
  // The selected stop may keep its own position, so that its kind or characters alone can be
  // changed.
  if (holder >= 0 && holder != selected) {
    *alert = kTabPositionTaken;
    return -1;
  }
  return QTEReplaceTab(static_cast<int16_t>(selected), &spec, tabs);
}

int ClearTabStop(XTabStops* tabs, int selected) {
  if (!Selectable(*tabs, selected)) return -1;
  QTERemoveTab(static_cast<int16_t>(selected), tabs);
  // The count is read after the removal: clearing one of three stops answers 1, clearing the only
  // one answers -1.
  return tabs->count - 1;
}

void SaveTabStops(XParaStyle* para, uint16_t* flags, double position, const XTabSpec& spec, int selected) {
  if (position > 0) {
    // When a stop other than the selected one holds the position, the list stays as it is and no
    // alert is given.
    const int holder = FindTabStop(para->tabs, spec.position);
    if (holder < 0)
      QTEAddTab(&spec, &para->tabs);
    else if (holder == selected)
      QTEReplaceTab(static_cast<int16_t>(selected), &spec, &para->tabs);
  }
  // Worked out even when no position was typed, because stops may have been added or cleared
  // before.
  const bool plain = para->tabs.count == 0 &&
                     QTEIsDefaultParaStyle(para, para->sub.alignment, shell::SpacingCode(*flags));
  if (plain)
    *flags &= static_cast<uint16_t>(~shell::kCustomParagraph);
  else
    *flags |= shell::kCustomParagraph;
}

}  // namespace tabulo::fieldtext
