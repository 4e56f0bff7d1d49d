// The Windows loader of the movie player module: a stand-in module copied as
// "QuickTime.qts" beside the test program is found by full path, bound and
// released when the last session ends; a copy already loaded elsewhere in the
// process is the one used; a module missing an entry is refused.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "xmovie.h"

namespace {

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text(path, length);
  return text.substr(0, text.find_last_of("\\/") + 1);
}

class MovieLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMoviePlatform(nullptr);
    player = ProgramFolder() + "QuickTime.qts";
  }
  void TearDown() override {
    while (XMovieSessionCount() > 0) XMovieEndSession();
    DeleteFileA(player.c_str());
  }
  void Install(const char* module) {
    ASSERT_TRUE(CopyFileA((ProgramFolder() + module).c_str(), player.c_str(), FALSE)) << module;
  }
  std::string player;
};

} // namespace

TEST_F(MovieLoaderTest, PlayerBesideTheProgramIsLoadedAndReleased) {
  Install("fake_player.dll");
  ASSERT_TRUE(XMovieBeginSession());
  EXPECT_EQ(XMovieLoadStatus(), kXMovieNoErr);
  HMODULE loaded = GetModuleHandleA("QuickTime.qts");
  ASSERT_NE(loaded, nullptr);
  auto count = reinterpret_cast<long (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(loaded, "FakePlayerCallCount")));
  ASSERT_NE(count, nullptr);
  long before = count();
  EXPECT_GE(before, 3); // start the layer, save the graphics world, start the movie toolbox
  XQTMovie::ClearStickyError();
  EXPECT_EQ(count(), before + 1);
  ASSERT_TRUE(XMovieBeginSession());
  XMovieEndSession();
  EXPECT_NE(GetModuleHandleA("QuickTime.qts"), nullptr);
  XMovieEndSession();
  EXPECT_EQ(GetModuleHandleA("QuickTime.qts"), nullptr);
}

TEST_F(MovieLoaderTest, ModuleMissingAnEntryIsRefused) {
  Install("fake_player_incomplete.dll");
  EXPECT_FALSE(XMovieBeginSession());
  EXPECT_EQ(XMovieLoadStatus(), kXMovieMissingEntryErr);
  EXPECT_EQ(GetModuleHandleA("QuickTime.qts"), nullptr);
  EXPECT_EQ(XQTCall(kQTEnterMovies, {}), kXMovieNoSessionErr);
}

TEST_F(MovieLoaderTest, CopyAlreadyLoadedInTheProcessIsUsed) {
  std::string folder = ProgramFolder() + "elsewhere";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string elsewhere = folder + "\\QuickTime.qts";
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "fake_player.dll").c_str(), elsewhere.c_str(), FALSE));
  HMODULE early = LoadLibraryA(elsewhere.c_str());
  ASSERT_NE(early, nullptr);
  ASSERT_TRUE(XMovieBeginSession());
  XMovieEndSession();
  // The session took its own reference on that same module and released it again.
  EXPECT_EQ(GetModuleHandleA("QuickTime.qts"), early);
  FreeLibrary(early);
  EXPECT_EQ(GetModuleHandleA("QuickTime.qts"), nullptr);
  DeleteFileA(elsewhere.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST_F(MovieLoaderTest, NoPlayerAnywhereLeavesMoviesOff) {
  EXPECT_FALSE(XMovieBeginSession());
  EXPECT_EQ(XMovieLoadStatus(), kXMovieNotLoadedErr);
}

#endif
