// XQTMovie and XQTController over the player's dispatcher (movie_player.h).
//
// Rectangles cross to the player in device units; the controller remembers them
// in logical units. Drawing, idle time and events run with the device
// context's window origin at 0,0, restored afterwards.
#include <cstring>
#include <new>

#include "xmovie.h"

// Wraps a movie, its open file and its one controller, passing arguments to the player as
// integers. CreateNewMovieFromFile stores the window and device context before loading, because
// creating the controller and drawing depend on them; CreateMovieController follows, and
// DisposeMovie takes everything down in reverse. The player calls back into the controller through
// the address registered with the action filter, which is how a size change ends
// WaitUntilControllerMoved. OriginAtZero is a scope guard that saves the window origin and puts it
// back; with a null context it does nothing.
class XQTController::OriginAtZero {
 public:
  explicit OriginAtZero(XMovieDeviceContext dc) : dc_(dc) {
    if (dc_ != nullptr) saved_ = CurrentMoviePlatform().SetWindowOrigin(dc_, XNPoint{0, 0});
  }
  ~OriginAtZero() {
    if (dc_ != nullptr) CurrentMoviePlatform().SetWindowOrigin(dc_, saved_);
  }
  OriginAtZero(const OriginAtZero&) = delete;
  OriginAtZero& operator=(const OriginAtZero&) = delete;

 private:
  // The guard's own copy, so the origin is restored on the context it was changed on, even if the
  // controller is given another one meanwhile.
  XMovieDeviceContext dc_;
  XNPoint saved_{};
};

namespace {

intptr_t AddressOf(const void* p) { return reinterpret_cast<intptr_t>(p); }

} // namespace

bool XQTController::NewMovieController(XMovieRef movie, const XNRect& rect, int32_t flags) {
  XNRect device = CurrentMoviePlatform().ToDeviceUnits(dc_, rect);
  intptr_t controller = XQTCall(kQTNewMovieController, {movie, AddressOf(&device), flags});
  // The dispatcher reports a missing session through the same return value, so both results mean
  // failure; the members then stay as they were.
  if (controller == 0 || controller == kXMovieNoSessionErr) return false;
  controller_ = controller;
  actionFilter_ = reinterpret_cast<XMovieRef>(&XMovieActionProcCallBack);
  // Registers this object's address, so the controller must not move in memory until
  // DisposeMovieController has removed the filter. The 8 is four per parameter, as in the other
  // controller calls: 12 for three, 0 for none.
  XQTControllerCall(controller_, kMCSetActionFilterWithRefCon, 8, {actionFilter_, AddressOf(this)});
  return true;
}

void XQTController::DisposeMovieController() {
  if (controller_ == 0) return;
  if (actionFilter_ != 0) {
    // The filter goes first, so the player cannot call back into this object while the controller
    // is being disposed of.
    XQTControllerCall(controller_, kMCSetActionFilterWithRefCon, 8, {0, AddressOf(this)});
    actionFilter_ = 0;
  }
  XQTCall(kQTDisposeMovieController, {controller_});
  controller_ = 0;
}

void XQTController::PositionController(const XNRect& movieRect, const XNRect& controllerRect, int32_t flags) {
  XMoviePlatform& platform = CurrentMoviePlatform();
  // Only the converted copies go to the player; the logical rectangles are remembered below.
  // SetBounds takes the controller's rectangle first, the reverse of the order here.
  PositionControllerDP(platform.ToDeviceUnits(dc_, movieRect), platform.ToDeviceUnits(dc_, controllerRect), flags);
  SetBounds(controllerRect, movieRect);
}

// Takes device units and leaves the remembered bounds alone; callers with logical rectangles use
// PositionController.
void XQTController::PositionControllerDP(const XNRect& movieRect, const XNRect& controllerRect, int32_t flags) {
  XQTControllerCall(controller_, kMCPositionController, 12, {AddressOf(&movieRect), AddressOf(&controllerRect), flags});
}

void XQTController::SetBounds(const XNRect& controllerRect, const XNRect& movieRect) {
  controllerBounds_ = controllerRect;
  movieBounds_ = movieRect;
}

// Asks the player for the current rectangle instead of returning the remembered one, so the result
// does not come from `controllerBounds_`.
int32_t XQTController::GetControllerBoundsRect(XNRect* bounds) {
  return static_cast<int32_t>(XQTControllerCall(controller_, kMCGetControllerBoundsRect, 4, {AddressOf(bounds)}));
}

void XQTController::SetVisible(bool visible) { XQTControllerCall(controller_, kMCSetVisible, 4, {visible ? 1 : 0}); }

// Only a result of exactly 1 counts as visible.
bool XQTController::GetVisible() { return XQTControllerCall(controller_, kMCGetVisible, 0, {}) == 1; }

void XQTController::SetControllerAttached(bool attached) {
  XQTControllerCall(controller_, kMCSetControllerAttached, 4, {attached ? 1 : 0});
}

