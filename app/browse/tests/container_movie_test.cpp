// Opening a container's movie: the attempts, alerts and replacement offers
// for each kind of reference against a scripted window; and Space on a
// movie started, stopped and rewound through the graphics library's movie
// classes over a double of the player.
#include "container_movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "container_movie_display.h"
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

// The player's double: a movie and controller that open, every call made
// recorded by name (controller calls as "mc <selector>", actions as
// "action <action> <parameter>"), and the answers the test sets: the movie's
// box, the controller's info flags (0x40 playing, 0x20 has sound), its
// visibility, the volume, the sticky error and the answer to a message.
struct PlayerDouble {
  std::vector<std::string> calls;
  std::vector<intptr_t> playRates;
  int32_t info = 0;
  XNRect box{0, 0, 240, 320};
  intptr_t controller = 0x6000;
  bool visible = true;
  int16_t volume = 256;
  intptr_t stickyError = 0;
  bool takesMessage = true;
  XNRect newControllerRect{}, positionedMovie{}, positionedBar{};
  const ContainerMovieDisplay* display = nullptr;
  bool inEventDuringMessage = false;
};
PlayerDouble* playerDouble = nullptr;

std::string Named(uint32_t selector, const intptr_t* arguments) {
  switch (selector) {
    case kQTGetMovieBox: return "box";
    case kQTNewMovieController: return "new controller";
    case kQTDisposeMovieController: return "dispose controller";
    case kQTDisposeMovie: return "dispose movie";
    case kQTCloseMovieFile: return "close file";
    case kQTSetMovieActive: return "active " + std::to_string(arguments[1]);
    case kQTGoToBeginningOfMovie: return "rewind";
    case kQTUpdateMovie: return "update";
    case kQTGetMoviesStickyError: return "sticky";
    case kQTClearMoviesStickyError: return "clear sticky";
    default: return "call " + std::to_string(selector);
  }
}

intptr_t ControllerCall(const XQTComponentParams& block, PlayerDouble& player) {
  const intptr_t* p = block.parameters;
  switch (block.what) {
    case kMCGetControllerInfo: *reinterpret_cast<int32_t*>(p[0]) = player.info; return 0;
    case kMCDoAction:
      player.calls.push_back("action " + std::to_string(p[0]) + " " + std::to_string(p[0] == kMCActionGetVolume ? 0 : p[1]));
      if (p[0] == kMCActionPlay) player.playRates.push_back(p[1]);
      if (p[0] == kMCActionGetVolume) *reinterpret_cast<int16_t*>(p[1]) = player.volume;
      return 0;
    case kMCSetVisible: player.visible = p[0] != 0; player.calls.push_back("visible " + std::to_string(p[0])); return 0;
    case kMCGetVisible: return player.visible ? 1 : 0;
    case kMCPositionController:
      player.positionedMovie = *reinterpret_cast<const XNRect*>(p[0]);
      player.positionedBar = *reinterpret_cast<const XNRect*>(p[1]);
      player.calls.push_back("position " + std::to_string(p[2]));
      return 0;
    case kMCIsPlayerEvent:
      player.inEventDuringMessage = player.display != nullptr && player.display->IsInMovieEvent();
      player.calls.push_back("message");
      return player.takesMessage ? 1 : 0;
    case kMCIdle: player.calls.push_back("idle"); return 0;
    case kMCDraw: player.calls.push_back("draw"); return 0;
    case kMCSetControllerAttached: player.calls.push_back("attached " + std::to_string(p[0])); return 0;
    default: return 0;
  }
}

intptr_t DoubleDispatcher(uint32_t selector, const intptr_t* arguments, size_t) {
  PlayerDouble& player = *playerDouble;
  switch (selector) {
    case kQTNewMovieFromFile: *reinterpret_cast<intptr_t*>(arguments[0]) = 0x5000; return 0;
    case kQTOpenMovieFile: *reinterpret_cast<int16_t*>(arguments[1]) = 9; return 0;
    case kQTGetMoviePreferredRate: return 0x10000;
    case kQTComponentCall: return ControllerCall(*reinterpret_cast<const XQTComponentParams*>(arguments[1]), player);
    default: break;
  }
  if (selector == kQTMakeFileSpec || selector == kQTOpenMovieFile || selector == kQTNewMovieFromFile ||
      selector == kQTGetWindowPort || selector == kQTWindowMessageToEvent)
    return 0;
  player.calls.push_back(Named(selector, arguments));
  if (selector == kQTGetMovieBox) *reinterpret_cast<XNRect*>(arguments[1]) = player.box;
  if (selector == kQTNewMovieController) {
    player.newControllerRect = *reinterpret_cast<const XNRect*>(arguments[1]);
    return player.controller;
  }
  if (selector == kQTGetMoviesStickyError) return player.stickyError;
  if (selector == kQTClearMoviesStickyError) player.stickyError = 0;
  return 0;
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

// A session over the double for each test.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    playerDouble = &player;
    SetMoviePlatform(&platform);
    ASSERT_TRUE(XMovieBeginSession());
  }
  void TearDown() override {
    XMovieEndSession();
    SetMoviePlatform(nullptr);
    playerDouble = nullptr;
  }
  std::unique_ptr<XQTMovie> Open() {
    std::unique_ptr<XQTMovie> movie(XQTMovie::CreateNewMovieFromFile("C:\\m.mov", 1, nullptr, nullptr));
    EXPECT_NE(movie, nullptr);
    player.calls.clear();
    return movie;
  }
  PlayerDouble player;
  DoublePlatform platform;
};

