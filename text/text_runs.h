// The two run stores of a text record: character styles (XStyleRuns) and
// paragraph formats (XParaRuns), each on XRunStore, with the rules that
// differ between them: which run typed text joins, face removal that falls
// back to adding, and the continuous-value queries over a selection.
#pragma once
#include <functional>

#include "run_store.h"
#include "style_values.h"

// Measures a style's ascent and height below the baseline when a new style
// enters the table; without one both stay 0.
using XStyleMeasurer = std::function<XCharStyle(const XTextStyle&)>;

class XStyleRuns {
 public:
  explicit XStyleRuns(XStyleMeasurer measurer = nullptr);

  XRunStore<XCharStyle>& Store() { return store_; }
  const XRunStore<XCharStyle>& Store() const { return store_; }
  int32_t Length() const { return store_.Length(); }

  void Reset(const XTextStyle& style, int32_t length);
  // Text joins the run holding p, or the run before when p starts a run
  // (other than at 0); with a scrap, the scrap's runs are inserted. False
  // when nothing could take the text.
  bool InsertText(int32_t p, int32_t n, const std::vector<XRunStore<XCharStyle>::ScrapElement>* scrap);
  std::optional<XTextStyle> DeleteText(int32_t a, int32_t b);
  // Applies `style` by mode (XTextStyle::Set bits) over [a, b). Removing face
  // bits that no run has in common adds them instead.
  bool ApplyStyle(int32_t a, int32_t b, const XTextStyle& style, int16_t mode);
  // Which of the asked attributes are the same over [a, b), a < b.
  bool ContinuousStyle(int32_t a, int32_t b, int16_t* mode, XTextStyle* style) const;
  const XCharStyle& StyleAt(int32_t offset) const;

 private:
  XStyleMeasurer measurer_;
  XRunStore<XCharStyle> store_;
};

class XParaRuns {
 public:
  XParaRuns();

  XRunStore<XParaStyle>& Store() { return store_; }
  const XRunStore<XParaStyle>& Store() const { return store_; }
  int32_t Length() const { return store_.Length(); }

  void Reset(const XParaStyle& format, int32_t length);
  bool InsertText(int32_t p, int32_t n, const std::vector<XRunStore<XParaStyle>::ScrapElement>* scrap);
  std::optional<XParaStyle> DeleteText(int32_t a, int32_t b);
  bool ApplyFormat(int32_t a, int32_t b, const XParaStyle& format, uint16_t mode);
  // The first format over [a, b]; mask reduced to what all formats share.
  bool ContinuousFormat(int32_t a, int32_t b, uint16_t* mask, XParaStyle* format) const;
  // The format of the paragraph at `offset` (the stored one for an empty text).
  const XParaStyle& FormatAt(int32_t offset) const;

 private:
  XRunStore<XParaStyle> store_;
  XParaStyle fallback_;
};
