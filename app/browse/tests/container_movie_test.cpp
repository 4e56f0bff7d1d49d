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
#include "container_movie_insert.h"
#include "container_pictures.h"
#include "window_movie_port.h"
#include "xmovie.h"

namespace tabulo::browse {
namespace {

// Lays out an older path item: the length is the byte at offset 156 and the text follows at 157,
// with nothing after it. "C:\\a.mov" has 8 characters, so the item is 165 bytes with 8 at offset
// 156. The length is a single byte, so a path over 255 characters would not be stated correctly.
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
  // A path in files but not in movies stands for a file that exists but is refused when opened, as
  // the "not a movie" case needs.
  std::set<std::string> files, movies;
  bool resolves = true, mayOffer = true;
  std::string resolved;
  // Used up in order, one for each offer; when they run out, the offer counts as Cancel.
  std::vector<std::string> answers;
  // What happened.
  std::vector<std::string> alerts, opened;
  // Both the count the test checks and the index of the next answer, so it must grow on a
  // cancelled offer too.
  int offers = 0;

  // The path is filled in even when the answer is false, so a caller that ignored the result would
  // go on to a file and fail the unresolved case.
  bool ResolveMovieReference(std::string* path) override {
    *path = resolved;
    return resolves;
  }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  void ShowMissingFile(const std::string& path) override { alerts.push_back(path); }
  bool MayOfferReplacement() override { return mayOffer; }
  // Plays the user's answer and, for a chosen path, swaps the whole value, as a stored replacement
  // would.
  bool OfferReplacement(std::vector<ContainerItem>* items) override {
    const std::string answer = offers < int(answers.size()) ? answers[size_t(offers)] : std::string();
    ++offers;
    if (answer.empty()) return false;
    // The replacement is stored as a file reference with a 4-byte 'PATH'.
    *items = {{Tag("FPTH"), std::vector<uint8_t>(answer.begin(), answer.end())}, {Tag("PATH"), {0, 0, 0, 0}}};
    // The new value has a PATH item of 4 bytes, too short to hold an older path, so the next
    // attempt has to ask ResolveMovieReference. Moving resolved here is what leads that attempt to
    // the chosen file.
    resolved = answer;
    return true;
  }
  bool OpenMovie(const std::string& path) override {
    // Noted before the answer is known, so refused files show up in the opened list as well.
    opened.push_back(path);
    return movies.count(path) != 0;
  }
};

// Runs each kind of value through OpenContainerMovie and compares the result with what the host
// saw. In the case of three offers, m.mov, a.mov and b.mov are each found missing, alerted and
// followed by an offer; the third offer stores c.mov, which is not tried any more, and d.mov is
// not reached. The result there is 0 though nothing was opened, so 0 alone does not tell that a
// movie is open.
TEST(OpenContainerMovie, AttemptsAlertsAndOffers) {
  // The three shapes of value: a short PATH item that the host must resolve, a PATH item carrying
  // its own path, and no PATH item at all. The last gives no file name to report, hence its offer
  // without an alert.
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
    // 0, -1 after a cancelled offer or a file the player refuses, or kMovieFileNotFound when no
    // offer could be made.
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
    // The same for each case; "C:\\text.mov" is left out on purpose, so that it exists but does
    // not open.
    host.movies = {"C:\\m.mov", "C:\\new.mov", "C:\\old\\clip.mov"};
    host.resolves = c.resolves;
    host.mayOffer = c.mayOffer;
    host.resolved = c.resolved;
    host.answers = c.answers;
    // A copy, because an accepted offer overwrites the items through the pointer.
    std::vector<ContainerItem> items = c.items;
    EXPECT_EQ(OpenContainerMovie(&items, host), c.result) << c.what;
    EXPECT_EQ(host.alerts, c.alerts) << c.what;
    EXPECT_EQ(host.offers, c.offers) << c.what;
    EXPECT_EQ(host.opened, c.opened) << c.what;
    EXPECT_LE(int(host.alerts.size()), kMovieAttempts) << c.what;
  }
}

// The path is taken only if the item reaches the length byte and holds as many characters as it
// states; otherwise the result is empty, which the caller can treat as no older path.
TEST(OlderMoviePath, PathWithinTheItem) {
  EXPECT_EQ(OlderMoviePath(OlderPathItem("C:\\a.mov")), "C:\\a.mov");
  // Four bytes end long before offset 156, so there is no length to read.
  EXPECT_EQ(OlderMoviePath({0, 0, 0, 0}), "");
  // After the cut the item has 164 bytes while offset 156 still says 8, which would need 165.
  std::vector<uint8_t> cut = OlderPathItem("C:\\a.mov");
  cut.pop_back();  // the stated length runs past the item
  EXPECT_EQ(OlderMoviePath(cut), "");
  // Exactly 157 bytes is the shortest item with a length byte; its length of 0 gives an empty
  // path.
  EXPECT_EQ(OlderMoviePath(std::vector<uint8_t>(157, 0)), "");
}

