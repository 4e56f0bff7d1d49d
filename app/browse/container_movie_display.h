// The movie open in a window's active container field, while it is shown:
// the movie fitted into the field's frame with the field's picture format,
// its controller bar in the 16 pixels below the field's view rectangle
// (which grows to take the bar while it is shown), its idle time, the
// window's messages handed to the controller, drawing, and the volume kept
// from one movie to the next. The bar is hidden while a script runs and
// shown again at the next idle time after. The movie draws only within
// its field, and moves with the window's content when the window scrolls.
// The player is reached only through the graphics library's movie classes,
// so the whole of it runs against a double of the player.
#pragma once
#include <cstdint>
#include <memory>

#include "draw_canvas.h"
#include "xmovie.h"

namespace tabulo::browse {

// What the display needs from its window.
class MovieDisplayHost {
 public:
  virtual ~MovieDisplayHost() = default;
  // While a script runs (not while it is paused) the controller is hidden.
  virtual bool ScriptRunning() = 0;
  // The area is erased and drawn again.
  virtual void InvalidateArea(const PixelRect& area) = 0;
  // Alert 2: the player ran out of memory.
  virtual void ShowOutOfMemory() = 0;
  // The window's current clip, and whether the window draws in its own
  // drawing mode (its origin at the scroll position already).
  virtual PixelRect WindowClip() = 0;
  virtual bool OwnDrawingMode() = 0;
  // The player draws within `clip` until EndMovieDrawing.
  virtual void BeginMovieDrawing(const PixelRect& clip) = 0;
  virtual void EndMovieDrawing() = 0;
};

// Where the movie may draw: the field's frame, moved by (dh, dv) with the
// content unless the window draws in its own drawing mode, within the
// window's clip. Empty when none of the field shows.
PixelRect MovieDrawingClip(const PixelRect& frame, const PixelRect& windowClip, int dh, int dv, bool ownDrawingMode);

// The field's flag bits the display keeps.
constexpr uint16_t kMovieOpenFlag = 0x0040;
constexpr uint16_t kMovieControllerFlag = 0x0080;
constexpr uint16_t kMovieNotAtEndFlag = 0x0100;

constexpr int kMovieBarHeight = 16;
constexpr int kMovieMinimumSide = 5;
constexpr int16_t kMovieStartVolume = 256;
constexpr int32_t kMovieOutOfMemory = -108;

class ContainerMovieDisplay {
 public:
  // Shows `movie` in the field: fitted into its `frame` by the field's
  // picture `format`, its controller below it. False (the movie kept, with
  // no controller) when the player makes no controller.
  bool Show(std::unique_ptr<XQTMovie> movie, const PixelRect& frame, uint16_t format, MovieDisplayHost& host);
  // The field's idle time: the player's, the bar's visibility by the script
  // rule, and whether the movie is at its end.
  void Idle(MovieDisplayHost& host);
  // A window message: true when the controller took it. A message arriving
  // while the controller handles another (the player may hand the window
  // messages of its own) is not handed to it again.
  bool Event(uint32_t message, uintptr_t firstParameter, intptr_t secondParameter, MovieDisplayHost& host);
  void Draw(MovieDisplayHost& host);
  // Space, Enter, a double click or Play Movie: at its end the movie is
  // rewound and started; playing, stopped; else started.
  void Toggle();
  // Keeps the volume for the next movie, gives the bar's pixels back to the
  // field and lets the movie go.
  void Close(MovieDisplayHost& host);
  // Both rectangles move down by dv, the controller told their bounds.
  void OffsetMovie(int dv);
  // The content moved by (dh, dv): the movie and its bar move with it.
  void PositionMovieController(int dh, int dv);
  // Places the movie for the window's content origin (originH, originV),
  // the origin it was shown at being 0, 0: the same origin twice moves
  // nothing.
  void RepositionMovieController(int originH, int originV);

  XQTMovie* Movie() const { return movie_.get(); }
  uint16_t Flags() const { return flags_; }
  bool Playing() const { return playing_; }
  bool IsInMovieEvent() const { return eventNesting_ > 0; }
  int16_t Volume() const { return volume_; }
  const PixelRect& MovieRect() const { return movieRect_; }
  const PixelRect& BarRect() const { return barRect_; }
  // The field's view rectangle, with the bar while it is shown.
  const PixelRect& ViewRect() const { return view_; }

 private:
  void ShowBar(bool shown);
  PixelRect Clip(MovieDisplayHost& host) const;

  std::unique_ptr<XQTMovie> movie_;
  uint16_t flags_ = 0;
  bool playing_ = false;
  bool barShown_ = false;
  int eventNesting_ = 0;
  int16_t volume_ = kMovieStartVolume;
  PixelRect movieRect_, barRect_, view_;
  int movedH_ = 0, movedV_ = 0;  // by the content since the movie was shown
};

}  // namespace tabulo::browse
