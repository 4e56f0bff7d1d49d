// Movies against a test double of the player library: the calls each operation
// makes, in order, with their arguments, and the absent-player state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xmovie.h"

namespace {

// Runs the movie classes against a player that exists only as a recorder. FakePlatform hands
// FakeDispatcher to the session code; from then on a call by XQTMovie or XQTController arrives
// there, is copied into a Call, appended to the list of the current FakePlayer and answered from
// its settings. Tests set the answers first, run one operation, then compare the recorded
// selectors and arguments in order. The dispatcher reaches its player through a global pointer, so
// the fixture must set that pointer before a session begins and keep it until the last one ends.
struct Call {
  uint32_t selector;
  std::vector<intptr_t> arguments;
  int16_t what = 0; // controller selector of component calls
  std::vector<intptr_t> parameters;
};

// The double: records every call and answers from a few settings.
struct FakePlayer {
  std::vector<Call> calls;
  intptr_t initializeResult = 0;
  intptr_t enterResult = 0;
  intptr_t openResult = 0;
  int16_t fileReference = 17;
  // The handles are distinct nonzero numbers, so a test can recognise each of them when it returns
  // as an argument of a later call.
  intptr_t movie = 0x5000;
  intptr_t controller = 0x6000;
  // Rates are 16.16 fixed point, so 0x10000 is normal speed.
  intptr_t preferredRate = 0x10000;
  intptr_t moviesError = 0;
  // Two bits matter to the tests: with bit 5 set the volume is asked from the controller, and bit
  // 6 marks a movie that is still playing.
  int32_t infoFlags = 0;
  int16_t volume = 99;
  std::string fileName;                 // the length-prefixed path given to the file specification
  XQTWindowMessage lastMessage{};
  XNRect controllerRect{};              // as given to the new controller
  intptr_t filterProc = 0, filterReference = 0;
  int idlesBeforeMove = -1;             // calls the action filter with action 26 on that idle

  intptr_t Answer(const Call& call) {
    switch (call.selector) {
      case kQTInitializeLayer:
        return initializeResult;
      case kQTEnterMovies:
        return enterResult;
      case kQTMakeFileSpec: {
        // The name is length-prefixed: byte 0 is the count, which limits a path to 255 characters.
        auto* name = reinterpret_cast<const unsigned char*>(call.arguments[2]);
        fileName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        return 0;
      }
      case kQTOpenMovieFile:
        // The reference is written only on success, so after a failed open the tests can still see
        // the movie's own initial -1.
        if (openResult == 0) *reinterpret_cast<int16_t*>(call.arguments[1]) = fileReference;
        return openResult;
      case kQTNewMovieFromFile:
        *reinterpret_cast<intptr_t*>(call.arguments[0]) = movie;
        return 0;
      case kQTNewMovieController:
        // The rectangle is copied now, because the pointer is only good for the length of the
        // call.
        controllerRect = *reinterpret_cast<const XNRect*>(call.arguments[1]);
        return controller;
      case kQTGetMoviePreferredRate:
        return preferredRate;
      case kQTGetMoviesError:
        return moviesError;
      case kQTCreatePortAssociation:
        return 0x7000;
      case kQTGetMoviePosterPicture:
        return 0x8000;
      case kQTPictureToDIB:
        return 0x9000;
      case kQTWindowMessageToEvent:
        lastMessage = *reinterpret_cast<const XQTWindowMessage*>(call.arguments[0]);
        return 0;
      case kQTComponentCall:
        return Component(call);
      default:
        // Zero means no error here, so selectors without a case of their own count as successful.
        return 0;
    }
  }

