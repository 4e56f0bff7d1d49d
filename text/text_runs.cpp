// Style and paragraph runs: the rules each store adds to the run store.
#include "text_runs.h"

namespace {

// Compares the style alone and leaves out the measured ascent and height, so a style not yet
// measured (both 0) still matches its measured entry.
bool SameStyle(const XCharStyle& a, const XCharStyle& b) { return a.style.IsSame(b.style); }
bool SameFormat(const XParaStyle& a, const XParaStyle& b) { return a == b; }

}  // namespace

// ---- XStyleRuns ----

XStyleRuns::XStyleRuns(XStyleMeasurer measurer)
    : measurer_(measurer),
      store_(SameStyle, [measurer](const XCharStyle& value) {
        // The lambda holds its own copy of the measurer. Without one the value passes through
        // unchanged, keeping the zeros that Reset gives it.
        return measurer ? measurer(value.style) : value;
      }) {}

void XStyleRuns::Reset(const XTextStyle& style, int32_t length) {
  store_.Reset(XCharStyle(style, 0, 0), length);
}

bool XStyleRuns::InsertText(int32_t p, int32_t n, const std::vector<XRunStore<XCharStyle>::ScrapElement>* scrap) {
  if (scrap && !scrap->empty()) return store_.InsertScrap(p, n, *scrap);
  // With no runs there is nothing to join, so the style kept for the empty text goes in as a
  // one-element scrap starting at 0. If no style is kept either, the insert fails.
  if (store_.RunCount() == 0) {
    if (!store_.EmptyValue()) return false;
    return store_.InsertScrap(p, n, {{0, *store_.EmptyValue()}});
  }
  bool exact = false;
  int32_t run = store_.RunAt(p, &exact);
  // Typing at a boundary continues the style to its left. With runs starting at 0 and 5, text at 5
  // joins the first run, and text at 0 can only join the first.
  if (exact && p != 0 && run > 0) --run;
  return store_.InsertJoining(run, n);
}

std::optional<XTextStyle> XStyleRuns::DeleteText(int32_t a, int32_t b) {
  std::optional<XCharStyle> handedBack = store_.Delete(a, b);
  if (!handedBack) return std::nullopt;
  return handedBack->style;
}

bool XStyleRuns::ApplyStyle(int32_t a, int32_t b, const XTextStyle& style, int16_t mode) {
  // Tests the face bits common to the whole range, not just the bits in `style`. Runs with faces 1
  // and 2 share nothing, so the remove bit is dropped and the face is added. Runs with faces 3 and
  // 1 share 1, so removal stands.
  if ((mode & kStyleFace) && (mode & kStyleRemoveFace) && a < b) {
    int16_t faceMode = kStyleFace;
    XTextStyle common;
    ContinuousStyle(a, b, &faceMode, &common);
    if (common.face == 0) mode &= ~kStyleRemoveFace;
  }
  return store_.Apply(a, b, [&](const XCharStyle& old) {
    XCharStyle changed = old;
    changed.style.Set(style, mode);
    return changed;
  });
}

