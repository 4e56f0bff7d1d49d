// Showing, playing and closing the movie of the active container field.
#include "container_movie_display.h"

#include "container_movie.h"
#include "container_pictures.h"

namespace tabulo::browse {
namespace {

constexpr int32_t kControllerFlags = 10;

XNRect ToPlayer(const PixelRect& r) {
  return XNRect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

}  // namespace

bool ContainerMovieDisplay::Show(std::unique_ptr<XQTMovie> movie, const PixelRect& frame, const PixelRect& view,
                                 uint16_t format, MovieDisplayHost& host) {
  movie_ = std::move(movie);
  flags_ = 0;
  playing_ = false;
  barShown_ = false;
  view_ = view;
  if (movie_ == nullptr) return false;
  const XNRect box = movie_->GetMovieBox();
  const PixelRect source{0, 0, box.bottom - box.top, box.right - box.left};
  movieRect_ = FitPictureRect(source, frame, format);
  if (movieRect_.right - movieRect_.left < kMovieMinimumSide) movieRect_.right = movieRect_.left + kMovieMinimumSide;
  if (movieRect_.bottom - movieRect_.top < kMovieMinimumSide) movieRect_.bottom = movieRect_.top + kMovieMinimumSide;
  barRect_ = PixelRect{view.bottom, view.left, view.bottom + kMovieBarHeight, view.right};
  XQTController* controller = movie_->CreateMovieController(ToPlayer(barRect_), kControllerFlags, false);
  if (controller == nullptr) return false;
  const bool visible = !host.ScriptRunning();
  if (visible) {
    view_.bottom += kMovieBarHeight;
    barShown_ = true;
  }
  flags_ |= kMovieControllerFlag;
  controller->SetControllerMovedFlag(false);
  controller->PositionController(ToPlayer(movieRect_), ToPlayer(barRect_), kControllerFlags);
  flags_ |= kMovieOpenFlag;
  movie_->SetMovieVolume(volume_);
  controller->SetVisible(visible);
  host.InvalidateArea(view_);
  movie_->PrepareMovie();
  return true;
}

void ContainerMovieDisplay::ShowBar(bool shown) {
  view_.bottom += shown ? kMovieBarHeight : -kMovieBarHeight;
  barShown_ = shown;
  movie_->GetMovieController()->SetVisible(shown);
}

void ContainerMovieDisplay::Idle(MovieDisplayHost& host) {
  if (XQTMovie::GetStickyError() == kMovieOutOfMemory) {
    XQTMovie::ClearStickyError();
    Close(host);
    host.ShowOutOfMemory();
    return;
  }
  if (movie_ == nullptr) return;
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
  ++eventNesting_;
  const bool handled = movie_->GetMovieController()->IsPlayerMessage(message, firstParameter, secondParameter);
  --eventNesting_;
  Idle(host);
  return handled;
}

void ContainerMovieDisplay::Draw() {
  if (movie_ == nullptr) return;
  if (flags_ & kMovieControllerFlag) movie_->GetMovieController()->Draw();
  movie_->UpdateMovie();
}

void ContainerMovieDisplay::Toggle() {
  if (movie_ == nullptr) return;
  ToggleContainerMovie(*movie_, &playing_);
}

void ContainerMovieDisplay::Close(MovieDisplayHost& host) {
  if (movie_ != nullptr) {
    volume_ = movie_->GetVolume();
    if (flags_ & kMovieControllerFlag) {
      if (barShown_) view_.bottom -= kMovieBarHeight;
      barShown_ = false;
      host.InvalidateArea(barRect_);
    }
    movie_.reset();
  }
  flags_ = 0;
  playing_ = false;
}

}  // namespace tabulo::browse