  // Answers the calls that go to the controller. Results are written through pointers in the
  // parameter block, so their widths must match what the caller passes: 32 bits for the info
  // flags, 16 for the volume.
  intptr_t Component(const Call& call) {
    switch (call.what) {
      case kMCGetControllerInfo:
        *reinterpret_cast<int32_t*>(call.parameters[0]) = infoFlags;
        return 0;
      case kMCDoAction:
        if (call.parameters[0] == kMCActionGetVolume) *reinterpret_cast<int16_t*>(call.parameters[1]) = volume;
        return 0;
      case kMCSetActionFilterWithRefCon:
        filterProc = call.parameters[0];
        filterReference = call.parameters[1];
        return 0;
      case kMCIdle:
        // Counts down one per idle and fires on the idle that finds 0. Starting from 2, the first
        // two idles leave 1 and 0, and the third calls the filter and leaves -1, which switches
        // the countdown off.
        if (idlesBeforeMove >= 0 && idlesBeforeMove-- == 0 && filterProc != 0) {
          auto filter = reinterpret_cast<decltype(&XQTController::XMovieActionProcCallBack)>(filterProc);
          // The filter runs inside the idle call, as a re-entrant callback. If it makes player
          // calls, the list grows and `call` may no longer be valid, so nothing may read it after
          // this point.
          filter(controller, kMCActionControllerSizeChanged, nullptr, filterReference);
        }
        return 0;
      case kMCIsPlayerEvent:
        return 1;
      case kMCGetVisible:
        return 1;
      default:
        return 0;
    }
  }

  std::vector<uint32_t> Selectors() const {
    std::vector<uint32_t> result;
    // Component calls share one selector, so they are listed as 0x10000 plus the controller
    // selector. This keeps them apart from the plain selectors in the expected lists.
    for (const auto& call : calls) result.push_back(call.selector == kQTComponentCall ? 0x10000u + call.what : call.selector);
    return result;
  }
};

// The dispatcher is a plain function without a context argument, so it finds the current double
// here.
FakePlayer* player = nullptr;

intptr_t FakeDispatcher(uint32_t selector, const intptr_t* arguments, size_t count) {
  Call call{selector, std::vector<intptr_t>(arguments, arguments + count), 0, {}};
  if (selector == kQTComponentCall) {
    // Component calls carry two arguments, the controller and the address of a parameter block.
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(arguments[0], player->controller);
    auto* block = reinterpret_cast<const XQTComponentParams*>(arguments[1]);
    EXPECT_EQ(block->flags, 0);
    call.what = block->what;
    // Three parameters are copied whatever the size field says, because the block need not outlive
    // the call. Slots beyond the stated size carry no meaning.
    call.parameters.assign(block->parameters, block->parameters + 3);
    // The size is appended behind the two real arguments, so tests read it as arguments.back().
    call.arguments.push_back(block->parameterSize);
  }
  // Recorded before it is answered, so calls made from a callback during the answer come later in
  // the list.
  player->calls.push_back(call);
  return player->Answer(player->calls.back());
}

// Only its address matters: the session code requires these entries to be non-null, while the
// recorded calls come through the dispatcher.
intptr_t FakeEntry() { return 0; }

struct FakePlatform : XMoviePlatform {
  std::vector<std::string> log;
  bool missingEntry = false;
  int32_t LoadPlayer(XQTEntries* entries) override {
    log.push_back("load");
    entries->callComponentFunctionWithStorage = FakeEntry;
    // The load itself still reports success, so the session code has to notice the gap on its own.
    entries->callComponent = missingEntry ? nullptr : FakeEntry;
    entries->dispatcher = FakeDispatcher;
    return kXMovieNoErr;
  }
  void UnloadPlayer() override { log.push_back("unload"); }
  XNRect ToDeviceUnits(XMovieDeviceContext, const XNRect& r) override {
    // Doubling makes converted rectangles easy to tell from those passed through unchanged.
    return XNRect{int16_t(r.top * 2), int16_t(r.left * 2), int16_t(r.bottom * 2), int16_t(r.right * 2)};
  }
  XNPoint SetWindowOrigin(XMovieDeviceContext, XNPoint origin) override {
    log.push_back("origin " + std::to_string(origin.h) + "," + std::to_string(origin.v));
    // Returns the previous origin, which callers need to put it back afterwards. The log names h
    // before v, so the starting point {5, 7} appears as "7,5".
    XNPoint old = current;
    current = origin;
    return old;
  }
  uint32_t MessageTime() override { return 1234; }
  uint32_t MessagePosition() override { return 0x00200010; }
  bool FreeGlobalMemory(XMovieRef memory) override {
    log.push_back("free " + std::to_string(memory));
    return true;
  }
  void DeletePalette(XMovieRef) override { log.push_back("delete palette"); }
  XNPoint current{5, 7};
};

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player = &fake;
    SetMoviePlatform(&platform);
  }
  // Sessions end while the doubles are still in place, because ending one calls the player and the
  // platform. Only then may the pointers be cleared; a session left open would reach the next
  // test.
  void TearDown() override {
    while (XMovieSessionCount() > 0) XMovieEndSession();
    SetMoviePlatform(nullptr);
    player = nullptr;
  }
  FakePlayer fake;
  FakePlatform platform;
  // Window and device context are arbitrary non-null values, which the doubles pass on or compare
  // but do not dereference.
  XMovieWindow window = reinterpret_cast<XMovieWindow>(0x100);
  XMovieDeviceContext dc = reinterpret_cast<XMovieDeviceContext>(0x200);
};

} // namespace

