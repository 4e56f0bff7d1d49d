// Player sessions, the entry table with its stubs, and the player's ports.
//
// The entry table always holds callable entries: the player's own while a
// session is active, stubs answering kXMovieNoSessionErr otherwise, so a caller
// that ignores a failed session start cannot reach freed code.
#include <vector>

#include "xmovie.h"

namespace {

// Counts movie sessions and routes every player call through one shared entry table. The first
// XMovieBeginSession loads the player and installs its entries, and the matching last
// XMovieEndSession puts the stubs back before the module is unloaded. XQTCall reads the table
// afresh on each call, and controller calls and the port functions all go through it. The graphics
// world saved when a session begins is the one set again when a port is destroyed.
intptr_t NoSessionEntry() { return kXMovieNoSessionErr; }
intptr_t NoSessionDispatcher(uint32_t, const intptr_t*, size_t) { return kXMovieNoSessionErr; }

constexpr XQTEntries kStubEntries = {NoSessionEntry, NoSessionEntry, NoSessionDispatcher};

// One instance serves the whole process. The load status starts as not loaded, so asking before
// any attempt does not look like success.
struct SessionState {
  XQTEntries entries = kStubEntries;
  int sessions = 0;
  int32_t loadStatus = kXMovieNotLoadedErr;
  XMovieRef savedPort = 0;
  XMovieRef savedDevice = 0;
};

SessionState& State() {
  static SessionState state;
  return state;
}

XMoviePlatform* installedPlatform = nullptr;

} // namespace

XMoviePlatform& DefaultMoviePlatform(); // of the build: movie_platform_*.cpp

XMoviePlatform& CurrentMoviePlatform() {
  return installedPlatform != nullptr ? *installedPlatform : DefaultMoviePlatform();
}

// The platform is not owned and must outlive its use. Change it only with no session active:
// StopPlayer asks for the current platform again, so a swap in between would send the unload to
// one that did not load the player.
void SetMoviePlatform(XMoviePlatform* platform) { installedPlatform = platform; }

intptr_t XQTCall(uint32_t selector, std::initializer_list<intptr_t> arguments) {
  return State().entries.dispatcher(selector, arguments.begin(), arguments.size());
}

// The block lives on this stack frame, so it is valid only during the call. Parameters not given
// stay 0 and those past the third are dropped; parameterSize is passed on as given, not worked out
// from the list.
intptr_t XQTControllerCall(XMovieRef controller, XQTControllerSelector what, uint8_t parameterSize,
                           std::initializer_list<intptr_t> parameters) {
  XQTComponentParams block{};
  block.flags = 0;
  block.parameterSize = parameterSize;
  block.what = what;
  size_t i = 0;
  for (intptr_t parameter : parameters)
    if (i < 3) block.parameters[i++] = parameter;
  return XQTCall(kQTComponentCall, {controller, reinterpret_cast<intptr_t>(&block)});
}

// Describes loading only: it stays kXMovieNoErr after the last session ends or when entering
// movies fails.
int32_t XMovieLoadStatus() { return State().loadStatus; }

int XMovieSessionCount() { return State().sessions; }

namespace {

bool StartPlayer() {
  SessionState& state = State();
  XQTEntries entries{};
  state.loadStatus = CurrentMoviePlatform().LoadPlayer(&entries);
  if (state.loadStatus != kXMovieNoErr) return false;
  // Checked even after a reported success, because XQTCall calls the dispatcher without a null
  // test.
  if (entries.dispatcher == nullptr || entries.callComponent == nullptr ||
      entries.callComponentFunctionWithStorage == nullptr) {
    CurrentMoviePlatform().UnloadPlayer();
    state.loadStatus = kXMovieMissingEntryErr;
    return false;
  }
  // Installed before the layer is initialised, since XQTCall reaches the player only through this
  // table.
  state.entries = entries;
  if (XQTCall(kQTInitializeLayer, {}) != kXMovieNoErr) {
    state.entries = kStubEntries;
    CurrentMoviePlatform().UnloadPlayer();
    state.loadStatus = kXMovieNotLoadedErr;
    return false;
  }
  return true;
}

void StopPlayer() {
  SessionState& state = State();
  // Needs the player's own dispatcher, so it comes before the stubs return, and they return before
  // the unload.
  XQTCall(kQTTerminateLayer, {});
  state.entries = kStubEntries;
  CurrentMoviePlatform().UnloadPlayer();
}

} // namespace

bool XMovieBeginSession() {
  SessionState& state = State();
  if (state.sessions == 0 && !StartPlayer()) return false;
  ++state.sessions;
  XQTCall(kQTGetGraphicsWorld, {reinterpret_cast<intptr_t>(&state.savedPort), reinterpret_cast<intptr_t>(&state.savedDevice)});
  if (XQTCall(kQTEnterMovies, {}) == kXMovieNoErr) return true;
  // A failed start leaves no session behind: callers do not end what they could not begin.
  if (--state.sessions == 0) StopPlayer();
  return false;
}

void XMovieEndSession() {
  SessionState& state = State();
  if (state.sessions == 0) return;
  XQTCall(kQTExitMovies, {});
  if (--state.sessions == 0) StopPlayer();
}

XMovieGrafOpaque* XMovieAssociatePort(XMovieWindow window, XMovieDeviceContext dc) {
  intptr_t port = XQTCall(kQTCreatePortAssociation, {reinterpret_cast<intptr_t>(window), reinterpret_cast<intptr_t>(dc)});
  // Without a session the stub answers -2095, which is not 0 and would otherwise be taken for a
  // port pointer.
  if (port == 0 || port == kXMovieNoSessionErr) return nullptr;
  XMovieSetPort(reinterpret_cast<XMovieGrafOpaque*>(port));
  return reinterpret_cast<XMovieGrafOpaque*>(port);
}

void XMovieSetPort(XMovieGrafOpaque* port) {
  XQTCall(kQTSetGraphicsWorld, {reinterpret_cast<intptr_t>(port), 0});
  XQTCall(kQTSetPort, {reinterpret_cast<intptr_t>(port)});
}

void XMovieDestroyDestroyPort(XMovieGrafOpaque* port) {
  XQTCall(kQTDestroyPortAssociation, {reinterpret_cast<intptr_t>(port)});
  XQTCall(kQTSetGraphicsWorld, {State().savedPort, State().savedDevice});
}

void XQTDrawPicture(XMovieWindow, XMovieDeviceContext dc, XMovieRef picture, const XNRect& rect) {
  XNPoint saved{};
  // Moves the window origin to 0, 0 for the drawing and puts the replaced one back afterwards; a
  // null dc skips both steps.
  if (dc != nullptr) saved = CurrentMoviePlatform().SetWindowOrigin(dc, XNPoint{0, 0});
  XQTCall(kQTDrawPicture, {picture, reinterpret_cast<intptr_t>(&rect)});
  if (dc != nullptr) CurrentMoviePlatform().SetWindowOrigin(dc, saved);
}
