// The drawing surface of browse windows, preview and printed pages: the
// toolbox port, with fields whose text wraps, holds tabs or stored styles
// laid out and drawn by the styled text engine's drawing record, so that a
// field shows its text as the field editor does when it is entered.
#pragma once
#include "doc_record.h"
#include "port_canvas.h"
#include "text_format.h"

class QTERecord;

namespace tabulo::browse {

class FieldTextCanvas : public PortCanvas {
 public:
  explicit FieldTextCanvas(shell::DocRecord* doc) : doc_(doc) {}
  bool StyledText(const StyledTextBlock& block, const PixelRect& frame, std::vector<int>* baselines) override;
  bool StyledTextHeight(const StyledTextBlock& block, const PixelRect& frame, int* height) override;
  // Rotated fields lay their text out with the engine offscreen too.
  std::unique_ptr<Offscreen> MakeOffscreen(int width, int height) override;
  // The resource library's bitmaps, through the program's bitmap helpers.
  bool ResourceBitmap(int16_t id, int h, int v, int mode) override;

 private:
  // The block in the engine's drawing record, laid out in the frame with
  // the format it was loaded with; null without the engine.
  QTERecord* LayOut(const StyledTextBlock& block, const PixelRect& frame, shell::TextFormat* format);
  shell::DocRecord* doc_;
};

}  // namespace tabulo::browse
