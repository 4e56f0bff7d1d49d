// Movies in the container fields of browse windows: Space, Enter, a double
// click or Play on a container whose value refers to a movie opens the
// movie through the player (when one is installed), shows it in the field
// with its controller bar below, and starts or stops it. The window owns
// its one open movie; it is given idle time by the program's idle pass,
// drawn with the window, takes the clicks on its bar, and is closed once
// its container is no longer the selected one. Without a player the
// container shows the movie's poster and opens like any other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "container_movie_display.h"
#include "doc_record.h"
#include "window_movie_port.h"

namespace tabulo::browse {

// The movie a browse window shows, and the container value it was opened for.
// The window's player port is kept for its life (and outlives its movie);
// the movie's rectangles follow its container's frame (in content pixels)
// from the one it was shown in, whatever scrolled it.
struct WindowMovie {
  WindowMoviePort port;
  ContainerMovieDisplay display;
  std::vector<uint8_t> valueId;
  PixelRect shownIn;
};

// The window's movie; null for a document without a browse window. The
// browse window defines it, as the owner.
WindowMovie* BrowseWindowMovie(shell::DocRecord* doc);

// Start-up: the movie player is started when it can be loaded, and the
// system environment's movie flag says so (Insert Movie and the opening of
// movies go by it); false without a player. Shut-down ends its use.
bool StartMovieSupport();
void StopMovieSupport();

// True when the selected container holds a movie reference and the player
// took the action (the movie opened, or its file was found missing and
// offered a replacement); false when there is no movie or no player.
bool OpenContainerMovieCommand(shell::DocRecord* doc);

// The idle pass: the open movie's time, or its close once its container is
// no longer selected or holds another value.
void ContainerMovieIdle(shell::DocRecord* doc);

// Draws the open movie and its bar, after the window's content.
void DrawContainerMovie(shell::DocRecord* doc);

// A click at content point (h, v): true when the movie's controller took it.
bool ContainerMovieClick(shell::DocRecord* doc, int h, int v);

// A key while the movie's container is selected: true when the controller took it.
bool ContainerMovieKey(shell::DocRecord* doc, uint32_t character);

// The Insert Movie dialog (no prompt): the movie file chosen; false when
// cancelled.
bool RunInsertMovieDialog(std::string* path);
// Insert Movie into the selected container, with no prompt: 0 when stored,
// else 1.
int16_t InsertMovieCommand(shell::DocRecord* doc);

}  // namespace tabulo::browse