// Idling gives the player the chance to call the action filter, and XActionProc sets `moved_` from
// there. The flag is not cleared here, so once it is set a further call returns at once.
void XQTController::WaitUntilControllerMoved() {
  // Without a controller nothing can ever move it: do not wait forever.
  while (!moved_ && controller_ != 0) {
    Idle();
    // Without a session no callback can arrive, so the loop would not end.
    if (XMovieSessionCount() == 0) break;
  }
}

int32_t XQTController::DoAction(int16_t action, intptr_t parameter) {
  return static_cast<int32_t>(XQTControllerCall(controller_, kMCDoAction, 8, {action, parameter}));
}

bool XQTController::IsPlayerMessage(uint32_t message, uintptr_t firstParameter, intptr_t secondParameter) {
  // The origin stays at 0,0 for both the conversion and the player's handling, since the two calls
  // must see the same coordinates.
  OriginAtZero origin(dc_);
  XMoviePlatform& platform = CurrentMoviePlatform();
  XQTWindowMessage windowMessage{window_, message, firstParameter, secondParameter, platform.MessageTime(),
                                 platform.MessagePosition()};
  uint8_t event[64] = {};
  XQTCall(kQTWindowMessageToEvent, {AddressOf(&windowMessage), AddressOf(event)});
  return XQTControllerCall(controller_, kMCIsPlayerEvent, 4, {AddressOf(event)}) != 0;
}

int32_t XQTController::GetControllerInfo() {
  // Zeroed first, so a call that stores nothing reads as no flags: IsDone then returns true and
  // GetVolume its default.
  int32_t flags = 0;
  XQTControllerCall(controller_, kMCGetControllerInfo, 4, {AddressOf(&flags)});
  return flags;
}

void XQTController::Draw() {
  OriginAtZero origin(dc_);
  intptr_t port = XQTCall(kQTGetWindowPort, {AddressOf(window_)});
  XQTControllerCall(controller_, kMCDraw, 4, {port});
}

void XQTController::Idle() {
  OriginAtZero origin(dc_);
  XQTControllerCall(controller_, kMCIdle, 0, {});
}

// Only stores the pair; nothing is sent to the player. Later drawing, idling and unit conversions
// use the new values.
void XQTController::SetMovieControllerWindowPtr(XMovieWindow window, XMovieDeviceContext dc) {
  window_ = window;
  dc_ = dc;
}

void XQTController::GetMovieControllerWindowPtr(XMovieWindow* window, XMovieDeviceContext* dc) const {
  *window = window_;
  *dc = dc_;
}

// Notes a size change but returns false for every action, so the player still does its own
// handling.
bool XQTController::XActionProc(int16_t action, void*) {
  if (action == kMCActionControllerSizeChanged) moved_ = true;
  return false;
}

// The player knows only a plain function, so the reference registered with the filter leads back
// to the object. A zero reference counts as not handled.
intptr_t XQTController::XMovieActionProcCallBack(XMovieRef, int16_t action, void* parameters, intptr_t reference) {
  auto* controller = reinterpret_cast<XQTController*>(reference);
  return controller != nullptr && controller->XActionProc(action, parameters) ? 1 : 0;
}

XQTMovie* XQTMovie::CreateNewMovieFromFile(const char* path, int32_t flags, XMovieWindow window,
                                           XMovieDeviceContext dc) {
  auto* movie = new (std::nothrow) XQTMovie;
  if (movie == nullptr) return nullptr;
  movie->controller_.SetMovieControllerWindowPtr(window, dc);
  if (movie->NewMovieFromFile(path, flags) != kXMovieNoErr) {
    delete movie;
    return nullptr;
  }
  return movie;
}

int32_t XQTMovie::NewMovieFromFile(const char* path, int32_t flags) {
  // The player takes a length-prefixed name: "a.mov" becomes the byte 5 and five characters.
  // Longer paths are cut at 255 bytes, the most the length byte can hold, and a null path gives an
  // empty name.
  unsigned char name[256] = {};
  size_t length = path != nullptr ? std::strlen(path) : 0;
  if (length > 255) length = 255;
  name[0] = static_cast<unsigned char>(length);
  if (length > 0) std::memcpy(name + 1, path, length);
  uint8_t fileSpec[72] = {};
  int32_t status = static_cast<int32_t>(XQTCall(kQTMakeFileSpec, {0, 0, AddressOf(name), AddressOf(fileSpec)}));
  if (status != kXMovieNoErr) return status;
  int16_t reference = -1;
  status = static_cast<int32_t>(XQTCall(kQTOpenMovieFile, {AddressOf(fileSpec), AddressOf(&reference), 1}));
  if (status != kXMovieNoErr) {
    fileReference_ = -1;
    return status;
  }
  // Kept before the movie is created, so DisposeMovie can close the file even if that next step
  // fails.
  fileReference_ = reference;
  int16_t resourceId = 0;
  XMovieRef movie = 0;
  status = static_cast<int32_t>(
      XQTCall(kQTNewMovieFromFile, {AddressOf(&movie), reference, AddressOf(&resourceId), 0, flags, 0}));
  if (status == kXMovieNoErr) movie_ = movie;
  return status;
}