TEST(MovieAbsentTest, WithoutAPlayerSessionsNeverStartAndCallsAnswerNoSession) {
  SetMoviePlatform(nullptr);
  EXPECT_FALSE(XMovieBeginSession());
  EXPECT_EQ(XMovieSessionCount(), 0);
  EXPECT_EQ(XMovieLoadStatus(), kXMovieNotLoadedErr);
  EXPECT_EQ(XQTCall(kQTEnterMovies, {}), kXMovieNoSessionErr);
  EXPECT_EQ(XQTMovie::GetStickyError(), kXMovieNoSessionErr);
  EXPECT_EQ(XQTMovie::CreateNewMovieFromFile("C:\\a.mov", 0, nullptr, nullptr), nullptr);
  XQTMovie movie;
  EXPECT_EQ(movie.NewMovieFromFile("C:\\a.mov", 0), kXMovieNoSessionErr);
  // -1 stands for no open file, since 0 and above can be real references.
  EXPECT_EQ(movie.GetFileReference(), -1);
  EXPECT_EQ(movie.CreateMovieController(XNRect{0, 0, 10, 10}, 0, true), nullptr);
  EXPECT_EQ(movie.GetPosterDIB(), 0);
  EXPECT_EQ(XMovieAssociatePort(nullptr, nullptr), nullptr);
  XMovieEndSession(); // without a session: nothing happens
  EXPECT_EQ(XMovieSessionCount(), 0);
}

TEST_F(MovieTest, SessionsNestAndTheLastEndUnloads) {
  ASSERT_TRUE(XMovieBeginSession());
  ASSERT_TRUE(XMovieBeginSession());
  XMovieEndSession();
  EXPECT_EQ(XMovieSessionCount(), 1);
  // The second begin neither loads the player nor starts its layer again; it only saves the
  // graphics world and enters the movie toolbox once more.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"load"}));
  XMovieEndSession();
  EXPECT_EQ(platform.log, (std::vector<std::string>{"load", "unload"}));
  // Each begin has its matching exit, but the layer is started and terminated once, around all the
  // sessions.
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTInitializeLayer, kQTGetGraphicsWorld, kQTEnterMovies,
                                                     kQTGetGraphicsWorld, kQTEnterMovies, kQTExitMovies,
                                                     kQTExitMovies, kQTTerminateLayer}));
  size_t before = fake.calls.size();
  EXPECT_EQ(XQTCall(kQTUpdateMovie, {1}), kXMovieNoSessionErr);
  EXPECT_EQ(fake.calls.size(), before) << "after the last end the player is not called";
}