TEST_F(PlayerTest, SpaceStartsStopsAndStartsAgainAtTheEnd) {
  std::unique_ptr<XQTMovie> movie = Open();
  ASSERT_NE(movie->CreateMovieController(XNRect{0, 0, 16, 100}, 10, false), nullptr);
  const intptr_t kStop = 0, kPlay = 0x10000;
  const struct {
    const char* what;
    int32_t info;
    bool playing, playingAfter;
    intptr_t rate;
    bool rewound;
  } steps[] = {
      {"stopped within the movie: started", 0x40, false, true, kPlay, false},
      {"playing: stopped", 0x40, true, false, kStop, false},
      {"stopped again: started", 0x40, false, true, kPlay, false},
      {"at its end while marked playing: rewound and started", 0, true, true, kPlay, true},
  };
  for (const auto& step : steps) {
    player.info = step.info;
    player.playRates.clear();
    player.calls.clear();
    bool playing = step.playing;
    ToggleContainerMovie(*movie, &playing);
    EXPECT_EQ(playing, step.playingAfter) << step.what;
    EXPECT_EQ(player.playRates, std::vector<intptr_t>{step.rate}) << step.what;
    EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "rewind"), step.rewound ? 1 : 0) << step.what;
  }
}

// The window as a script: whether a script runs, what was invalidated, alerts.
struct DisplayHost : MovieDisplayHost {
  bool scriptRunning = false;
  std::vector<PixelRect> invalidated;
  int outOfMemory = 0;
  bool ScriptRunning() override { return scriptRunning; }
  void InvalidateArea(const PixelRect& area) override { invalidated.push_back(area); }
  void ShowOutOfMemory() override { ++outOfMemory; }
};

bool Same(const XNRect& a, const PixelRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
bool Same(const PixelRect& a, const PixelRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

const PixelRect kFrame{30, 20, 150, 200}, kView{30, 20, 150, 200};

TEST_F(PlayerTest, ShownWithItsBarBelowTheFieldInTheCallOrder) {
  DisplayHost host;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kView, kPictureReduce | kPictureProportional, host));
  EXPECT_EQ(player.calls, (std::vector<std::string>{"box", "new controller", "attached 0", "position 10",
                                                    "action 14 256", "visible 1", "active 1", "action 32 1"}));
  // A 320 x 240 movie reduced into 180 x 120 keeping its proportions: 160 x 120.
  EXPECT_EQ(display.MovieRect().right - display.MovieRect().left, 160);
  EXPECT_EQ(display.MovieRect().bottom - display.MovieRect().top, 120);
  EXPECT_TRUE(Same(display.MovieRect(), FitPictureRect({0, 0, 240, 320}, kFrame, kPictureReduce | kPictureProportional)));
  const PixelRect bar{150, 20, 166, 200};
  EXPECT_TRUE(Same(display.BarRect(), bar));
  EXPECT_TRUE(Same(player.newControllerRect, bar));
  EXPECT_TRUE(Same(player.positionedBar, bar));
  EXPECT_TRUE(Same(player.positionedMovie, display.MovieRect()));
  EXPECT_EQ(display.ViewRect().bottom, 166) << "the view takes the bar";
  EXPECT_EQ(display.Flags(), kMovieOpenFlag | kMovieControllerFlag);
  ASSERT_EQ(host.invalidated.size(), 1u);
  EXPECT_TRUE(Same(host.invalidated[0], display.ViewRect()));

  player.calls.clear();
  display.Draw();
  EXPECT_EQ(player.calls, (std::vector<std::string>{"draw", "update"}));
}

