// The movie player library as the graphics library reaches it: the player is a
// module found at run time ("QuickTime.qts") with three entries bound by name,
// and every operation goes through its dispatcher with a numeric selector.
// Controller operations are component calls (selector 0x10000) whose parameter
// block names the controller selector. While no session is active every entry
// is a stub answering kXMovieNoSessionErr.
//
// The platform side (finding and loading the module, device units, window
// origins, message time and position, freeing the poster's memory) sits behind
// XMoviePlatform: the Windows build loads the real module by full path only; the
// native build has no player, so movies stay off. Tests install a double.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "xgraphics_types.h"

constexpr int32_t kXMovieNoErr = 0;
constexpr int32_t kXMovieNotLoadedErr = -2093;    // the player could not be loaded
constexpr int32_t kXMovieMissingEntryErr = -2094; // one of its three entries is missing
constexpr int32_t kXMovieNoSessionErr = -2095;    // no session is active

// Opaque values of the player and the window system.
using XMovieWindow = void*;        // a window handle
using XMovieDeviceContext = void*; // a device context
using XMovieRef = intptr_t;        // a movie, controller, picture, port or palette of the player

// The dispatcher: selector and the call's arguments in order; out-values are
// passed as addresses. Returns the call's status or value.
using XQTDispatcherProc = intptr_t (*)(uint32_t selector, const intptr_t* arguments, size_t count);
using XQTEntryProc = intptr_t (*)();

struct XQTEntries {
  XQTEntryProc callComponentFunctionWithStorage;
  XQTEntryProc callComponent;
  XQTDispatcherProc dispatcher;
};

// The parameter block of a controller call: flags 0, the size in bytes of the
// parameters, the controller selector, the parameters.
struct XQTComponentParams {
  uint8_t flags;
  uint8_t parameterSize;
  int16_t what;
  intptr_t parameters[3];
};

// Selectors of the dispatcher.
enum XQTSelector : uint32_t {
  kQTInitializeLayer = 0x1D0008,
  kQTTerminateLayer = 0x1D0009,
  kQTGetGraphicsWorld = 0x1C0006,
  kQTSetGraphicsWorld = 0x1C0007,
  kQTEnterMovies = 0x20001,
  kQTExitMovies = 0x20002,
  kQTGetMoviesError = 0x20003,
  kQTGetMoviesStickyError = 0x20004,
  kQTClearMoviesStickyError = 0x200DE,
  kQTSetMovieActive = 0x20009,
  kQTGoToBeginningOfMovie = 0x2000D,
  kQTUpdateMovie = 0x2001F,
  kQTDisposeMovie = 0x20023,
  kQTCloseMovieFile = 0x200D5,
  kQTMakeFileSpec = 0xF00E2,
  kQTOpenMovieFile = 0x20192,
  kQTNewMovieFromFile = 0x200F0,
  kQTGetMoviePreferredRate = 0x200F3,
  kQTGetMoviePosterPicture = 0x200F7,
  kQTPictureToDIB = 0x17000F,
  kQTKillPicture = 0x1E0060,
  kQTGetWindowPort = 0x1D0003,
  kQTGetPortPalette = 0x170009,
  kQTGetMovieBox = 0x200F9,
  kQTNewMovieController = 0x2018A,
  kQTDisposeMovieController = 0x2018B,
  kQTWindowMessageToEvent = 0x1D000A,
  kQTCreatePortAssociation = 0x1D0001,
  kQTDestroyPortAssociation = 0x1D0002,
  kQTSetPort = 0x1E00E1,
  kQTDrawPicture = 0x1E005F,
  kQTComponentCall = 0x10000,
};

// Controller selectors of component calls.
enum XQTControllerSelector : int16_t {
  kMCIsPlayerEvent = 7,
  kMCDoAction = 9,
  kMCSetControllerAttached = 10,
  kMCSetVisible = 14,
  kMCGetVisible = 15,
  kMCGetControllerBoundsRect = 16,
  kMCDraw = 24,
  kMCIdle = 26,
  kMCPositionController = 36,
  kMCGetControllerInfo = 37,
  kMCSetActionFilterWithRefCon = 45,
};

// A window message as the player receives it.
struct XQTWindowMessage {
  XMovieWindow window;
  uint32_t message;
  uintptr_t firstParameter;
  intptr_t secondParameter;
  uint32_t time;
  uint32_t position; // x in the low, y in the high 16 bits
};

class XMoviePlatform {
 public:
  virtual ~XMoviePlatform() = default;
  // Finds and loads the player; kXMovieNoErr with all three entries bound, else
  // kXMovieNotLoadedErr or kXMovieMissingEntryErr with the module unloaded again.
  virtual int32_t LoadPlayer(XQTEntries* entries) = 0;
  virtual void UnloadPlayer() = 0;
  virtual XNRect ToDeviceUnits(XMovieDeviceContext dc, const XNRect& logical) = 0;
  // Sets the window origin of `dc`, returning the one it replaces.
  virtual XNPoint SetWindowOrigin(XMovieDeviceContext dc, XNPoint origin) = 0;
  virtual uint32_t MessageTime() = 0;
  virtual uint32_t MessagePosition() = 0;
  virtual bool FreeGlobalMemory(XMovieRef memory) = 0;
  virtual void DeletePalette(XMovieRef palette) = 0;
};

// The platform in use: the build's own unless a test installed another (null
// restores the build's own).
XMoviePlatform& CurrentMoviePlatform();
void SetMoviePlatform(XMoviePlatform* platform);

// Calls through the current entries (the stubs outside a session).
intptr_t XQTCall(uint32_t selector, std::initializer_list<intptr_t> arguments);
intptr_t XQTControllerCall(XMovieRef controller, XQTControllerSelector what, uint8_t parameterSize,
                           std::initializer_list<intptr_t> parameters);

// The status of the last attempt to load the player (kXMovieNoErr when loaded).
int32_t XMovieLoadStatus();
// The number of active sessions.
int XMovieSessionCount();
