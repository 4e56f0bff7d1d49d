// Movies: sessions of the player library, its drawing ports, and the movie and
// movie-controller objects the rest of the system uses to open, show, play and
// stop movies and to get a movie's poster frame. Without a player (the native
// build, or a Windows machine without one) XMovieBeginSession is false and
// callers leave movies off.
#pragma once
#include <cstdint>

#include "movie_player.h"

// Sessions nest: the first loads and starts the player, the last stops and unloads it.
bool XMovieBeginSession();
void XMovieEndSession();

// The player's port of a window.
struct XMovieGrafOpaque;
XMovieGrafOpaque* XMovieAssociatePort(XMovieWindow window, XMovieDeviceContext dc); // made current
void XMovieSetPort(XMovieGrafOpaque* port);
void XMovieDestroyDestroyPort(XMovieGrafOpaque* port); // and restores the graphics world of session start

void XQTDrawPicture(XMovieWindow window, XMovieDeviceContext dc, XMovieRef picture, const XNRect& rect);

class XQTController {
 public:
  XQTController() = default;
  XQTController(const XQTController&) = default;
  XQTController& operator=(const XQTController&) = default;
  virtual ~XQTController() = default;

  bool NewMovieController(XMovieRef movie, const XNRect& rect, int32_t flags);
  void DisposeMovieController();
  void PositionController(const XNRect& movieRect, const XNRect& controllerRect, int32_t flags);
  void PositionControllerDP(const XNRect& movieRect, const XNRect& controllerRect, int32_t flags);
  void SetBounds(const XNRect& controllerRect, const XNRect& movieRect);
  XNRect GetCtrlBounds() const { return controllerBounds_; }
  XNRect GetMovieBounds() const { return movieBounds_; }
  int32_t GetControllerBoundsRect(XNRect* bounds);
  void SetVisible(bool visible);
  bool GetVisible();
  void SetControllerAttached(bool attached);
  void SetControllerMovedFlag(bool moved) { moved_ = moved; }
  void WaitUntilControllerMoved();
  int32_t DoAction(int16_t action, intptr_t parameter);
  bool IsPlayerMessage(uint32_t message, uintptr_t firstParameter, intptr_t secondParameter);
  int32_t GetControllerInfo();
  void Draw();
  void Idle();
  bool HasPlatformController() const { return controller_ != 0; }
  void SetMovieControllerWindowPtr(XMovieWindow window, XMovieDeviceContext dc);
  void GetMovieControllerWindowPtr(XMovieWindow* window, XMovieDeviceContext* dc) const;
  XMovieRef GetController() const { return controller_; }

  // Called for every action the controller performs; action 26 (moved or
  // resized) sets the moved flag. Every action is reported as not handled.
  virtual bool XActionProc(int16_t action, void* parameters);
  static intptr_t XMovieActionProcCallBack(XMovieRef controller, int16_t action, void* parameters, intptr_t reference);

 private:
  class OriginAtZero;

  XMovieRef controller_ = 0;
  XNRect controllerBounds_{};
  XNRect movieBounds_{};
  XMovieWindow window_ = nullptr;
  XMovieDeviceContext dc_ = nullptr;
  bool moved_ = false;
  XMovieRef actionFilter_ = 0;
};

// A movie owns its player movie, controller and open file, which it disposes
// of when it goes: it cannot be copied, so no two objects dispose of one movie.
class XQTMovie {
 public:
  XQTMovie() = default;
  XQTMovie(const XQTMovie&) = delete;
  XQTMovie& operator=(const XQTMovie&) = delete;
  ~XQTMovie() { DisposeMovie(); }

  // A new movie of the file at `path`, or null when it cannot be opened.
  static XQTMovie* CreateNewMovieFromFile(const char* path, int32_t flags, XMovieWindow window,
                                          XMovieDeviceContext dc);
  int32_t NewMovieFromFile(const char* path, int32_t flags);
  int32_t NewMovieFromHandle() { return 0; }
  void DisposeMovie();
  XQTController* CreateMovieController(const XNRect& rect, int32_t flags, bool attached);

  XMovieRef GetMovie() const { return movie_; }
  XQTController* GetMovieController() { return &controller_; }
  int16_t GetFileReference() const { return fileReference_; }
  bool IsDone();
  void MoviesTask() { controller_.Idle(); }
  void PrepareMovie();
  XNRect GetMovieBox();
  XMovieRef GetPosterDIB();
  bool ReleasePosterDIB(XMovieRef dib);
  XMovieRef GetPosterPalette();
  void ReleasePosterPalette(XMovieRef palette);
  int16_t GetVolume();
  void SetMovieVolume(int16_t volume);
  int32_t StartStop(bool start);
  void UpdateMovie();
  void SetMovieActive(bool active);
  // Back to the movie's first frame, so a movie at its end can play again.
  void GoToBeginning();
  void SetDisplayClipRgn() {}
  static void ClearStickyError();
  static int32_t GetStickyError();

 private:
  XMovieRef movie_ = 0;
  XQTController controller_;
  int16_t fileReference_ = -1;
};

// Controller actions.
constexpr int16_t kMCActionPlay = 8;
constexpr int16_t kMCActionSetVolume = 14;
constexpr int16_t kMCActionGetVolume = 15;
constexpr int16_t kMCActionControllerSizeChanged = 26;
constexpr int16_t kMCActionPrerollAndPlay = 32;
