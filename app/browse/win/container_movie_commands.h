// Movies in the container fields of browse windows: Space, Enter, a double
// click or Play on a container whose value refers to a movie opens the
// movie through the player (when one is installed) and starts or stops it.
// Without a player the container shows the movie's poster and opens like
// any other.
#pragma once
#include "doc_record.h"

namespace tabulo::browse {

// True when the selected container holds a movie reference and the player
// took the action (the movie opened, or its file was found missing and
// offered a replacement); false when there is no movie or no player.
bool OpenContainerMovieCommand(shell::DocRecord* doc);

}  // namespace tabulo::browse