// The player's double: a movie and controller that open, every call made
// recorded by name (controller calls as "mc <selector>", actions as
// "action <action> <parameter>"), and the answers the test sets: the movie's
// box, the controller's info flags (0x40 playing, 0x20 has sound), its
// visibility, the volume, the sticky error and the answer to a message.
struct PlayerDouble {
  // Most expectations compare this list as a whole, so a call that is added, dropped or moved in
  // the code under test fails them. Queries such as the info flags and the visibility are answered
  // without an entry.
  std::vector<std::string> calls;
  std::vector<intptr_t> playRates;
  int32_t info = 0;
  // Sides run top, left, bottom, right: a movie 320 wide and 240 high.
  XNRect box{0, 0, 240, 320};
  // Setting it to 0 makes the player fail to create a controller.
  intptr_t controller = 0x6000;
  bool visible = true;
  int16_t volume = 256;
  intptr_t stickyError = 0;
  bool takesMessage = true;
  XNRect newControllerRect{}, positionedMovie{}, positionedBar{};
  // Set by tests that look at the display from inside a message; while it is null the message is
  // handled without looking back.
  ContainerMovieDisplay* display = nullptr;
  bool inEventDuringMessage = false;
  // A message handed back while the controller handles one, and its answer.
  MovieDisplayHost* reenterWith = nullptr;
  // Starts as true so that a false afterwards proves both that the nested message was sent and
  // that it was refused.
  bool reenteredAnswer = true;
  // The host's drawing depth: the player draws only within a clip.
  const int* drawingDepth = nullptr;
  // Counted instead of asserted on the spot, because the drawing happens deep inside player calls;
  // the test checks for 0 at the end.
  int drawnOutsideClip = 0;
  intptr_t port = 0x7000;
};
// The dispatcher is a plain function without a context argument, so it finds the current test's
// double here. The fixture sets it before the session begins and clears it after the session has
// ended.
PlayerDouble* playerDouble = nullptr;

// Gives a call the name used in the expected lists. An argument is added only where a test depends
// on it, and a selector without a name becomes "call" with its number, so an unexpected call is
// still visible.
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
    case kQTCreatePortAssociation: return "associate port";
    case kQTDestroyPortAssociation: return "release port";
    case kQTSetPort: return "set port " + std::to_string(arguments[0]);
    case kQTSetGraphicsWorld: return "graphics world";
    default: return "call " + std::to_string(selector);
  }
}

// Does nothing unless a test has lent the host's depth; a depth of 0 or less means that no clip is
// open at this moment.
void NoteDrawing(PlayerDouble& player) {
  if (player.drawingDepth != nullptr && *player.drawingDepth <= 0) ++player.drawnOutsideClip;
}

// Answers one controller call. The parameters are integers that may carry addresses, so results
// such as flags, volume and rectangles are written or read through casts that must match the type
// the caller passed.
intptr_t ControllerCall(const XQTComponentParams& block, PlayerDouble& player) {
  const intptr_t* p = block.parameters;
  switch (block.what) {
    case kMCGetControllerInfo: *reinterpret_cast<int32_t*>(p[0]) = player.info; return 0;
    case kMCDoAction:
      // For the volume query the second parameter is an address that differs between runs, so 0 is
      // recorded in its place to keep the list comparable.
      player.calls.push_back("action " + std::to_string(p[0]) + " " + std::to_string(p[0] == kMCActionGetVolume ? 0 : p[1]));
      if (p[0] == kMCActionPlay) player.playRates.push_back(p[1]);
      if (p[0] == kMCActionGetVolume) *reinterpret_cast<int16_t*>(p[1]) = player.volume;
      return 0;
    case kMCSetVisible: player.visible = p[0] != 0; player.calls.push_back("visible " + std::to_string(p[0])); return 0;
    case kMCGetVisible: return player.visible ? 1 : 0;
    case kMCPositionController:
      // Copied at once, since the pointers belong to the caller and need not outlive the call.
      player.positionedMovie = *reinterpret_cast<const XNRect*>(p[0]);
      player.positionedBar = *reinterpret_cast<const XNRect*>(p[1]);
      player.calls.push_back("position " + std::to_string(p[2]));
      return 0;
    case kMCIsPlayerEvent:
      // Sampled while the message is being handled; by the time Event returns to the test the mark
      // is gone again.
      player.inEventDuringMessage = player.display != nullptr && player.display->IsInMovieEvent();
      player.calls.push_back("message");
      // Sends a second message from within the first. Only the display's refusal ends this: if the
      // nested Event reached the controller, this case would run again with reenterWith still set,
      // and so on without end.
      if (player.reenterWith != nullptr && player.display != nullptr)
        player.reenteredAnswer = player.display->Event(0x100, 'A', 0, *player.reenterWith);
      return player.takesMessage ? 1 : 0;
    case kMCIdle: player.calls.push_back("idle"); NoteDrawing(player); return 0;
    case kMCDraw: player.calls.push_back("draw"); NoteDrawing(player); return 0;
    case kMCSetControllerAttached: player.calls.push_back("attached " + std::to_string(p[0])); return 0;
    default: return 0;
  }
}

