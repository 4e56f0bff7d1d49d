// Insert Movie: the user chooses a movie file, the player opens it once to
// give its poster frame, and the container's value becomes the poster, the
// file's reference items and a 4-byte 'PATH' mark. A file that is gone or
// that the player cannot open as a movie is named by its error number in
// alert 709 and nothing is stored, so the value never refers to a file that
// is not a movie.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container_values.h"

class XQTMovie;

namespace tabulo::browse {

// What inserting needs from the window and the document.
class MovieInsertHost {
 public:
  virtual ~MovieInsertHost() = default;
  // The Insert Movie dialog with the prompt text of `promptId` (0: none);
  // false when it was cancelled.
  virtual bool ChooseMovieFile(int16_t promptId, std::string* path) = 0;
  // True while a script step performed without dialog runs, `path` then
  // the file it names (empty when it names none).
  virtual bool StepSkipsDialog(std::string* path) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // The window's movie port made current and the movie opened; null when
  // the player cannot open the file as a movie.
  virtual std::unique_ptr<XQTMovie> OpenMovie(const std::string& path) = 0;
  // The movie's poster frame as a picture; false when the player gives none.
  virtual bool PosterPicture(XQTMovie& movie, std::vector<uint8_t>* picture) = 0;
  // The items by which the document refers to the file; false when it
  // cannot refer to it.
  virtual bool FileReferenceItems(const std::string& path, std::vector<ContainerItem>* items) = 0;
  // Stores the items as the active container's value: the core's code.
  virtual int16_t StoreItems(const std::vector<ContainerItem>& items) = 0;
  virtual void ShowErrorAlert(int16_t code) = 0;
  // Alert 709 with `number` as its parameter text.
  virtual void ShowMovieNotInserted(int16_t number) = 0;
  virtual void UpdateWindow() = 0;
};

constexpr int16_t kMovieNotInsertedAlert = 709;
constexpr int16_t kUserCancelled = 1;

// Runs Insert Movie with the prompt `promptId` (0: none). The command (not
// a replacement for a missing movie) run by a script step performed
// without dialog takes the step's file. True when the new value was
// stored, `items` then holding its items.
bool InsertMovie(std::vector<ContainerItem>* items, int16_t promptId, bool replacing, MovieInsertHost& host);

}  // namespace tabulo::browse
