// The browse window's drawing surface: the toolbox port, with fields whose
// text wraps, holds tabs or stored styles laid out and drawn by the styled
// text engine's drawing record, so that a field shows its text as the field
// editor does when it is entered.
#pragma once
#include "doc_record.h"
#include "port_canvas.h"

namespace tabulo::browse {

class FieldTextCanvas : public PortCanvas {
 public:
  explicit FieldTextCanvas(shell::DocRecord* doc) : doc_(doc) {}
  bool StyledText(const StyledTextBlock& block, const PixelRect& frame, std::vector<int>* baselines) override;

 private:
  shell::DocRecord* doc_;
};

}  // namespace tabulo::browse