// The single entry for player calls. Opening calls and controller calls are answered in the first
// switch; the rest are recorded by name and then answered from the double's fields. A selector
// without an answer of its own returns 0.
intptr_t DoubleDispatcher(uint32_t selector, const intptr_t* arguments, size_t) {
  PlayerDouble& player = *playerDouble;
  switch (selector) {
    case kQTNewMovieFromFile: *reinterpret_cast<intptr_t*>(arguments[0]) = 0x5000; return 0;
    case kQTOpenMovieFile: *reinterpret_cast<int16_t*>(arguments[1]) = 9; return 0;
    // The same value the Space test expects as the rate of a started movie.
    case kQTGetMoviePreferredRate: return 0x10000;
    // Controller calls arrive wrapped: the second argument points to a block with the controller's
    // own selector and parameters.
    case kQTComponentCall: return ControllerCall(*reinterpret_cast<const XQTComponentParams*>(arguments[1]), player);
    default: break;
  }
  // These succeed without being recorded, which keeps opening a file and translating a window
  // message out of the expected lists.
  if (selector == kQTMakeFileSpec || selector == kQTOpenMovieFile || selector == kQTNewMovieFromFile ||
      selector == kQTGetWindowPort || selector == kQTWindowMessageToEvent)
    return 0;
  // Recorded before the answer, so a call that is made to fail, such as a port association giving
  // 0, still appears.
  player.calls.push_back(Named(selector, arguments));
  if (selector == kQTGetMovieBox) *reinterpret_cast<XNRect*>(arguments[1]) = player.box;
  if (selector == kQTNewMovieController) {
    player.newControllerRect = *reinterpret_cast<const XNRect*>(arguments[1]);
    return player.controller;
  }
  if (selector == kQTGetMoviesStickyError) return player.stickyError;
  if (selector == kQTCreatePortAssociation) return player.port;
  if (selector == kQTUpdateMovie) NoteDrawing(player);
  if (selector == kQTClearMoviesStickyError) player.stickyError = 0;
  return 0;
}

// Fills the two component entries; the controller calls the tests look at come through the
// dispatcher as kQTComponentCall instead.
intptr_t DoubleEntry() { return 0; }

// Stands in for the system so that no real player or window is needed. Device units are returned
// unchanged, which lets the tests compare the rectangles the player receives with the display's
// own, side for side.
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
  // The order matters: the dispatcher uses playerDouble without a null check, and the platform
  // supplies the dispatcher, so both must be in place before the session begins.
  void SetUp() override {
    playerDouble = &player;
    SetMoviePlatform(&platform);
    ASSERT_TRUE(XMovieBeginSession());
  }
  // Undone in reverse, so that a player call made while the session ends still finds the double.
  void TearDown() override {
    XMovieEndSession();
    SetMoviePlatform(nullptr);
    playerDouble = nullptr;
  }
  // Opens a movie and then forgets the calls that took. Where Open() is written as an argument of
  // Show, it has finished before Show's body runs, so the recorded list holds Show's calls alone.
  std::unique_ptr<XQTMovie> Open() {
    std::unique_ptr<XQTMovie> movie(XQTMovie::CreateNewMovieFromFile("C:\\m.mov", 1, nullptr, nullptr));
    EXPECT_NE(movie, nullptr);
    player.calls.clear();
    return movie;
  }
  PlayerDouble player;
  DoublePlatform platform;
};

// The playing mark and the controller's info together decide: not playing starts, playing with
// 0x40 stops, and playing without 0x40 means that the movie ran to its end, so it is rewound and
// started.
TEST_F(PlayerTest, SpaceStartsStopsAndStartsAgainAtTheEnd) {
  std::unique_ptr<XQTMovie> movie = Open();
  ASSERT_NE(movie->CreateMovieController(XNRect{0, 0, 16, 100}, 10, false), nullptr);
  // Rates are fixed-point numbers with 16 fraction bits, so 0x10000 is normal speed and 0 stands
  // still.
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
    // Comparing the whole list also checks that one toggle sends exactly one play action.
    EXPECT_EQ(player.playRates, std::vector<intptr_t>{step.rate}) << step.what;
    EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "rewind"), step.rewound ? 1 : 0) << step.what;
  }
}

// The window as a script: whether a script runs, its clip and drawing
// mode; what was invalidated, alerts, and the clips the player drew within
// (open while the depth is above 0).
struct DisplayHost : MovieDisplayHost {
  // Decides whether the controller bar is shown; tests change it between idles as a script
  // starting or ending would.
  bool scriptRunning = false;
  std::vector<PixelRect> invalidated;
  int outOfMemory = 0;
  PixelRect windowClip{0, 0, 400, 600};
  bool ownDrawingMode = false;
  std::vector<PixelRect> clips;
  int depth = 0;
  bool ScriptRunning() override { return scriptRunning; }
  void InvalidateArea(const PixelRect& area) override { invalidated.push_back(area); }
  void ShowOutOfMemory() override { ++outOfMemory; }
  PixelRect WindowClip() override { return windowClip; }
  bool OwnDrawingMode() override { return ownDrawingMode; }
  // Each call must be paired with EndMovieDrawing; the depth returns to 0 only if the display
  // closes what it opened.
  void BeginMovieDrawing(const PixelRect& clip) override {
    clips.push_back(clip);
    ++depth;
  }
  void EndMovieDrawing() override { --depth; }
};

