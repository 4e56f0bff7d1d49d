// Opening a container's movie: the attempts, alerts and replacement offers
// for each kind of reference against a scripted window; and Space on a
// movie started, stopped and rewound through the graphics library's movie
// classes over a double of the player.
#include "container_movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "container_pictures.h"
#include "xmovie.h"

namespace tabulo::browse {
namespace {

std::vector<uint8_t> OlderPathItem(const std::string& path) {
  std::vector<uint8_t> item(157 + path.size(), 0);
  item[156] = uint8_t(path.size());
  std::copy(path.begin(), path.end(), item.begin() + 157);
  return item;
}

// The window and document as a script: which files exist, what the value's
// reference resolves to, and the user's answers to the replacement offers
// (a path chosen, or empty for Cancel).
struct ScriptedHost : MovieOpenHost {
  std::set<std::string> files, movies;
  bool resolves = true, mayOffer = true;
  std::string resolved;
  std::vector<std::string> answers;
  // What happened.
  std::vector<std::string> alerts, opened;
  int offers = 0;

  bool ResolveMovieReference(std::string* path) override {
    *path = resolved;
    return resolves;
  }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  void ShowMissingFile(const std::string& path) override { alerts.push_back(path); }
  bool MayOfferReplacement() override { return mayOffer; }
  bool OfferReplacement(std::vector<ContainerItem>* items) override {
    const std::string answer = offers < int(answers.size()) ? answers[size_t(offers)] : std::string();
    ++offers;
    if (answer.empty()) return false;
    // The replacement is stored as a file reference with a 4-byte 'PATH'.
    *items = {{Tag("FPTH"), std::vector<uint8_t>(answer.begin(), answer.end())}, {Tag("PATH"), {0, 0, 0, 0}}};
    resolved = answer;
    return true;
  }
  bool OpenMovie(const std::string& path) override {
    opened.push_back(path);
    return movies.count(path) != 0;
  }
};

TEST(OpenContainerMovie, AttemptsAlertsAndOffers) {
  const std::vector<ContainerItem> reference = {{Tag("PICT"), {0, 10}}, {Tag("PATH"), {0, 0, 0, 0}}};
  const std::vector<ContainerItem> older = {{Tag("PATH"), OlderPathItem("C:\\old\\clip.mov")}};
  const std::vector<ContainerItem> noPath = {{Tag("moov"), {1, 2, 3}}};
  const struct {
    const char* what;
    std::vector<ContainerItem> items;
    const char* resolved;
    std::set<std::string> files;
    bool resolves, mayOffer;
    std::vector<std::string> answers;
    int16_t result;
    std::vector<std::string> alerts;
    int offers;
    std::vector<std::string> opened;
  } cases[] = {
      {"the file is there", reference, "C:\\m.mov", {"C:\\m.mov"}, true, true, {}, 0, {}, 0, {"C:\\m.mov"}},
      {"the file is gone, Cancel", reference, "C:\\m.mov", {}, true, true, {""}, -1, {"C:\\m.mov"}, 1, {}},
      {"the file is gone, a replacement opened", reference, "C:\\m.mov", {"C:\\new.mov"}, true, true, {"C:\\new.mov"}, 0,
       {"C:\\m.mov"}, 1, {"C:\\new.mov"}},
      {"every replacement gone too: three offers at most", reference, "C:\\m.mov", {}, true, true,
       {"C:\\a.mov", "C:\\b.mov", "C:\\c.mov", "C:\\d.mov"}, 0, {"C:\\m.mov", "C:\\a.mov", "C:\\b.mov"}, 3, {}},
      {"a script without interaction: the alert, no offer", reference, "C:\\m.mov", {}, true, false, {"C:\\a.mov"},
       kMovieFileNotFound, {"C:\\m.mov"}, 0, {}},
      {"a reference that cannot be resolved", reference, "C:\\m.mov", {}, false, true, {}, kMovieFileNotFound, {}, 0, {}},
      {"not a movie", reference, "C:\\text.mov", {"C:\\text.mov"}, true, true, {}, -1, {}, 0, {"C:\\text.mov"}},
      {"an older path that is there", older, "C:\\m.mov", {"C:\\old\\clip.mov"}, true, true, {}, 0, {}, 0,
       {"C:\\old\\clip.mov"}},
      {"an older path that is gone, then replaced", older, "C:\\m.mov", {"C:\\new.mov"}, true, true, {"C:\\new.mov"}, 0,
       {"C:\\old\\clip.mov"}, 1, {"C:\\new.mov"}},
      {"no path item: an offer without an alert, Cancel", noPath, "C:\\m.mov", {}, true, true, {""}, -1, {}, 1, {}},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    host.files = c.files;
    host.movies = {"C:\\m.mov", "C:\\new.mov", "C:\\old\\clip.mov"};
    host.resolves = c.resolves;
    host.mayOffer = c.mayOffer;
    host.resolved = c.resolved;
    host.answers = c.answers;
    std::vector<ContainerItem> items = c.items;
    EXPECT_EQ(OpenContainerMovie(&items, host), c.result) << c.what;
    EXPECT_EQ(host.alerts, c.alerts) << c.what;
    EXPECT_EQ(host.offers, c.offers) << c.what;
    EXPECT_EQ(host.opened, c.opened) << c.what;
    EXPECT_LE(int(host.alerts.size()), kMovieAttempts) << c.what;
  }
}

TEST(OlderMoviePath, PathWithinTheItem) {
  EXPECT_EQ(OlderMoviePath(OlderPathItem("C:\\a.mov")), "C:\\a.mov");
  EXPECT_EQ(OlderMoviePath({0, 0, 0, 0}), "");
  std::vector<uint8_t> cut = OlderPathItem("C:\\a.mov");
  cut.pop_back();  // the stated length runs past the item
  EXPECT_EQ(OlderMoviePath(cut), "");
  EXPECT_EQ(OlderMoviePath(std::vector<uint8_t>(157, 0)), "");
}

// The player's double: a movie and controller that open, the controller's
// play actions recorded, and "playing" (info flag 0x40) as the test sets it.
struct PlayerDouble {
  std::vector<intptr_t> playRates;
  int32_t info = 0;
};
PlayerDouble* playerDouble = nullptr;

intptr_t DoubleDispatcher(uint32_t selector, const intptr_t* arguments, size_t) {
  switch (selector) {
    case kQTNewMovieFromFile: *reinterpret_cast<intptr_t*>(arguments[0]) = 0x5000; return 0;
    case kQTNewMovieController: return 0x6000;
    case kQTGetMoviePreferredRate: return 0x10000;
    case kQTComponentCall: {
      auto* block = reinterpret_cast<const XQTComponentParams*>(arguments[1]);
      if (block->what == kMCGetControllerInfo) *reinterpret_cast<int32_t*>(block->parameters[0]) = playerDouble->info;
      if (block->what == kMCDoAction && block->parameters[0] == kMCActionPlay)
        playerDouble->playRates.push_back(block->parameters[1]);
      return 0;
    }
    default: return 0;
  }
}

intptr_t DoubleEntry() { return 0; }

struct DoublePlatform : XMoviePlatform {
  int32_t LoadPlayer(XQTEntries* entries) override {
    entries->callComponentFunctionWithStorage = DoubleEntry;
    entries->callComponent = DoubleEntry;
    entries->dispatcher = DoubleDispatcher;
    return kXMovieNoErr;
  }
  void UnloadPlayer() override {}
  XNRect ToDeviceUnits(XMovieDeviceContext, const XNRect& r) override { return r; }
  XNPoint SetWindowOrigin(XMovieDeviceContext, XNPoint origin) override { return origin; }
  uint32_t MessageTime() override { return 0; }
  uint32_t MessagePosition() override { return 0; }
  bool FreeGlobalMemory(XMovieRef) override { return true; }
  void DeletePalette(XMovieRef) override {}
};

TEST(ToggleContainerMovie, SpaceStartsStopsAndStartsAgainAtTheEnd) {
  PlayerDouble player;
  DoublePlatform platform;
  playerDouble = &player;
  SetMoviePlatform(&platform);
  ASSERT_TRUE(XMovieBeginSession());
  XQTMovie* movie = XQTMovie::CreateNewMovieFromFile("C:\\m.mov", 1, nullptr, nullptr);
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(movie->CreateMovieController(XNRect{0, 0, 16, 100}, 10, false), nullptr);
  const intptr_t kStop = 0, kPlay = 0x10000;
  const struct {
    const char* what;
    int32_t info;
    bool playing, playingAfter;
    intptr_t rate;
  } steps[] = {
      {"stopped within the movie: started", 0x40, false, true, kPlay},
      {"playing: stopped", 0x40, true, false, kStop},
      {"stopped again: started", 0x40, false, true, kPlay},
      {"at its end while marked playing: started again", 0, true, true, kPlay},
  };
  for (const auto& step : steps) {
    player.info = step.info;
    player.playRates.clear();
    bool playing = step.playing;
    ToggleContainerMovie(*movie, &playing);
    EXPECT_EQ(playing, step.playingAfter) << step.what;
    EXPECT_EQ(player.playRates, std::vector<intptr_t>{step.rate}) << step.what;
  }
  delete movie;
  XMovieEndSession();
  SetMoviePlatform(nullptr);
  playerDouble = nullptr;
}

}  // namespace
}  // namespace tabulo::browse
