// A text with its runs laid out through the fixed-metrics port: set-up,
// edits that keep text and runs in step, and a listing of the line table
// (start top width height ascent visible-length flags per line).
#pragma once
#include <sstream>
#include <string>

#include "fixed_metrics_port.h"
#include "line_layout.h"

// Keeps a text, its style and paragraph runs and a line table together, with an input struct that
// points at what the layout functions read. SetText replaces everything and lays out from scratch;
// Insert and Delete change the text and both run lists over the same range before recalculating,
// because the layout reads all of them. The input's pointers and the style callback refer to this
// object, so a copy would still work on the original's members.
struct LayoutFixture {
  FixedMetricsPort port;
  XMetricCache cache;
  XTextBuffer text;
  XStyleRuns styles{[this](const XTextStyle& s) { return MeasureCharStyle(s, cache, port); }};
  XParaRuns paras;
  XLineTable table;
  XLayoutInput input;

  static XTextStyle Plain(int16_t size = 12) {
    XTextStyle s;
    s.font = 3;
    s.size = size;
    return s;
  }

  explicit LayoutFixture(int32_t destinationRight = 200) {
    input.text = &text;
    input.styles = &styles;
    input.paras = &paras;
    input.cache = &cache;
    input.port = &port;
    input.destinationLeft = 0;
    input.destinationRight = destinationRight;
    input.emptyLineStyle = MeasureCharStyle(Plain(), cache, port);
    styles.Reset(Plain(), 0);
    paras.Reset(XParaStyle(), 0);
  }

  void SetText(const std::string& content, const XParaStyle& format = XParaStyle(),
               const XTextStyle& style = Plain()) {
    text.Set(reinterpret_cast<const uint8_t*>(content.data()), static_cast<int32_t>(content.size()));
    styles.Reset(style, static_cast<int32_t>(content.size()));
    paras.Reset(format, static_cast<int32_t>(content.size()));
    RecalculateAllLines(input, &table);
  }

  XRedrawRange Insert(int32_t at, const std::string& content) {
    int32_t n = static_cast<int32_t>(content.size());
    text.Insert(at, reinterpret_cast<const uint8_t*>(content.data()), n);
    styles.InsertText(at, n, nullptr);
    paras.InsertText(at, n, nullptr);
    return RecalculateLines(input, &table, at, at, n);
  }

  XRedrawRange Delete(int32_t a, int32_t b) {
    text.Delete(a, b);
    styles.DeleteText(a, b);
    paras.DeleteText(a, b);
    // The last argument is the change in length, negative here: deleting 3..5 passes -2. Insert
    // passes an empty old range, at..at, and +n.
    return RecalculateLines(input, &table, a, b, a - b);
  }

  std::string Listing() const {
    std::ostringstream out;
    for (const XLineEntry& line : table.lines) {
      out << line.start << ' ' << line.top << ' ' << line.width << ' ' << line.height << ' ' << line.ascent << ' '
          << line.visibleLength << ' ' << line.flags << '\n';
    }
    return out.str();
  }
};