// The player's rectangles and the window's are different types with the same four sides, hence two
// overloads.
bool Same(const XNRect& a, const PixelRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
bool Same(const PixelRect& a, const PixelRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Sides run top, left, bottom, right: 180 wide and 120 high. A 16-pixel bar below it ends at 166,
// the view bottom many tests expect.
const PixelRect kFrame{30, 20, 150, 200};

// Show fits the movie, makes the controller, detaches and places it, sets the volume, and only
// then makes it visible and active. The width would allow a scale of 180/320 = 0.5625 and the
// height 120/240 = 0.5; the smaller one wins, which gives 160 x 120.
TEST_F(PlayerTest, ShownWithItsBarBelowTheFieldInTheCallOrder) {
  DisplayHost host;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kPictureReduce | kPictureProportional, host));
  EXPECT_EQ(player.calls, (std::vector<std::string>{"box", "new controller", "attached 0", "position 10",
                                                    "action 14 256", "visible 1", "active 1", "action 32 1"}));
  // A 320 x 240 movie reduced into 180 x 120 keeping its proportions: 160 x 120.
  EXPECT_EQ(display.MovieRect().right - display.MovieRect().left, 160);
  EXPECT_EQ(display.MovieRect().bottom - display.MovieRect().top, 120);
  EXPECT_TRUE(Same(display.MovieRect(), FitPictureRect({0, 0, 240, 320}, kFrame, kPictureReduce | kPictureProportional)));
  // Starts where the frame ends and is as wide as the frame, not as the narrower movie.
  const PixelRect bar{150, 20, 166, 200};
  EXPECT_TRUE(Same(display.BarRect(), bar));
  EXPECT_TRUE(Same(player.newControllerRect, bar));
  EXPECT_TRUE(Same(player.positionedBar, bar));
  EXPECT_TRUE(Same(player.positionedMovie, display.MovieRect()));
  EXPECT_EQ(display.ViewRect().bottom, 166) << "the view takes the bar";
  EXPECT_EQ(display.Flags(), kMovieOpenFlag | kMovieControllerFlag);
  // One area covers both the field and the bar, so a single repaint brings up the two together.
  ASSERT_EQ(host.invalidated.size(), 1u);
  EXPECT_TRUE(Same(host.invalidated[0], display.ViewRect()));

  player.calls.clear();
  display.Draw(host);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"draw", "update"}));
}

// Covers two limits of Show: a movie smaller than the minimum side, and a player that makes no
// controller.
TEST_F(PlayerTest, ATinyMovieGetsFivePixelsAndNoControllerLeavesTheFieldAlone) {
  DisplayHost host;
  ContainerMovieDisplay display;
  // The movie's own offset of 10, 10 must not carry over: the expected place is computed from a 3
  // x 2 box at the origin. The corner stays where that fit puts it, and the sides then grow to
  // kMovieMinimumSide.
  player.box = XNRect{10, 10, 12, 13};  // 3 x 2, kept at its size
  ASSERT_TRUE(display.Show(Open(), kFrame, 0, host));
  const PixelRect fitted = FitPictureRect({0, 0, 2, 3}, kFrame, 0);
  EXPECT_EQ(display.MovieRect().top, fitted.top);
  EXPECT_EQ(display.MovieRect().left, fitted.left);
  EXPECT_EQ(display.MovieRect().right - display.MovieRect().left, kMovieMinimumSide);
  EXPECT_EQ(display.MovieRect().bottom - display.MovieRect().top, kMovieMinimumSide);

  player.controller = 0;  // the player makes no controller
  // A fresh display, so that the flags and the view checked below cannot be left over from the
  // movie shown above.
  ContainerMovieDisplay none;
  host.invalidated.clear();
  EXPECT_FALSE(none.Show(Open(), kFrame, 0, host));
  EXPECT_EQ(none.Flags(), 0);
  EXPECT_TRUE(Same(none.ViewRect(), kFrame));
  EXPECT_TRUE(host.invalidated.empty());
  player.calls.clear();
  // After a failed Show the display declines messages and does not pass them to the player, so the
  // window can handle them itself.
  EXPECT_FALSE(none.Event(0x201, 0, 0, host));
  EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "message"), 0);
}

// The bar's visibility is brought in line with the script state during Idle, not at the moment the
// script starts or ends. The steps share one display, each beginning with the bar as the step
// before left it, so their order matters.
TEST_F(PlayerTest, AScriptHidesTheBarAndItsEndShowsItAgainAtTheNextIdle) {
  DisplayHost host;
  host.scriptRunning = true;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, 0, host));
  // Entry 5 is the visibility call, after the box, the new controller, attaching, positioning and
  // the volume.
  EXPECT_EQ(player.calls[5], "visible 0");
  EXPECT_EQ(display.ViewRect().bottom, kFrame.bottom);
  const struct {
    const char* what;
    bool script;
    int viewBottom;
    // A change of visibility falls between the two idle calls; without a change those two are all
    // that follows the sticky error check.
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
    // A list of four calls is one with a change of visibility, and that is when the view grows or
    // shrinks by the bar and needs one repaint.
    EXPECT_EQ(host.invalidated.size(), step.calls.size() == 4 ? 1u : 0u) << step.what;
  }
}