TEST_F(MovieTest, MissingEntryOrFailedStartLeavesTheStubs) {
  platform.missingEntry = true;
  EXPECT_FALSE(XMovieBeginSession());
  EXPECT_EQ(XMovieLoadStatus(), kXMovieMissingEntryErr);
  // A player that was loaded but lacks an entry is unloaded straight away.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"load", "unload"}));
  platform.missingEntry = false;
  fake.initializeResult = -1;
  EXPECT_FALSE(XMovieBeginSession());
  EXPECT_EQ(XMovieLoadStatus(), kXMovieNotLoadedErr);
  fake.initializeResult = 0;
  // Here the layer has started and only entering the toolbox fails. The player must still be
  // unloaded and the session count stay at 0.
  fake.enterResult = -50;
  EXPECT_FALSE(XMovieBeginSession());
  EXPECT_EQ(XMovieSessionCount(), 0);
  EXPECT_EQ(platform.log.back(), "unload");
  EXPECT_EQ(XQTCall(kQTUpdateMovie, {}), kXMovieNoSessionErr);
}

TEST_F(MovieTest, OpeningCutsThePathAndKeepsTheFileReference) {
  ASSERT_TRUE(XMovieBeginSession());
  std::string path(300, 'p');
  XQTMovie* movie = XQTMovie::CreateNewMovieFromFile(path.c_str(), 3, window, dc);
  ASSERT_NE(movie, nullptr);
  // The length byte cannot exceed 255, so the 300 characters are cut to the first 255.
  EXPECT_EQ(fake.fileName, std::string(255, 'p'));
  EXPECT_EQ(movie->GetMovie(), fake.movie);
  EXPECT_EQ(movie->GetFileReference(), 17);
  // These references point into the call list and are valid only until the next player call, so
  // they are used up before the movie is deleted.
  const Call& newMovie = fake.calls.back();
  EXPECT_EQ(newMovie.selector, kQTNewMovieFromFile);
  EXPECT_EQ(newMovie.arguments[1], 17);
  EXPECT_EQ(newMovie.arguments[4], 3);
  const Call& open = fake.calls[fake.calls.size() - 2];
  EXPECT_EQ(open.selector, kQTOpenMovieFile);
  EXPECT_EQ(open.arguments[2], 1); // read permission
  delete movie;
  // The destructor disposes of the movie first and closes its file last.
  EXPECT_EQ(fake.calls.back().selector, kQTCloseMovieFile);
  EXPECT_EQ(fake.calls.back().arguments[0], 17);
  EXPECT_EQ(fake.calls[fake.calls.size() - 2].selector, kQTDisposeMovie);

  fake.openResult = -43;
  EXPECT_EQ(XQTMovie::CreateNewMovieFromFile("missing.mov", 0, window, dc), nullptr);
  XQTMovie direct;
  // The method returns the player's error code, whereas the factory above turns the same failure
  // into a null pointer.
  EXPECT_EQ(direct.NewMovieFromFile("missing.mov", 0), -43);
  EXPECT_EQ(direct.GetFileReference(), -1);
  EXPECT_EQ(direct.NewMovieFromHandle(), 0);
  EXPECT_EQ(direct.GetMovie(), 0);
}