// The controller goes before the movie it plays, and the file is closed last. Each reference is
// reset as it is released, so a second call does nothing; -1 marks no open file.
void XQTMovie::DisposeMovie() {
  controller_.DisposeMovieController();
  if (movie_ != 0) {
    XQTCall(kQTDisposeMovie, {movie_});
    movie_ = 0;
  }
  if (fileReference_ != -1) {
    XQTCall(kQTCloseMovieFile, {fileReference_});
    fileReference_ = -1;
  }
}

// The controller returned is a member of the movie: callers must not delete it or use it after the
// movie is gone.
XQTController* XQTMovie::CreateMovieController(const XNRect& rect, int32_t flags, bool attached) {
  if (!controller_.NewMovieController(movie_, rect, flags)) return nullptr;
  controller_.SetControllerAttached(attached);
  return &controller_;
}

// Done means that bit 6 of the controller's flags is clear: 0x60 is not done, 0x20 is.
bool XQTMovie::IsDone() { return (controller_.GetControllerInfo() & (1 << 6)) == 0; }

void XQTMovie::PrepareMovie() {
  SetMovieActive(true);
  controller_.DoAction(kMCActionPrerollAndPlay, 1);
}

XNRect XQTMovie::GetMovieBox() {
  XNRect box{};
  XQTCall(kQTGetMovieBox, {movie_, AddressOf(&box)});
  return box;
}

XMovieRef XQTMovie::GetPosterDIB() {
  intptr_t picture = XQTCall(kQTGetMoviePosterPicture, {movie_});
  if (picture == 0 || picture == kXMovieNoSessionErr) return 0;
  intptr_t dib = XQTCall(kQTPictureToDIB, {picture});
  // The picture is only an intermediate and is released whether or not the conversion worked. The
  // bitmap belongs to the caller, who gives it back through ReleasePosterDIB.
  XQTCall(kQTKillPicture, {picture});
  return dib == kXMovieNoSessionErr ? 0 : dib;
}

bool XQTMovie::ReleasePosterDIB(XMovieRef dib) { return dib != 0 && CurrentMoviePlatform().FreeGlobalMemory(dib); }

// Takes the palette from the port of the controller's window, so the window must be set first. The
// caller releases it with ReleasePosterPalette.
XMovieRef XQTMovie::GetPosterPalette() {
  XMovieWindow window;
  XMovieDeviceContext dc;
  controller_.GetMovieControllerWindowPtr(&window, &dc);
  intptr_t port = XQTCall(kQTGetWindowPort, {AddressOf(window)});
  intptr_t palette = XQTCall(kQTGetPortPalette, {port});
  return palette == kXMovieNoSessionErr ? 0 : palette;
}

void XQTMovie::ReleasePosterPalette(XMovieRef palette) {
  if (palette != 0) CurrentMoviePlatform().DeletePalette(palette);
}

int16_t XQTMovie::GetVolume() {
  int16_t volume = 256;
  // Asked only when bit 5 of the flags is set; otherwise the result stays 256.
  if (controller_.GetControllerInfo() & (1 << 5)) controller_.DoAction(kMCActionGetVolume, AddressOf(&volume));
  return volume;
}

void XQTMovie::SetMovieVolume(int16_t volume) { controller_.DoAction(kMCActionSetVolume, volume); }

// Stopping is the play action at rate 0. The preferred rate has no value reserved for failure, so
// the error is fetched separately before the rate is used, and a failure is returned without
// starting.
int32_t XQTMovie::StartStop(bool start) {
  if (!start) return controller_.DoAction(kMCActionPlay, 0);
  intptr_t rate = XQTCall(kQTGetMoviePreferredRate, {movie_});
  int32_t error = static_cast<int32_t>(XQTCall(kQTGetMoviesError, {}));
  if (error != kXMovieNoErr) return error;
  return controller_.DoAction(kMCActionPlay, rate);
}

void XQTMovie::GoToBeginning() {
  if (movie_ != 0) XQTCall(kQTGoToBeginningOfMovie, {movie_});
}

void XQTMovie::UpdateMovie() { XQTCall(kQTUpdateMovie, {movie_}); }

void XQTMovie::SetMovieActive(bool active) { XQTCall(kQTSetMovieActive, {movie_, active ? 1 : 0}); }

// The sticky error outlasts later successful calls, so clear it before a run of calls that
// GetStickyError is to judge.
void XQTMovie::ClearStickyError() { XQTCall(kQTClearMoviesStickyError, {}); }

int32_t XQTMovie::GetStickyError() { return static_cast<int32_t>(XQTCall(kQTGetMoviesStickyError, {})); }