// Idle also keeps the flag for a movie that is not at its end in step with the controller's 0x40,
// and it checks the sticky error before giving the controller any time.
TEST_F(PlayerTest, IdleTracksTheEndAndOutOfMemoryClosesWithAlert2) {
  DisplayHost host;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, 0, host));
  player.info = 0x40;
  display.Idle(host);
  EXPECT_EQ(display.Flags() & kMovieNotAtEndFlag, kMovieNotAtEndFlag);
  player.info = 0;
  display.Idle(host);
  EXPECT_EQ(display.Flags() & kMovieNotAtEndFlag, 0);

  // The error is cleared before the movie is let go, and no idle call follows it. The controller
  // goes first, then the movie it controls, then the file.
  player.stickyError = kMovieOutOfMemory;
  player.calls.clear();
  display.Idle(host);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"sticky", "clear sticky", "dispose controller", "dispose movie",
                                                    "close file"}));
  EXPECT_EQ(host.outOfMemory, 1);
  EXPECT_EQ(display.Movie(), nullptr);
  EXPECT_EQ(display.Flags(), 0);
  EXPECT_EQ(display.ViewRect().bottom, kFrame.bottom) << "the bar's pixels given back";
}

// Event returns the controller's answer, and the movie gets its idle time whether or not the
// message was taken.
TEST_F(PlayerTest, MessagesReachTheControllerWhileMarkedInAnEvent) {
  DisplayHost host;
  ContainerMovieDisplay display;
  player.display = &display;
  ASSERT_TRUE(display.Show(Open(), kFrame, 0, host));
  for (bool takes : {true, false}) {
    player.takesMessage = takes;
    player.calls.clear();
    // 0x201 is the left button going down; the last argument packs the position, 0x40 = 64 across
    // and 0x50 = 80 down, a point inside the frame.
    EXPECT_EQ(display.Event(0x201, 1, 0x00500040, host), takes);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"message", "sticky", "idle", "idle"}));
    EXPECT_TRUE(player.inEventDuringMessage);
    EXPECT_FALSE(display.IsInMovieEvent());
  }
}

// Close reads the volume and the display keeps it for the next Show, in place of the 256 a new
// display starts with.
TEST_F(PlayerTest, TheLastMoviesVolumeIsTheNextOnes) {
  DisplayHost host;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, 0, host));
  // Without this flag the movie counts as silent.
  player.info = 0x20;  // has sound: the volume is asked
  player.volume = 77;
  player.calls.clear();
  host.invalidated.clear();
  display.Close(host);
  // The volume must be asked first, while there is still a controller to answer.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"action 15 0", "dispose controller", "dispose movie", "close file"}));
  EXPECT_EQ(display.Volume(), 77);
  ASSERT_EQ(host.invalidated.size(), 1u);
  // Only the bar's area is given back to what lies under it; its rectangle can still be read after
  // Close.
  EXPECT_TRUE(Same(host.invalidated[0], display.BarRect()));
  EXPECT_EQ(display.ViewRect().bottom, kFrame.bottom);
  ASSERT_TRUE(display.Show(Open(), kFrame, 0, host));
  // Entry 4 is the volume action in Show's order of calls.
  EXPECT_EQ(player.calls[4], "action 14 77");
  player.info = 0x40;
  display.Toggle();
  EXPECT_TRUE(display.Playing());
}

// Guards against recursion: a message that arrives during another is answered false without
// reaching the controller, while the outer one completes as usual.
TEST_F(PlayerTest, AMessageArrivingWhileTheControllerHandlesOneIsNotHandedBack) {
  DisplayHost host;
  ContainerMovieDisplay display;
  player.display = &display;
  player.reenterWith = &host;
  ASSERT_TRUE(display.Show(Open(), kFrame, kPictureReduce, host));
  player.calls.clear();
  EXPECT_TRUE(display.Event(0x201, 1, 0, host));
  EXPECT_FALSE(player.reenteredAnswer);
  // One entry for two Event calls: the outer message alone got through.
  EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "message"), 1);
  EXPECT_FALSE(display.IsInMovieEvent());
  // Once it is done, the next message reaches the controller again.
  player.reenterWith = nullptr;
  player.calls.clear();
  EXPECT_TRUE(display.Event(0x100, 'A', 0, host));
  EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "message"), 1);
}

