// The movie platform of builds without a movie player: loading always fails
// (so sessions never start and movie features stay off), device units equal
// logical units, and there are no window origins, messages or global memory.
#include "movie_player.h"

namespace {

class NoPlayerPlatform : public XMoviePlatform {
 public:
  int32_t LoadPlayer(XQTEntries*) override { return kXMovieNotLoadedErr; }
  void UnloadPlayer() override {}
  XNRect ToDeviceUnits(XMovieDeviceContext, const XNRect& logical) override { return logical; }
  XNPoint SetWindowOrigin(XMovieDeviceContext, XNPoint) override { return XNPoint{0, 0}; }
  uint32_t MessageTime() override { return 0; }
  uint32_t MessagePosition() override { return 0; }
  bool FreeGlobalMemory(XMovieRef) override { return false; }
  void DeletePalette(XMovieRef) override {}
};

} // namespace

XMoviePlatform& DefaultMoviePlatform() {
  static NoPlayerPlatform platform;
  return platform;
}