TEST_F(MovieTest, ControllerInDeviceUnitsWithItsActionFilter) {
  ASSERT_TRUE(XMovieBeginSession());
  XQTMovie* movie = XQTMovie::CreateNewMovieFromFile("m.mov", 0, window, dc);
  ASSERT_NE(movie, nullptr);
  // Cleared so that the indexes below count from the creation of the controller.
  fake.calls.clear();
  XQTController* controller = movie->CreateMovieController(XNRect{1, 2, 30, 40}, 9, true);
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(fake.calls.size(), 3u);
  EXPECT_EQ(fake.calls[0].selector, kQTNewMovieController);
  EXPECT_EQ(fake.controllerRect.top, 2); // device units: the double's platform doubles them
  EXPECT_EQ(fake.controllerRect.right, 80);
  EXPECT_EQ(fake.calls[0].arguments[2], 9);
  EXPECT_EQ(fake.calls[1].what, kMCSetActionFilterWithRefCon);
  // The size counts four bytes for each parameter: 8 for the filter and its reference, 12 for the
  // three parameters of the positioning call below.
  EXPECT_EQ(fake.calls[1].arguments.back(), 8); // parameter size
  // The reference is the controller's own address, which is how the static callback finds its
  // object again.
  EXPECT_EQ(fake.filterReference, reinterpret_cast<intptr_t>(controller));
  EXPECT_EQ(fake.calls[2].what, kMCSetControllerAttached);
  EXPECT_EQ(fake.calls[2].parameters[0], 1);

  controller->PositionController(XNRect{0, 0, 10, 20}, XNRect{10, 0, 26, 20}, 0);
  // The controller remembers both rectangles in the caller's units; the doubled values are meant
  // for the player alone.
  EXPECT_EQ(controller->GetMovieBounds().right, 20);
  EXPECT_EQ(controller->GetCtrlBounds().top, 10);
  EXPECT_EQ(fake.calls.back().what, kMCPositionController);
  EXPECT_EQ(fake.calls.back().arguments.back(), 12);

  fake.idlesBeforeMove = 2;
  controller->WaitUntilControllerMoved();
  EXPECT_EQ(fake.idlesBeforeMove, -1);
  size_t idles = 0;
  for (const auto& call : fake.calls) idles += call.what == kMCIdle;
  // Two idles without a move and a third that reports it. Waiting has to end with the callback, so
  // a fourth idle would be an error.
  EXPECT_EQ(idles, 3u);

  fake.calls.clear();
  movie->DisposeMovie();
  ASSERT_EQ(fake.Selectors(), (std::vector<uint32_t>{0x10000u + kMCSetActionFilterWithRefCon, kQTDisposeMovieController,
                                                     kQTDisposeMovie, kQTCloseMovieFile}));
  // The filter carries a pointer to the controller object, so it is removed before the controller,
  // the movie and the file go, in that order.
  EXPECT_EQ(fake.calls[0].parameters[0], 0); // filter removed first
  delete movie;
}

TEST_F(MovieTest, DrawingIdleAndEventsRunWithTheOriginAtZero) {
  ASSERT_TRUE(XMovieBeginSession());
  XQTMovie* movie = XQTMovie::CreateNewMovieFromFile("m.mov", 0, window, dc);
  ASSERT_NE(movie->CreateMovieController(XNRect{0, 0, 10, 10}, 0, false), nullptr);
  platform.log.clear();
  movie->GetMovieController()->Draw();
  movie->MoviesTask();
  EXPECT_TRUE(movie->GetMovieController()->IsPlayerMessage(0x201, 1, 0x00050006));
  // Three operations, each setting the origin to zero and then restoring it to h 7, v 5. A missing
  // second entry would leave the window's drawing shifted.
  EXPECT_EQ(platform.log, (std::vector<std::string>{"origin 0,0", "origin 7,5", "origin 0,0", "origin 7,5",
                                                    "origin 0,0", "origin 7,5"}));
  EXPECT_EQ(fake.lastMessage.window, window);
  EXPECT_EQ(fake.lastMessage.message, 0x201u);
  EXPECT_EQ(fake.lastMessage.secondParameter, 0x00050006);
  // Time and position do not come from the message arguments but from the platform, at the moment
  // of the call.
  EXPECT_EQ(fake.lastMessage.time, 1234u);
  EXPECT_EQ(fake.lastMessage.position, 0x00200010u);
  platform.log.clear();
  XQTDrawPicture(window, nullptr, 0x42, XNRect{0, 0, 5, 5});
  EXPECT_TRUE(platform.log.empty()) << "no device context: the origin is left alone";
  EXPECT_EQ(fake.calls.back().selector, kQTDrawPicture);
  delete movie;
}