// The frame is moved by the scroll unless the window is in its own drawing mode, then cut to the
// window's clip. With 40 down, 30..150 becomes -10..110 and is cut to 0..110. If nothing remains,
// as with -130..-10 after scrolling by 160, the result is the rectangle of zeros, not one with
// crossed sides.
TEST(MovieDrawingClip, TheFieldWhereItShowsWithinTheWindowsClip) {
  const PixelRect window{0, 0, 200, 300};
  const struct {
    const char* what;
    PixelRect frame;
    int dh, dv;
    // True when the drawing origin already includes the scroll; adding dh and dv again would move
    // the clip twice.
    bool own;
    PixelRect clip;
  } cases[] = {
      {"the field within the window", {30, 20, 150, 200}, 0, 0, false, {30, 20, 150, 200}},
      {"scrolled down by 40: the field moved up", {30, 20, 150, 200}, 0, -40, false, {0, 20, 110, 200}},
      {"scrolled across by 50 and down by 10", {30, 20, 150, 200}, -50, -10, false, {20, 0, 140, 150}},
      {"in its own drawing mode the origin moved already", {30, 20, 150, 200}, -50, -10, true, {30, 20, 150, 200}},
      {"running past the window's bottom", {120, 20, 240, 200}, 0, 0, false, {120, 20, 200, 200}},
      {"scrolled wholly away", {30, 20, 150, 200}, 0, -160, false, {0, 0, 0, 0}},
      {"beside the window", {30, 320, 150, 400}, 0, 0, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const PixelRect clip = MovieDrawingClip(c.frame, window, c.dh, c.dv, c.own);
    EXPECT_EQ(clip.top, c.clip.top) << c.what;
    EXPECT_EQ(clip.left, c.clip.left) << c.what;
    EXPECT_EQ(clip.bottom, c.clip.bottom) << c.what;
    EXPECT_EQ(clip.right, c.clip.right) << c.what;
  }
}

TEST_F(PlayerTest, ThePlayerDrawsOnlyWithinTheFieldsClip) {
  DisplayHost host;
  // The bar covers 150..166, so this clip cuts it at 160, which shows that the frame with its bar
  // is cut as one rectangle.
  host.windowClip = PixelRect{0, 0, 160, 600};  // the bar's bottom rows are below the window's clip
  // From here on the double checks the depth each time the player updates, idles or draws,
  // including inside Show.
  player.drawingDepth = &host.depth;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kPictureReduce, host));
  display.Idle(host);
  display.Draw(host);
  display.Event(0x201, 1, 0, host);
  EXPECT_EQ(host.depth, 0) << "every clip set is let go";
  EXPECT_EQ(player.drawnOutsideClip, 0);
  // Without this the loop below would pass even if no clip had been set.
  ASSERT_FALSE(host.clips.empty());
  // The field's frame and the bar below it, within the window's clip.
  for (const PixelRect& clip : host.clips) EXPECT_TRUE(Same(clip, PixelRect{30, 20, 160, 200}));
}

// Scrolling tells the controller its new place once for each real change of origin, and later
// drawing is clipped at the moved place.
TEST_F(PlayerTest, TheMovieAndItsBarMoveWithTheContent) {
  DisplayHost host;
  ContainerMovieDisplay display;
  ASSERT_TRUE(display.Show(Open(), kFrame, kPictureReduce | kPictureProportional, host));
  // Taken before any scrolling; the expected places are all measured from these, not from the step
  // before.
  const PixelRect movie = display.MovieRect(), bar = display.BarRect();
  XQTController* controller = display.Movie()->GetMovieController();
  const struct {
    const char* what;
    // Origins are absolute, so moves must not add up: at 25, 40 after 0, 40 the movie is 25 left
    // and 40 up from where it was shown, not 80 up.
    int originH, originV;  // the content's origin from the one shown at
    int dh, dv;            // where the movie is from where it was shown
    int positioned;        // controller calls made
  } steps[] = {
      {"scrolled down by 40", 0, 40, 0, -40, 1},
      {"the same origin again: nothing moves", 0, 40, 0, -40, 0},
      {"scrolled across by 25 too", 25, 40, -25, -40, 1},
      {"scrolled back home", 0, 0, 0, 0, 1},
  };
  for (const auto& step : steps) {
    player.calls.clear();
    host.clips.clear();
    display.RepositionMovieController(step.originH, step.originV);
    EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "position 2"), step.positioned) << step.what;
    // The total equals the positioning calls, so the player is asked for nothing else, and for
    // nothing at all if the origin is unchanged.
    EXPECT_EQ(int(player.calls.size()), step.positioned) << step.what;
    EXPECT_TRUE(Same(display.MovieRect(), movie.Offset(step.dh, step.dv))) << step.what;
    EXPECT_TRUE(Same(display.BarRect(), bar.Offset(step.dh, step.dv))) << step.what;
    if (step.positioned > 0) {
      EXPECT_TRUE(Same(player.positionedMovie, display.MovieRect())) << step.what;
      EXPECT_TRUE(Same(player.positionedBar, display.BarRect())) << step.what;
    }
    // For the first step 150 + 16 - 40 = 126.
    EXPECT_EQ(display.ViewRect().bottom, kFrame.bottom + kMovieBarHeight + step.dv) << step.what;
    display.Draw(host);
    ASSERT_EQ(host.clips.size(), 1u) << step.what;
    const PixelRect view{kFrame.top, kFrame.left, kFrame.bottom + kMovieBarHeight, kFrame.right};
    // At 40 down the view's top is 30 - 40 = -10, so the expected clip begins at the window's 0.
    EXPECT_TRUE(Same(host.clips[0], Intersect(view.Offset(step.dh, step.dv), host.windowClip))) << step.what;
  }
  // OffsetMovie: both rectangles down, the controller's bounds told, the
  // player not called.
  player.calls.clear();
  // The last step scrolled back home, so the saved rectangles are again the current ones and 12 is
  // the whole distance.
  display.OffsetMovie(12);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_TRUE(Same(display.BarRect(), bar.Offset(0, 12)));
  EXPECT_TRUE(Same(display.MovieRect(), movie.Offset(0, 12)));
  // The controller object keeps bounds of its own, which would stay behind if only the display's
  // rectangles were moved.
  EXPECT_TRUE(Same(controller->GetCtrlBounds(), display.BarRect()));
  EXPECT_TRUE(Same(controller->GetMovieBounds(), display.MovieRect()));
}

