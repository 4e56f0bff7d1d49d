// Movies in container fields: a value holds no movie, only a reference to
// its file ('PATH' with the file reference items beside it, or an older
// 'PATH' naming the file's path itself) and its poster picture ('PICT',
// drawn like any picture). When the field becomes active the movie is
// opened from the reference; a file that is gone is named in alert 100 and
// the user may choose a replacement. The attempts are bounded, so a
// reference that keeps failing cannot keep the user in alerts. Playing and
// stopping go through the graphics library's movie classes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "container_values.h"

class XQTMovie;

namespace tabulo::browse {

// What opening needs from the window and the document.
class MovieOpenHost {
 public:
  virtual ~MovieOpenHost() = default;
  // The path the active value's file reference resolves to; false when it
  // cannot be resolved.
  virtual bool ResolveMovieReference(std::string* path) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Alert 100 naming the file.
  virtual void ShowMissingFile(const std::string& path) = 0;
  // False while a script runs without interaction: nothing is offered.
  virtual bool MayOfferReplacement() = 0;
  // Insert Movie for the active value; true when a replacement was chosen
  // and stored, `items` then holding the new value's items.
  virtual bool OfferReplacement(std::vector<ContainerItem>* items) = 0;
  // Opens the movie of the file; false when it cannot be opened.
  virtual bool OpenMovie(const std::string& path) = 0;
};

constexpr int kMovieAttempts = 3;
constexpr int16_t kMovieFileNotFound = -43;

// The path an older 'PATH' item names (a length-prefixed text at byte 156);
// empty when the item is the 4-byte form or too short to hold one.
std::string OlderMoviePath(const std::vector<uint8_t>& pathItem);

// Opens the movie the items refer to, in at most kMovieAttempts attempts:
// 0 when a movie is open or a replacement was stored, -1 when none was
// chosen or the movie could not be opened, kMovieFileNotFound when the
// reference cannot be resolved or the file is gone and nothing may be
// offered. `items` is updated with a replacement's items.
int16_t OpenContainerMovie(std::vector<ContainerItem>* items, MovieOpenHost& host);

// Space, Enter or a double click on a container showing a movie: at its end
// the movie is rewound; playing, it is stopped; else started. `playing` is
// the field's flag of a movie not at its end.
void ToggleContainerMovie(XQTMovie& movie, bool* playing);

}  // namespace tabulo::browse