TEST_F(MovieTest, VolumePlayingAndDone) {
  ASSERT_TRUE(XMovieBeginSession());
  XQTMovie* movie = XQTMovie::CreateNewMovieFromFile("m.mov", 0, window, dc);
  ASSERT_NE(movie->CreateMovieController(XNRect{0, 0, 10, 10}, 0, false), nullptr);
  fake.calls.clear();
  // With bit 5 clear the answer is full volume, 256, and the controller is not asked, as the
  // single recorded call shows.
  EXPECT_EQ(movie->GetVolume(), 256);
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{0x10000u + kMCGetControllerInfo}));
  fake.infoFlags = 1 << 5;
  EXPECT_EQ(movie->GetVolume(), 99);
  EXPECT_EQ(fake.calls.back().parameters[0], kMCActionGetVolume);
  movie->SetMovieVolume(128);
  EXPECT_EQ(fake.calls.back().parameters[0], kMCActionSetVolume);
  EXPECT_EQ(fake.calls.back().parameters[1], 128);

  // The flags still hold only bit 5, so the movie counts as done; setting bit 6 reverses that.
  EXPECT_TRUE(movie->IsDone());
  fake.infoFlags = 1 << 6;
  EXPECT_FALSE(movie->IsDone());

  fake.calls.clear();
  EXPECT_EQ(movie->StartStop(true), 0);
  // Starting reads the preferred rate, checks for an error and only then plays at that rate,
  // 0x10000. Stopping is the same play action with rate 0.
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTGetMoviePreferredRate, kQTGetMoviesError, 0x10000u + kMCDoAction}));
  EXPECT_EQ(fake.calls.back().parameters[0], kMCActionPlay);
  EXPECT_EQ(fake.calls.back().parameters[1], 0x10000);
  EXPECT_EQ(movie->StartStop(false), 0);
  EXPECT_EQ(fake.calls.back().parameters[1], 0);
  fake.moviesError = -2010;
  fake.calls.clear();
  EXPECT_EQ(movie->StartStop(true), -2010);
  // A pending player error is returned and the play action is left out.
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTGetMoviePreferredRate, kQTGetMoviesError}));

  fake.calls.clear();
  movie->PrepareMovie();
  // The movie must be active before the controller is told to preroll it.
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTSetMovieActive, 0x10000u + kMCDoAction}));
  EXPECT_EQ(fake.calls.back().parameters[0], kMCActionPrerollAndPlay);
  EXPECT_EQ(fake.calls.back().parameters[1], 1);
  delete movie;
}

TEST_F(MovieTest, PosterAndPorts) {
  ASSERT_TRUE(XMovieBeginSession());
  XQTMovie* movie = XQTMovie::CreateNewMovieFromFile("m.mov", 0, window, dc);
  fake.calls.clear();
  XMovieRef dib = movie->GetPosterDIB();
  EXPECT_EQ(dib, 0x9000);
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTGetMoviePosterPicture, kQTPictureToDIB, kQTKillPicture}));
  // The poster picture is only an intermediate step: it is disposed of once the bitmap exists, and
  // the caller keeps the bitmap alone.
  EXPECT_EQ(fake.calls.back().arguments[0], 0x8000);
  EXPECT_TRUE(movie->ReleasePosterDIB(dib));
  // The log prints decimal numbers: 36864 is 0x9000, the bitmap returned above.
  EXPECT_EQ(platform.log.back(), "free 36864");

  fake.calls.clear();
  XMovieGrafOpaque* port = XMovieAssociatePort(window, dc);
  EXPECT_EQ(reinterpret_cast<intptr_t>(port), 0x7000);
  XMovieDestroyDestroyPort(port);
  // The first three calls create the association and make its port current, the last two undo it.
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTCreatePortAssociation, kQTSetGraphicsWorld, kQTSetPort,
                                                     kQTDestroyPortAssociation, kQTSetGraphicsWorld}));
  delete movie;
}