// A failed association is not remembered, a successful one is reused, and each successful call
// makes the port current again after setting the graphics world.
TEST_F(PlayerTest, AWindowsPortIsMadeOnceMadeCurrentAfterAndLetGoWithIt) {
  player.calls.clear();
  {
    // Lives in a block of its own so that its destructor's calls are in the list before it is
    // compared.
    WindowMoviePort port;
    player.port = 0;  // the player gives none: asked again next time
    EXPECT_FALSE(port.SetWindowMoviePort(reinterpret_cast<XMovieWindow>(0x10), nullptr));
    player.port = 0x7000;
    EXPECT_TRUE(port.SetWindowMoviePort(reinterpret_cast<XMovieWindow>(0x10), nullptr));
    EXPECT_TRUE(port.SetWindowMoviePort(reinterpret_cast<XMovieWindow>(0x10), nullptr));
  }
  const std::string current = "set port " + std::to_string(0x7000);
  // One association fails and one succeeds, followed by the world and port for the second call and
  // the same pair for the third, which associates nothing. The last two entries come from the
  // destructor.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"associate port", "associate port", "graphics world", current,
                                                    "graphics world", current, "release port", "graphics world"}));
}

// Insert Movie's window and document as a script: the file chosen (empty:
// Cancel), a script step performed without dialog and its file, the files there, the movies the player opens (through the
// player's double), whether the poster and the reference can be made, and
// the store's code; what happened, in order.
struct InsertHost : MovieInsertHost {
  std::string chosen;
  bool stepRuns = false;
  std::string stepFile;
  std::set<std::string> files, movies;
  bool poster = true, referable = true;
  int16_t storeCode = 0;
  // Read while storing, to tell whether the poster's movie was already let go.
  const PlayerDouble* player = nullptr;
  std::vector<std::string> events;
  std::vector<ContainerItem> stored;

  bool ChooseMovieFile(int16_t prompt, std::string* path) override {
    events.push_back("choose " + std::to_string(prompt));
    *path = chosen;
    return !chosen.empty();
  }
  // The path is written only when a step supplies it, so the caller must not use it after a false
  // answer.
  bool StepSkipsDialog(std::string* path) override {
    if (stepRuns) *path = stepFile;
    return stepRuns;
  }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  std::unique_ptr<XQTMovie> OpenMovie(const std::string& path) override {
    // Noted before the lookup, so "open" in the events means an attempt, not a success.
    events.push_back("open");
    if (movies.count(path) == 0) return nullptr;
    return std::unique_ptr<XQTMovie>(XQTMovie::CreateNewMovieFromFile(path.c_str(), 1, nullptr, nullptr));
  }
  // The picture is filled in even when the answer is false; the case without a poster then shows
  // that the answer, not the bytes, decides whether a PICT item is stored.
  bool PosterPicture(XQTMovie&, std::vector<uint8_t>* picture) override {
    *picture = {0, 10, 1, 2};
    return poster;
  }
  bool FileReferenceItems(const std::string& path, std::vector<ContainerItem>* items) override {
    *items = {{Tag("FPTH"), std::vector<uint8_t>(path.begin(), path.end())}};
    return referable;
  }
  // Records whether the movie was gone by then. The expected order is to let it go first, so that
  // it is not held open while the value is stored.
  int16_t StoreItems(const std::vector<ContainerItem>& items) override {
    const bool disposed = std::count(player->calls.begin(), player->calls.end(), "dispose movie") == 1;
    events.push_back(std::string("store") + (disposed ? " after the movie went" : " with the movie open"));
    if (storeCode == 0) stored = items;
    return storeCode;
  }
  // Called with the code even when it is 0, so "alert 0" in the events stands for a completed
  // store.
  void ShowErrorAlert(int16_t code) override { events.push_back("alert " + std::to_string(code)); }
  void ShowMovieNotInserted(int16_t number) override { events.push_back("709 " + std::to_string(number)); }
  void UpdateWindow() override { events.push_back("update"); }
};

