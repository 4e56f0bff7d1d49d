// The text engine's seams implemented by the toolbox: measuring and drawing
// in the toolbox's current QuickDraw port, events from the toolbox's clock,
// mouse and the Windows message queue, the clipboard through XScrap, and
// URLs opened by the shell after the engine's checks. BindToolboxTextPorts
// hands them all to the engine once the drawing library is started.
#pragma once
#include <windows.h>

#include "drawing_port.h"
#include "measuring_port.h"
#include "url_finding.h"

namespace text_toolbox {

class ToolboxMeasuringPort : public XMeasuringPort {
 public:
  int8_t PortKind() override;
  void MeasureFont(int16_t font, uint8_t quickDrawFace, int16_t size, XFontMeasure* out) override;
  int16_t MinBoldSize(int16_t font) override;
  int16_t FontCharSet(int16_t font) override;
  uint32_t TickCount() override;
  void CurrentFont(int16_t* font, int16_t* size) override;
  int32_t PortTextWidth(const uint8_t* text, int32_t count) override;
  bool GetIndexedPattern(int16_t listNumber, int16_t index, uint8_t pattern[8]) override;
};

class ToolboxDrawingPort : public XDrawingPort {
 public:
  ~ToolboxDrawingPort() override;
  void SaveClip(const QTELongRect& rect, bool intersect) override;
  void RestoreClip() override;
  QTELongRect VisibleBox() override;
  void FillPattern(const QTELongRect& rect, const uint8_t pattern[8], const uint16_t foreground[3],
                   const uint16_t background[3], int32_t originH, int32_t originV) override;
  void FrameRect(const QTELongRect& rect, bool grey) override;
  void PaintRect(const QTELongRect& rect, const uint16_t colour[3]) override;
  void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font, uint8_t quickDrawFace,
                int16_t size, const uint16_t colour[3]) override;
  void DrawTextAngled(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font, uint8_t quickDrawFace,
                      int16_t size, const uint16_t colour[3], int16_t angle) override;
  void InvertRect(const QTELongRect& rect) override;
  void FrameRectXor(const QTELongRect& rect) override;
  void CaretLine(int32_t x, int32_t top, int32_t bottom, int32_t width, bool grey) override;
  void ScrollPixels(const QTELongRect& rect, int32_t dh, int32_t dv) override;
  int32_t PixelsPerPoint() override;

 private:
  static constexpr int kMaxSavedClips = 16;
  HRGN saved_[kMaxSavedClips] = {};
  int depth_ = 0;
};

class ToolboxEvents : public XEventSource {
 public:
  uint32_t TickCount() override;
  uint32_t DoubleClickTime() override;
  uint32_t CaretTime() override;
  bool StillDown() override;
  void GetMouse(int32_t* h, int32_t* v) override;
  void ObscureCursor() override;
  bool TakeWaitingCharacter(uint8_t* character) override;
  int16_t FontType(int16_t font) override;
};

class ToolboxScrap : public XScrapPort {
 public:
  bool Zero() override;
  bool Put(uint32_t type, const uint8_t* bytes, int32_t size) override;
  bool Get(uint32_t type, std::vector<uint8_t>* bytes) override;
};

// Confirms with a message box that shows the whole target; opens with
// ShellExecuteA's "open" verb from the desktop window.
class ShellUrlOpener : public XUrlShell {
 public:
  bool Confirm(const std::string& target) override;
  bool Open(const std::string& target) override;
};

// Binds one process-wide set of the seams above to the engine.
void BindToolboxTextPorts();
void UnbindToolboxTextPorts();

}  // namespace text_toolbox