// Compares every run in the range with the first. `style` receives the first run's font, size and
// colour even where later runs differ, so callers must read only the attributes left in `mode`.
// The face is instead reduced to the bits that all the runs share.
bool XStyleRuns::ContinuousStyle(int32_t a, int32_t b, int16_t* mode, XTextStyle* style) const {
  int16_t asked = *mode & (kStyleFont | kStyleFace | kStyleSize | kStyleColour);
  if (store_.RunCount() == 0) {
    if (store_.EmptyValue()) *style = store_.EmptyValue()->style;
    return true;
  }
  int32_t first, last;
  store_.RunsCovering(a, b, &first, &last);
  XTextStyle value = store_.RunValue(first).style;
  bool sameFont = true, sameSize = true, sameColour = true, allPlain = value.face == 0;
  uint16_t face = value.face;
  for (int32_t i = first + 1; i <= last; ++i) {
    const XTextStyle& other = store_.RunValue(i).style;
    sameFont = sameFont && other.font == value.font;
    sameSize = sameSize && other.size == value.size;
    sameColour = sameColour && other.red == value.red && other.green == value.green && other.blue == value.blue;
    allPlain = allPlain && other.face == 0;
    uint16_t otherFace = other.face;
    // The title-case bits count as one value: unless both faces agree on them they are all
    // cleared, so the AND below cannot leave a part of them behind.
    if ((otherFace & kFaceTitleCase) != (face & kFaceTitleCase)) otherFace &= ~kFaceTitleCase;
    face &= otherFace;
  }
  value.face = face;
  int16_t kept = 0;
  if ((asked & kStyleFont) && sameFont) kept |= kStyleFont;
  if ((asked & kStyleSize) && sameSize) kept |= kStyleSize;
  if ((asked & kStyleColour) && sameColour) kept |= kStyleColour;
  // Face counts as continuous when some bit is shared or when every run is plain. Faces 3 and 1
  // keep it with value 1; faces 1 and 2 give 0 without being plain, so it is dropped.
  if ((asked & kStyleFace) && (face != 0 || allPlain)) kept |= kStyleFace;
  *mode = kept;
  *style = value;
  return kept == asked;
}

const XCharStyle& XStyleRuns::StyleAt(int32_t offset) const {
  // Static, so the returned reference stays valid when the store has neither a run nor an empty
  // value.
  static const XCharStyle kNone;
  if (store_.RunCount() == 0) return store_.EmptyValue() ? *store_.EmptyValue() : kNone;
  return store_.RunValue(store_.RunAt(offset));
}

// ---- XParaRuns ----

XParaRuns::XParaRuns() : store_(SameFormat) {}

void XParaRuns::Reset(const XParaStyle& format, int32_t length) {
  // Kept outside the store, so that InsertText and FormatAt still have a format when the store
  // holds no runs and no empty value.
  fallback_ = format;
  store_.Reset(format, length);
}

bool XParaRuns::InsertText(int32_t p, int32_t n, const std::vector<XRunStore<XParaStyle>::ScrapElement>* scrap) {
  if (scrap && !scrap->empty()) return store_.InsertScrap(p, n, *scrap);
  if (store_.RunCount() == 0) {
    return store_.InsertScrap(p, n, {{0, store_.EmptyValue() ? *store_.EmptyValue() : fallback_}});
  }
  // Unlike character styles there is no step back at a run's start: text typed at the first
  // character of a paragraph takes that paragraph's format, not the one before.
  return store_.InsertJoining(store_.RunAt(p), n);
}

std::optional<XParaStyle> XParaRuns::DeleteText(int32_t a, int32_t b) { return store_.Delete(a, b); }

bool XParaRuns::ApplyFormat(int32_t a, int32_t b, const XParaStyle& format, uint16_t mode) {
  return store_.Apply(a, b, [&](const XParaStyle& old) {
    XParaStyle changed = old;
    changed.Set(format, mode);
    return changed;
  });
}

bool XParaRuns::ContinuousFormat(int32_t a, int32_t b, uint16_t* mask, XParaStyle* format) const {
  // The top bit is never part of the answer, so a caller that sets it gets it back cleared and the
  // result does not depend on it.
  uint16_t asked = *mask & 0x7FFF;
  if (store_.RunCount() == 0) {
    *format = FormatAt(0);
    *mask = asked;
    return true;
  }
  int32_t first, last;
  store_.RunsCovering(a, b, &first, &last);
  *format = store_.RunValue(first);
  uint16_t kept = asked;
  // Each comparison with the first format narrows the same `kept` mask, so an attribute lost at
  // one run stays lost.
  for (int32_t i = first + 1; i <= last; ++i) format->IsEqual(store_.RunValue(i), &kept);
  *mask = kept;
  return kept == asked;
}

const XParaStyle& XParaRuns::FormatAt(int32_t offset) const {
  if (store_.RunCount() == 0) return store_.EmptyValue() ? *store_.EmptyValue() : fallback_;
  return store_.RunValue(store_.RunAt(offset));
}
