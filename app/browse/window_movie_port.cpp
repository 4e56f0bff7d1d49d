// The player's port of a document window.
#include "window_movie_port.h"

namespace tabulo::browse {

WindowMoviePort::~WindowMoviePort() {
  // The player may have gone with the session; its stubs answer then.
  if (port_ != nullptr) XMovieDestroyDestroyPort(port_);
}

bool WindowMoviePort::SetWindowMoviePort(XMovieWindow window, XMovieDeviceContext dc) {
  if (port_ != nullptr) {
    XMovieSetPort(port_);
    return true;
  }
  port_ = XMovieAssociatePort(window, dc);  // made current as it is made
  return port_ != nullptr;
}

}  // namespace tabulo::browse
