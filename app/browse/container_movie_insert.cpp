// Choosing a movie file for a container and storing the reference to it.
#include "container_movie_insert.h"

#include "container_movie.h"
#include "container_pictures.h"
#include "xmovie.h"

namespace tabulo::browse {
namespace {

// The value's items: the poster (when the player gives one), the file's
// reference items and the 4-byte mark. False when the file cannot be
// referred to: nothing is stored then.
bool BuildMovieItems(const std::string& path, XQTMovie& movie, std::vector<ContainerItem>* items,
                     MovieInsertHost& host) {
  items->clear();
  std::vector<uint8_t> poster;
  if (host.PosterPicture(movie, &poster)) items->push_back({Tag("PICT"), std::move(poster)});
  std::vector<ContainerItem> reference;
  if (!host.FileReferenceItems(path, &reference)) return false;
  items->insert(items->end(), reference.begin(), reference.end());
  items->push_back({Tag("PATH"), {0, 0, 0, 0}});
  return true;
}

}  // namespace

bool InsertMovie(std::vector<ContainerItem>* items, int16_t promptId, bool replacing, MovieInsertHost& host) {
  std::string path;
  if (!replacing && host.StepSkipsDialog(&path)) {
    // The step's file, checked like a chosen one.
  } else if (!host.ChooseMovieFile(promptId, &path)) {
    host.ShowErrorAlert(kUserCancelled);
    return false;
  }
  int16_t failure = 0;
  std::unique_ptr<XQTMovie> movie;
  if (!host.FileExists(path)) failure = kMovieFileNotFound;
  else if ((movie = host.OpenMovie(path)) == nullptr) failure = kMovieNotInsertedAlert;
  if (failure != 0) {
    host.ShowMovieNotInserted(failure);
    host.UpdateWindow();
    return false;
  }
  std::vector<ContainerItem> built;
  const bool made = BuildMovieItems(path, *movie, &built, host);
  movie.reset();  // it served only to give the poster
  if (!made) return false;
  const int16_t code = host.StoreItems(built);
  host.ShowErrorAlert(code);
  if (code != 0) return false;
  *items = std::move(built);
  return true;
}

}  // namespace tabulo::browse