std::vector<uint32_t> TagsOf(const std::vector<ContainerItem>& items) {
  std::vector<uint32_t> tags;
  for (const ContainerItem& item : items) tags.push_back(item.tag);
  return tags;
}

// A successful insert stores an optional poster, the file reference and a 4-byte PATH item, not
// the movie's own data. Cancel reports code 1, a missing file gives "709 -43" and a file that is
// not a movie "709 709"; a file without a reference ends with no message from InsertMovie.
TEST_F(PlayerTest, InsertMovieStoresAReferenceOnlyToAMovie) {
  const uint32_t pict = Tag("PICT"), fpth = Tag("FPTH"), path = Tag("PATH");
  const std::string movie = "C:\\m.mov";
  const struct {
    const char* what;
    std::string chosen;
    // A replacement asks with the dialog even while a step without dialog runs; the step's file is
    // used only for the command itself.
    bool replacing, stepRuns;
    std::string stepFile;
    bool poster, referable;
    int16_t storeCode;
    bool result;
    std::vector<std::string> events;
    std::vector<uint32_t> stored;
  } cases[] = {
      {"a movie", movie, true, false, "", true, true, 0, true,
       {"choose 1519", "open", "store after the movie went", "alert 0"}, {pict, fpth, path}},
      {"a movie without a poster", movie, true, false, "", false, true, 0, true,
       {"choose 1519", "open", "store after the movie went", "alert 0"}, {fpth, path}},
      {"Cancel", "", true, false, "", true, true, 0, false, {"choose 1519", "alert 1"}, {}},
      {"a file that is gone", "C:\\gone.mov", true, false, "", true, true, 0, false,
       {"choose 1519", "709 -43", "update"}, {}},
      {"a file that is not a movie", "C:\\text.txt", true, false, "", true, true, 0, false,
       {"choose 1519", "open", "709 709", "update"}, {}},
      {"a file the document cannot refer to", movie, true, false, "", true, false, 0, false, {"choose 1519", "open"}, {}},
      {"a field that refuses the value", movie, true, false, "", true, true, 201, false,
       {"choose 1519", "open", "store after the movie went", "alert 201"}, {}},
      {"the command by a step without dialog: the step's file", "", false, true, movie, true, true, 0, true,
       {"open", "store after the movie went", "alert 0"}, {pict, fpth, path}},
      {"a step without dialog naming no file", "", false, true, "", true, true, 0, false, {"709 -43", "update"}, {}},
      {"a replacement while such a step runs: the dialog", movie, true, true, "C:\\text.txt", true, true, 0, true,
       {"choose 1519", "open", "store after the movie went", "alert 0"}, {pict, fpth, path}},
      {"the command without a step: the dialog", movie, false, false, "", true, true, 0, true,
       {"choose 1519", "open", "store after the movie went", "alert 0"}, {pict, fpth, path}},
  };
  for (const auto& c : cases) {
    // The double lives through all the cases, and both the store event and the check below count
    // "dispose movie", so old entries must go.
    player.calls.clear();
    InsertHost host;
    host.player = &player;
    host.chosen = c.chosen;
    host.stepRuns = c.stepRuns;
    host.stepFile = c.stepFile;
    host.files = {movie, "C:\\text.txt"};
    host.movies = {movie};
    host.poster = c.poster;
    host.referable = c.referable;
    host.storeCode = c.storeCode;
    // Its tags differ from those of any expected result, so a value left alone can be told from a
    // replaced one.
    const std::vector<ContainerItem> before = {{Tag("PICT"), {9}}, {Tag("PATH"), {0, 0, 0, 0}}};
    std::vector<ContainerItem> items = before;
    EXPECT_EQ(InsertMovie(&items, 1519, c.replacing, host), c.result) << c.what;
    EXPECT_EQ(host.events, c.events) << c.what;
    EXPECT_EQ(TagsOf(host.stored), c.stored) << c.what;
    // The caller's items change only on success; after Cancel or any failure, a refused store
    // included, they keep their old tags.
    EXPECT_EQ(TagsOf(items), c.result ? c.stored : TagsOf(before)) << c.what;
    // The movie opened only to give the poster is always let go.
    const bool opened = std::count(host.events.begin(), host.events.end(), "open") != 0 &&
                        !(c.chosen.empty() ? c.stepFile : c.chosen).empty() &&
                        std::count(host.events.begin(), host.events.end(), "709 709") == 0;
    EXPECT_EQ(std::count(player.calls.begin(), player.calls.end(), "dispose movie"), opened ? 1 : 0) << c.what;
    if (c.result) {
      // Counted from the end because the poster is optional: the reference is at index 1 of three
      // items, but at index 0 of two.
      const ContainerItem& reference = host.stored[host.stored.size() - 2];
      EXPECT_EQ(std::string(reference.data.begin(), reference.data.end()), movie) << c.what;
      EXPECT_EQ(host.stored.back().data, (std::vector<uint8_t>{0, 0, 0, 0})) << c.what;
    }
  }
}

}  // namespace
}  // namespace tabulo::browse