TEST_F(PlayerTest, ATinyMovieGetsFivePixelsAndNoControllerLeavesTheFieldAlone) {
  DisplayHost host;
  ContainerMovieDisplay display;
  player.box = XNRect{10, 10, 12, 13};  // 3 x 2, kept at its size
  ASSERT_TRUE(display.Show(Open(), kFrame, kView, 0, host));
  const PixelRect fitted = FitPictureRect({0, 0, 2, 3}, kFrame, 0);
  EXPECT_EQ(display.MovieRect().top, fitted.top);
  EXPECT_EQ(display.MovieRect().left, fitted.left);
  EXPECT_EQ(display.MovieRect().right - display.MovieRect().left, kMovieMinimumSide);
  EXPECT_EQ(display.MovieRect().bottom - display.MovieRect().top, kMovieMinimumSide);

  player.controller = 0;  // the player makes no controller
  ContainerMovieDisplay none;
  host.invalidated.clear();
  EXPECT_FALSE(none.Show(Open(), kFrame, kView, 0, host));
  EXPECT_EQ(none.Flags(), 0);
  EXPECT_TRUE(Same(none.ViewRect(), kView));
  EXPECT_TRUE(host.invalidated.empty());
  player.calls.clear();
  EXPECT_FALSE(none.Event(0x201, 0, 0, host));
  EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "message"), 0);
}

TEST_F(PlayerTest, AScriptHidesTheBarAndItsEndShowsItAgainAtTheNextIdle) {
  DisplayHost host;
  host.scriptRunning = true;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kView, 0, host));
  EXPECT_EQ(player.calls[5], "visible 0");
  EXPECT_EQ(display.ViewRect().bottom, kView.bottom);
  const struct {
    const char* what;
    bool script;
    int viewBottom;
    std::vector<std::string> calls;
  } steps[] = {
      {"the script still runs: nothing changes", true, 150, {"sticky", "idle", "idle"}},
      {"the script ended: the bar is shown", false, 166, {"sticky", "idle", "visible 1", "idle"}},
      {"shown already", false, 166, {"sticky", "idle", "idle"}},
      {"a script runs again: hidden", true, 150, {"sticky", "idle", "visible 0", "idle"}},
  };
  for (const auto& step : steps) {
    host.scriptRunning = step.script;
    player.calls.clear();
    host.invalidated.clear();
    display.Idle(host);
    EXPECT_EQ(player.calls, step.calls) << step.what;
    EXPECT_EQ(display.ViewRect().bottom, step.viewBottom) << step.what;
    EXPECT_EQ(host.invalidated.size(), step.calls.size() == 4 ? 1u : 0u) << step.what;
  }
}

TEST_F(PlayerTest, IdleTracksTheEndAndOutOfMemoryClosesWithAlert2) {
  DisplayHost host;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kView, 0, host));
  player.info = 0x40;
  display.Idle(host);
  EXPECT_EQ(display.Flags() & kMovieNotAtEndFlag, kMovieNotAtEndFlag);
  player.info = 0;
  display.Idle(host);
  EXPECT_EQ(display.Flags() & kMovieNotAtEndFlag, 0);

  player.stickyError = kMovieOutOfMemory;
  player.calls.clear();
  display.Idle(host);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"sticky", "clear sticky", "dispose controller", "dispose movie",
                                                    "close file"}));
  EXPECT_EQ(host.outOfMemory, 1);
  EXPECT_EQ(display.Movie(), nullptr);
  EXPECT_EQ(display.Flags(), 0);
  EXPECT_EQ(display.ViewRect().bottom, kView.bottom) << "the bar's pixels given back";
}

TEST_F(PlayerTest, MessagesReachTheControllerWhileMarkedInAnEvent) {
  DisplayHost host;
  ContainerMovieDisplay display;
  player.display = &display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kView, 0, host));
  for (bool takes : {true, false}) {
    player.takesMessage = takes;
    player.calls.clear();
    EXPECT_EQ(display.Event(0x201, 1, 0x00500040, host), takes);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"message", "sticky", "idle", "idle"}));
    EXPECT_TRUE(player.inEventDuringMessage);
    EXPECT_FALSE(display.IsInMovieEvent());
  }
}

TEST_F(PlayerTest, TheLastMoviesVolumeIsTheNextOnes) {
  DisplayHost host;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kView, 0, host));
  player.info = 0x20;  // has sound: the volume is asked
  player.volume = 77;
  player.calls.clear();
  host.invalidated.clear();
  display.Close(host);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"action 15 0", "dispose controller", "dispose movie", "close file"}));
  EXPECT_EQ(display.Volume(), 77);
  ASSERT_EQ(host.invalidated.size(), 1u);
  EXPECT_TRUE(Same(host.invalidated[0], display.BarRect()));
  EXPECT_EQ(display.ViewRect().bottom, kView.bottom);
  ASSERT_TRUE(display.Show(Open(), kFrame, kView, 0, host));
  EXPECT_EQ(player.calls[4], "action 14 77");
  player.info = 0x40;
  display.Toggle();
  EXPECT_TRUE(display.Playing());
}

}  // namespace
}  // namespace tabulo::browse
