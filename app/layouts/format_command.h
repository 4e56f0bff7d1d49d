// One format code run as the user's command runs it on a layout window:
// with objects selected the code goes to the selected, unlocked objects,
// the user told once (alert 3406) when locked ones are left alone by a code
// that would change them; with nothing selected, or while the selection is
// the object just drawn, the code's items become the document's defaults
// for the next objects. The window supplies the alert, the undo step and
// the measures of its port.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "apply_formats.h"
#include "default_formats.h"
#include "text_style_codes.h"

namespace tabulo::layout {

constexpr int16_t kLockedObjectsAlert = 3406;

// Whether the code goes to the selected objects (5 to 35, 43 and 44).
bool IsSelectionFormatCode(int code);
// Whether the code is one of the single text codes 12 to 21.
bool IsSingleTextCode(int code);

struct FormatCommandHooks {
  std::function<void(int16_t alert)> alert;  // none: no alert shown
  std::function<bool()> begin;               // before objects change; false stops the command
  RepetitionLimit limit;
  StyleMeasure* measure = nullptr;  // none: restyled objects keep their bounds and measures
};

struct FormatCommandOutcome {
  bool stopped = false;        // `begin` refused
  bool appliedToObjects = false;
  int16_t changed = 0;         // objects changed
  bool defaultsSaved = false;
  int16_t loadStatus = 0;      // the store's status reading the defaults, when a text code read them
  // The formats offered to the defaults, when nothing was selected or the
  // selection was the object just drawn (codes without items save none).
  std::optional<DefaultFormats> defaults;
};

// The code on loaded layout `layoutId`, whose document keeps its defaults
// in `ownSlot` (a guest reads its host's from `fileSlot` first).
FormatCommandOutcome RunFormatCode(int16_t layoutId, int16_t ownSlot, int16_t fileSlot, int code,
                                   DefaultFormats formats, bool newObjectPending, const FormatCommandHooks& hooks);

}  // namespace tabulo::layout