TEST_F(MovieTest, SimpleCallsReachTheirSelectors) {
  ASSERT_TRUE(XMovieBeginSession());
  XQTMovie* movie = XQTMovie::CreateNewMovieFromFile("m.mov", 0, window, dc);
  XQTController* controller = movie->CreateMovieController(XNRect{0, 0, 10, 10}, 0, false);
  ASSERT_NE(controller, nullptr);
  struct Case {
    const char* name;
    void (*run)(XQTMovie*, XQTController*);
    // Uses the numbering of FakePlayer::Selectors, so controller calls are written as 0x10000 plus
    // their own selector.
    uint32_t selector;
    uint8_t parameterSize;
  } cases[] = {
      {"UpdateMovie", [](XQTMovie* m, XQTController*) { m->UpdateMovie(); }, kQTUpdateMovie, 0},
      {"GetMovieBox", [](XQTMovie* m, XQTController*) { m->GetMovieBox(); }, kQTGetMovieBox, 0},
      {"SetVisible", [](XQTMovie*, XQTController* c) { c->SetVisible(true); }, 0x10000u + kMCSetVisible, 4},
      {"GetVisible", [](XQTMovie*, XQTController* c) { EXPECT_TRUE(c->GetVisible()); }, 0x10000u + kMCGetVisible, 0},
      {"GetControllerBoundsRect", [](XQTMovie*, XQTController* c) { XNRect r; EXPECT_EQ(c->GetControllerBoundsRect(&r), 0); },
       0x10000u + kMCGetControllerBoundsRect, 4},
      {"SetControllerAttached", [](XQTMovie*, XQTController* c) { c->SetControllerAttached(false); },
       0x10000u + kMCSetControllerAttached, 4},
      {"ClearStickyError", [](XQTMovie*, XQTController*) { XQTMovie::ClearStickyError(); }, kQTClearMoviesStickyError, 0},
      {"GetStickyError", [](XQTMovie*, XQTController*) { EXPECT_EQ(XQTMovie::GetStickyError(), 0); }, kQTGetMoviesStickyError, 0},
  };
  for (const auto& c : cases) {
    fake.calls.clear();
    c.run(movie, controller);
    ASSERT_EQ(fake.Selectors(), (std::vector<uint32_t>{c.selector})) << c.name;
    // Only calls in this range have a parameter block; for the others parameterSize is 0 and is
    // not compared.
    bool controllerCall = c.selector > 0x10000u && c.selector < 0x10100u;
    if (controllerCall) {
      EXPECT_EQ(fake.calls[0].arguments.back(), c.parameterSize) << c.name;
    }
  }
  fake.calls.clear();
  movie->GoToBeginning();
  ASSERT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTGoToBeginningOfMovie}));
  EXPECT_EQ(fake.calls[0].arguments, (std::vector<intptr_t>{fake.movie}));
  fake.calls.clear();
  movie->SetDisplayClipRgn();
  // Checks two silent cases with one empty list: the clip region call and a movie that was never
  // opened.
  XQTMovie unopened;
  unopened.GoToBeginning(); // no movie: the player is not asked
  EXPECT_TRUE(fake.calls.empty());
  XMovieRef palette = movie->GetPosterPalette();
  EXPECT_EQ(fake.Selectors(), (std::vector<uint32_t>{kQTGetWindowPort, kQTGetPortPalette}));
  // The double returned 0 for the palette, so adding 1 gives a nonzero reference to release.
  movie->ReleasePosterPalette(palette + 1);
  EXPECT_EQ(platform.log.back(), "delete palette");
  delete movie;
}
