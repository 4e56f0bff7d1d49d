// Opening the movie a container value refers to, and playing it.
#include "container_movie.h"

#include "container_pictures.h"
#include "xmovie.h"

namespace tabulo::browse {
namespace {

constexpr size_t kOlderPathAt = 156;
constexpr int16_t kNoMovie = -1;

const ContainerItem* FindItem(const std::vector<ContainerItem>& items, uint32_t tag) {
  for (const ContainerItem& item : items)
    if (item.tag == tag) return &item;
  return nullptr;
}

// The result of one attempt, and whether it asks for another.
struct Attempt {
  int16_t result;
  bool again;
};

// Only a stored replacement asks for another attempt. A declined offer ends with -1, and an offer
// that may not be made ends with kMovieFileNotFound.
Attempt OfferReplacement(std::vector<ContainerItem>* items, MovieOpenHost& host) {
  if (!host.MayOfferReplacement()) return {kMovieFileNotFound, false};
  const bool chosen = host.OfferReplacement(items);
  return {chosen ? int16_t(0) : kNoMovie, chosen};
}

Attempt OpenFromPath(const std::string& path, std::vector<ContainerItem>* items, MovieOpenHost& host) {
  if (!host.FileExists(path)) {
    host.ShowMissingFile(path);
    return OfferReplacement(items, host);
  }
  // The file exists but may not open. That ends the attempts with -1 and no replacement is
  // offered.
  return {host.OpenMovie(path) ? int16_t(0) : kNoMovie, false};
}

Attempt OpenFromItems(std::vector<ContainerItem>* items, MovieOpenHost& host) {
  const ContainerItem* pathItem = FindItem(*items, Tag("PATH"));
  if (pathItem == nullptr) return OfferReplacement(items, host);
  // An item of 4 bytes or fewer is only a mark, and the host resolves the reference instead. A
  // longer one carries the path itself.
  if (pathItem->data.size() <= 4) {
    std::string path;
    if (!host.ResolveMovieReference(&path)) return {kMovieFileNotFound, false};
    // A replacement stored is opened by the next attempt, from its own items.
    return OpenFromPath(path, items, host);
  }
  const std::string path = OlderMoviePath(pathItem->data);
  return OpenFromPath(path, items, host);
}

}  // namespace

std::string OlderMoviePath(const std::vector<uint8_t>& pathItem) {
  // There must be a byte at 156 to read the length from, and this test also keeps the unsigned
  // subtraction below from wrapping.
  if (pathItem.size() <= kOlderPathAt) return std::string();
  const size_t length = pathItem[kOlderPathAt];
  // A 160-byte item has 3 bytes after the length byte, so a length of 3 is accepted and 4 gives an
  // empty path.
  if (length > pathItem.size() - kOlderPathAt - 1) return std::string();
  return std::string(pathItem.begin() + kOlderPathAt + 1, pathItem.begin() + kOlderPathAt + 1 + length);
}

int16_t OpenContainerMovie(std::vector<ContainerItem>* items, MovieOpenHost& host) {
  int16_t result = kNoMovie;
  // Each round reads the items afresh, so a replacement stored by one attempt is opened by the
  // next. One stored in the last round still ends with 0 but has not been opened here, so 0 alone
  // does not prove that a movie is open.
  for (int attempt = 0; attempt < kMovieAttempts; ++attempt) {
    const Attempt made = OpenFromItems(items, host);
    result = made.result;
    if (!made.again) break;
  }
  return result;
}

void ToggleContainerMovie(XQTMovie& movie, bool* playing) {
  // The end is tested before the flag, because the flag may still say playing when the movie has
  // just run out. The rewound movie then falls through to the start below.
  if (movie.IsDone()) {
    movie.GoToBeginning();
    *playing = false;
  } else if (*playing) {
    movie.StartStop(false);
    *playing = false;
    return;
  }
  movie.StartStop(true);
  *playing = true;
}

}  // namespace tabulo::browse
