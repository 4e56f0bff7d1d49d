// One format code on a layout window and its defaults (format_command.h).
#include "format_command.h"

#include "loaded_layouts.h"
#include "portal_setup.h"

namespace tabulo::layout {

bool IsSelectionFormatCode(int code) {
  // The codes no object takes (13, 15, 23, 26, 33) still reach the
  // selection, so that the user hears of locked objects alike.
  return (code >= kPenWidthCode && code <= kPortalSetupCode) || code == kSlidingCode || code == kFillEffectCode;
}

bool IsSingleTextCode(int code) { return code >= kFontCode && code <= kTextColourCode; }

namespace {

int16_t SelectedCount(int16_t layoutId) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  return records == nullptr ? 0 : CountSelectedObjects(ObjectArray{records, count});
}

}  // namespace

FormatCommandOutcome RunFormatCode(int16_t layoutId, int16_t ownSlot, int16_t fileSlot, int code,
                                   DefaultFormats formats, bool newObjectPending, const FormatCommandHooks& hooks) {
  FormatCommandOutcome outcome;
  const int16_t selected = SelectedCount(layoutId);
  if (selected > 0 && IsSelectionFormatCode(code)) {
    if (SummarizeSelectionGraphics(layoutId).locked && IsLockSensitiveCode(code) && hooks.alert)
      hooks.alert(kLockedObjectsAlert);
    if (hooks.begin && !hooks.begin()) {
      outcome.stopped = true;
      return outcome;
    }
    outcome.changed = ApplyFormatToSelection(layoutId, code, formats, hooks.limit, hooks.measure);
    outcome.appliedToObjects = true;
  }
  if (selected == 0 || newObjectPending) {
    if (code == kFillEffectCode) NormalizePenFormat(&formats.pen, &formats.fill);
    // A single text code changes its own part of the default text style
    // alone; one that changes no style part (13, 15) leaves it.
    if (IsSingleTextCode(code)) {
      // A record that could not be stored leaves the built-in formats here.
      DefaultFormats stored;
      outcome.loadStatus = LoadDefaultFormats(ownSlot, fileSlot, &stored);
      TextCharStyle text = stored.text;
      ApplyTextStyleCode(code, formats.text, &text);
      if (hooks.measure != nullptr) hooks.measure->Measure(&text);
      formats.text = text;
    }
    const FormatItemSet items = DefaultItemsForCode(code);
    outcome.defaultsSaved = !items.Empty() && SaveDefaultFormatItems(ownSlot, formats, items);
    outcome.defaults = formats;
  }
  return outcome;
}

}  // namespace tabulo::layout
