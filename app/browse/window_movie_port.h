// A document window's port of the movie player: made on first use and kept
// with the window, made current before a movie of the window is opened or
// drawn, and let go with the window.
#pragma once
#include "xmovie.h"

namespace tabulo::browse {

class WindowMoviePort {
 public:
  WindowMoviePort() = default;
  ~WindowMoviePort();
  WindowMoviePort(const WindowMoviePort&) = delete;
  WindowMoviePort& operator=(const WindowMoviePort&) = delete;

  // Makes the window's port current, creating it with the window and its
  // device context on first use; false when the player gives none.
  bool SetWindowMoviePort(XMovieWindow window, XMovieDeviceContext dc);
  bool Created() const { return port_ != nullptr; }

 private:
  XMovieGrafOpaque* port_ = nullptr;
};

}  // namespace tabulo::browse
