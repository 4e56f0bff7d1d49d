// Showing, playing and closing the movie of the active container field.
#include "container_movie_display.h"

#include "container_movie.h"
#include "container_pictures.h"

namespace tabulo::browse {
namespace {

constexpr int32_t kControllerFlags = 10;
constexpr int32_t kPositionInDeviceUnits = 2;

XNRect ToPlayer(const PixelRect& r) {
  return XNRect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

// The player's drawing within the clip, for the length of a scope.
class ClipScope {
 public:
  // Tying the end of drawing to the destructor closes it on every return path. Copies are
  // forbidden because each would end the drawing once more.
  ClipScope(MovieDisplayHost& host, const PixelRect& clip) : host_(host) { host_.BeginMovieDrawing(clip); }
  ~ClipScope() { host_.EndMovieDrawing(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  MovieDisplayHost& host_;
};

}  // namespace

PixelRect MovieDrawingClip(const PixelRect& frame, const PixelRect& windowClip, int dh, int dv, bool ownDrawingMode) {
  // In its own drawing mode the window's origin already includes the scroll, and moving the frame
  // too would count it twice. Otherwise a frame from 100 to 200 with dv = -30 is clipped at 70 to
  // 170.
  const PixelRect clip = Intersect(ownDrawingMode ? frame : frame.Offset(dh, dv), windowClip);
  return clip.Empty() ? PixelRect{} : clip;
}

// The field's frame here is its view, which takes the bar while it is shown.
PixelRect ContainerMovieDisplay::Clip(MovieDisplayHost& host) const {
  // view_ already moved with the content, so the movement is taken out first; MovieDrawingClip
  // puts it back only where the drawing mode needs it.
  return MovieDrawingClip(view_.Offset(-movedH_, -movedV_), host.WindowClip(), movedH_, movedV_,
                          host.OwnDrawingMode());
}

bool ContainerMovieDisplay::Show(std::unique_ptr<XQTMovie> movie, const PixelRect& frame, uint16_t format,
                                 MovieDisplayHost& host) {
  // A movie still held is released here without its volume being read. Only Close keeps the
  // volume, so call it before showing the next movie.
  movie_ = std::move(movie);
  flags_ = 0;
  playing_ = false;
  barShown_ = false;
  view_ = frame;
  movedH_ = movedV_ = 0;
  // The state is reset before this test, so a null movie leaves no flags or movement of the
  // previous one behind.
  if (movie_ == nullptr) return false;
  const XNRect box = movie_->GetMovieBox();
  const PixelRect source{0, 0, box.bottom - box.top, box.right - box.left};
  movieRect_ = FitPictureRect(source, frame, format);
  // A very flat or narrow movie is widened to the right and down while its top left corner stays:
  // a width of 2 becomes 5.
  if (movieRect_.right - movieRect_.left < kMovieMinimumSide) movieRect_.right = movieRect_.left + kMovieMinimumSide;
  if (movieRect_.bottom - movieRect_.top < kMovieMinimumSide) movieRect_.bottom = movieRect_.top + kMovieMinimumSide;
  // A frame ending at 120 puts the bar at 120 to 136, across the frame's full width rather than
  // the fitted movie's.
  barRect_ = PixelRect{frame.bottom, frame.left, frame.bottom + kMovieBarHeight, frame.right};
  XQTController* controller = movie_->CreateMovieController(ToPlayer(barRect_), kControllerFlags, false);
  // The movie stays held with kMovieControllerFlag unset. The other methods test that flag before
  // they touch the controller.
  if (controller == nullptr) return false;
  const bool visible = !host.ScriptRunning();
  if (visible) {
    // The view has to grow before the clip below is computed from it, or the bar would be cut off.
    view_.bottom += kMovieBarHeight;
    barShown_ = true;
  }
  flags_ |= kMovieControllerFlag;
  controller->SetControllerMovedFlag(false);
  ClipScope clip(host, Clip(host));
  controller->PositionController(ToPlayer(movieRect_), ToPlayer(barRect_), kControllerFlags);
  flags_ |= kMovieOpenFlag;
  movie_->SetMovieVolume(volume_);
  controller->SetVisible(visible);
  host.InvalidateArea(view_);
  movie_->PrepareMovie();
  return true;
}

void ContainerMovieDisplay::ShowBar(bool shown) {
  // The height is added or taken relative to the present view, so call this only when the state
  // changes. Showing twice would grow the view by 32 pixels.
  view_.bottom += shown ? kMovieBarHeight : -kMovieBarHeight;
  barShown_ = shown;
  movie_->GetMovieController()->SetVisible(shown);
}

void ContainerMovieDisplay::Idle(MovieDisplayHost& host) {
  if (XQTMovie::GetStickyError() == kMovieOutOfMemory) {
    // The error stays set until cleared. Without this the next idle would close and alert again.
    XQTMovie::ClearStickyError();
    Close(host);
    host.ShowOutOfMemory();
    return;
  }
  if (movie_ == nullptr) return;
  ClipScope clip(host, Clip(host));
  movie_->MoviesTask();
  if (flags_ & kMovieControllerFlag) {
    XQTController* controller = movie_->GetMovieController();
    const bool visible = !host.ScriptRunning();
    // The bar's state is the one last set, so the view and the bar agree
    // whatever the player answers.
    if (barShown_ != visible) {
      ShowBar(visible);
      host.InvalidateArea(barRect_);
    }
    controller->Idle();
  }
  // At the end playing_ is dropped, so the next Toggle starts the movie rather than stopping it.
  // Before the end playing_ is left alone, since only Toggle sets it to true.
  if (movie_->IsDone()) {
    flags_ &= uint16_t(~kMovieNotAtEndFlag);
    playing_ = false;
  } else {
    flags_ |= kMovieNotAtEndFlag;
  }
}

bool ContainerMovieDisplay::Event(uint32_t message, uintptr_t firstParameter, intptr_t secondParameter,
                                  MovieDisplayHost& host) {
  if (movie_ == nullptr || !(flags_ & kMovieControllerFlag)) {
    Idle(host);
    return false;
  }
  // A nested message gets no idle time either; the outer call gives it once its own message is
  // done.
  if (IsInMovieEvent()) return false;
  ++eventNesting_;
  const bool handled = movie_->GetMovieController()->IsPlayerMessage(message, firstParameter, secondParameter);
  --eventNesting_;
  // Idle may close the movie when memory ran out, so a caller must not count on Movie() being
  // non-null after this returns.
  Idle(host);
  return handled;
}

void ContainerMovieDisplay::Draw(MovieDisplayHost& host) {
  if (movie_ == nullptr) return;
  ClipScope clip(host, Clip(host));
  if (flags_ & kMovieControllerFlag) movie_->GetMovieController()->Draw();
  movie_->UpdateMovie();
}

void ContainerMovieDisplay::Toggle() {
  if (movie_ == nullptr) return;
  ToggleContainerMovie(*movie_, &playing_);
}

void ContainerMovieDisplay::Close(MovieDisplayHost& host) {
  if (movie_ != nullptr) {
    // The volume has to be read before the movie is released, as it is the start volume of the
    // next Show.
    volume_ = movie_->GetVolume();
    if (flags_ & kMovieControllerFlag) {
      // The view gives back the 16 pixels only if they were added; a bar hidden for a script has
      // already returned them.
      if (barShown_) view_.bottom -= kMovieBarHeight;
      barShown_ = false;
      host.InvalidateArea(barRect_);
    }
    movie_.reset();
  }
  flags_ = 0;
  playing_ = false;
}

// view_ and movedV_ stay as they are, so RepositionMovieController does not count this shift as
// scrolling.
void ContainerMovieDisplay::OffsetMovie(int dv) {
  movieRect_ = movieRect_.Offset(0, dv);
  barRect_ = barRect_.Offset(0, dv);
  if (movie_ != nullptr && (flags_ & kMovieControllerFlag))
    movie_->GetMovieController()->SetBounds(ToPlayer(barRect_), ToPlayer(movieRect_));
}

void ContainerMovieDisplay::PositionMovieController(int dh, int dv) {
  movieRect_ = movieRect_.Offset(dh, dv);
  barRect_ = barRect_.Offset(dh, dv);
  view_ = view_.Offset(dh, dv);
  // The totals are kept even without a controller, since RepositionMovieController works out its
  // step from them. Show sets them back to 0.
  movedH_ += dh;
  movedV_ += dv;
  if (movie_ == nullptr || !(flags_ & kMovieControllerFlag)) return;
  XQTController* controller = movie_->GetMovieController();
  controller->PositionControllerDP(ToPlayer(movieRect_), ToPlayer(barRect_), kPositionInDeviceUnits);
  const XNRect bounds = controller->GetCtrlBounds();
  // The controller is marked as moved only when its bounds have some height.
  if (bounds.bottom != bounds.top) controller->SetControllerMovedFlag(true);
}

void ContainerMovieDisplay::RepositionMovieController(int originH, int originV) {
  // The content moves against the origin, and only the difference from the total so far is
  // applied. Origin 30 first moves the movie by -30, 30 again does nothing, and 50 then moves it
  // by -20.
  if (-originH != movedH_ || -originV != movedV_) PositionMovieController(-originH - movedH_, -originV - movedV_);
}

}  // namespace tabulo::browse
