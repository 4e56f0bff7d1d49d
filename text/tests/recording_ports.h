// Test doubles of the toolbox seams: a drawing port that records every call
// as a line of text, an event source played from a script (ticks, queued
// characters, a mouse path while the button is down, font types) and a
// clipboard in memory.
#pragma once
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "drawing_port.h"

// Turns each drawing call into one line of text that a test can compare, and answers event and
// clipboard requests from fields the test sets beforehand. The drawing port appends to one list in
// call order, which Take hands over and empties while Only just copies from it. The event source
// plays its mouse path one point for each GetMouse call, and StillDown reports whether points
// remain, so a tracking loop ends once it has read them all. The clipboard keeps one block of
// bytes for each type. Rectangles are written as top, left, bottom, right.
inline std::string RectText(const QTELongRect& r) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%d,%d,%d,%d)", r.top, r.left, r.bottom, r.right);
  return buffer;
}

class RecordingDrawingPort : public XDrawingPort {
 public:
  std::vector<std::string> calls;
  QTELongRect visible{0, 0, 1000, 1000};
  int32_t pixelsPerPoint = 1;
  std::vector<std::array<uint16_t, 3>> textColours;  // red, green, blue of each text call

  // The flag isn't recorded, so two clips that differ just in it give the same line.
  void SaveClip(const QTELongRect& rect, bool) override { calls.push_back("clip " + RectText(rect)); }
  void RestoreClip() override { calls.push_back("unclip"); }
  QTELongRect VisibleBox() override { return visible; }
  void FillPattern(const QTELongRect& rect, const uint8_t pattern[8], const uint16_t foreground[3],
                   const uint16_t background[3], int32_t, int32_t) override {
    char buffer[96];
    // Only the first pattern byte and the red parts of both colours reach the line. Patterns that
    // differ in later bytes can't be told apart here.
    std::snprintf(buffer, sizeof buffer, " pattern %02x fg %04x bg %04x", pattern[0], foreground[0], background[0]);
    calls.push_back("erase " + RectText(rect) + buffer);
  }
  void FrameRect(const QTELongRect& rect, bool grey) override {
    calls.push_back(std::string("frame ") + RectText(rect) + (grey ? " grey" : ""));
  }
  void PaintRect(const QTELongRect& rect, const uint16_t[3]) override { calls.push_back("line " + RectText(rect)); }
  void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font, uint8_t face, int16_t size,
                const uint16_t colour[3]) override {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "text %d,%d f%d s%d q%x c%04x \"", x, y, font, size, face, colour[0]);
    // The line shows red alone, so the full colour goes here, one entry for each text call. Take
    // doesn't empty this list, so its indexes keep counting across calls of Take.
    textColours.push_back({colour[0], colour[1], colour[2]});
    // The length comes from count, so the text needs no closing zero byte.
    calls.push_back(buffer + std::string(reinterpret_cast<const char*>(text), count) + "\"");
  }
  // Turned text is recorded as "text@<angle>".
  void DrawTextAngled(int32_t x, int32_t y, const uint8_t* text, int32_t count, int16_t font, uint8_t face,
                      int16_t size, const uint16_t colour[3], int16_t angle) override {
    DrawText(x, y, text, count, font, face, size, colour);
    // Replaces the four letters "text" that DrawText has just written: angle 90 turns "text 5,7
    // ..." into "text@90 5,7 ...". DrawText must therefore run first and keep that word at the
    // start of its line.
    if (angle != 0) calls.back().replace(0, 4, "text@" + std::to_string(angle));
  }
  void InvertRect(const QTELongRect& rect) override { calls.push_back("invert " + RectText(rect)); }
  void FrameRectXor(const QTELongRect& rect) override { calls.push_back("outline " + RectText(rect)); }
  void CaretLine(int32_t x, int32_t top, int32_t bottom, int32_t width, bool grey) override {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "caret %d %d-%d w%d%s", x, top, bottom, width, grey ? " grey" : "");
    calls.push_back(buffer);
  }
  void ScrollPixels(const QTELongRect& rect, int32_t dh, int32_t dv) override {
    calls.push_back("scroll " + RectText(rect) + " " + std::to_string(dh) + "," + std::to_string(dv));
  }
  int32_t PixelsPerPoint() override { return pixelsPerPoint; }

  // The swap leaves calls empty, so the next Take returns just what was drawn in between.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }
  // The calls that begin with a word.
  std::vector<std::string> Only(const std::string& word) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      // The added space makes the whole word match: "text" finds "text 5,7 ..." but not "text@90
      // 5,7 ...".
      if (c.compare(0, word.size() + 1, word + " ") == 0) out.push_back(c);
    }
    return out;
  }
};

class ScriptedEvents : public XEventSource {
 public:
  uint32_t ticks = 1000;
  uint32_t doubleClickTime = 20;
  std::deque<uint8_t> waiting;
  std::deque<std::pair<int32_t, int32_t>> mousePath;  // played while the button is "down"
  int32_t mouseH = -100, mouseV = -100;
  int16_t fontType = 2;
  int obscured = 0;

  uint32_t TickCount() override { return ticks; }
  uint32_t DoubleClickTime() override { return doubleClickTime; }
  uint32_t CaretTime() override { return 30; }
  bool StillDown() override { return !mousePath.empty(); }
  void GetMouse(int32_t* h, int32_t* v) override {
    // Once the path is used up, the last point is reported again and again, as for a mouse at
    // rest.
    if (!mousePath.empty()) {
      mouseH = mousePath.front().first;
      mouseV = mousePath.front().second;
      mousePath.pop_front();
    }
    *h = mouseH;
    *v = mouseV;
  }
  void ObscureCursor() override { ++obscured; }
  bool TakeWaitingCharacter(uint8_t* c) override {
    // With nothing queued, *c is left as it was.
    if (waiting.empty()) return false;
    *c = waiting.front();
    waiting.pop_front();
    return true;
  }
  int16_t FontType(int16_t) override { return fontType; }
};

class MemoryScrap : public XScrapPort {
 public:
  std::map<uint32_t, std::vector<uint8_t>> items;
  // Makes Put fail while Zero still empties the clipboard, the case of a copy that loses the old
  // content and stores nothing.
  bool refusePuts = false;

  bool Zero() override {
    items.clear();
    return true;
  }
  bool Put(uint32_t type, const uint8_t* bytes, int32_t size) override {
    if (refusePuts) return false;
    // A second Put of the same type replaces the earlier bytes rather than adding to them.
    items[type].assign(bytes, bytes + size);
    return true;
  }
  bool Get(uint32_t type, std::vector<uint8_t>* bytes) override {
    auto found = items.find(type);
    // A missing type leaves the caller's vector unchanged.
    if (found == items.end()) return false;
    *bytes = found->second;
    return true;
  }
};
