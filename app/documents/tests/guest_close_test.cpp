// The guests of a hosted file asked to close it, over a host and two guests
// in one process: guests that close when asked leave the file to the host,
// out of sharing until it is put back; guests that stay make the answer
// false, and a cancel offers the file again.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>
#include <vector>

#include "guest_close.h"
#include "sharing/request_buffer.h"
#include "two_guests_fixture.h"

namespace tabulo::documents {
namespace {

namespace sharing = core::sharing;
using core::DocRecord;

std::set<DocRecord*> gAskedToClose;

// A guest's close of the file: request 1 on its slot, as a guest document's
// close sends it.
void CloseAsGuest(int16_t slot) {
  sharing::RequestBuffer buffer{};
  buffer.bytes[2] = sharing::kCloseHostedFile;
  buffer.length = 4;
  sharing::SendRequest(slot, &buffer);
}

// The countdown as the program's dialog runs it: the user asks the guests
// at once, then the guests' side is served and counted until none is left,
// or the user ends it with `giveUpWith` once the guests have had their turn.
class ScriptedCountdown : public GuestCountdown {
 public:
  ScriptedCountdown(std::vector<std::pair<DocRecord*, int16_t>> closing,
                    CountdownEnd giveUpWith)
      : fClosing(std::move(closing)), fGiveUpWith(giveUpWith) {}
  CountdownEnd Run(GuestCountdownWork& work, const std::string& fileName) override {
    ++runs;
    shownFile = fileName;
    listed = work.Guests();
    work.AskThemToClose();
    for (int turn = 0; turn < 20; ++turn) {
      sharing::PollNetwork(0);
      for (auto& [document, slot] : fClosing)
        if (slot != 0 && gAskedToClose.count(document)) {
          CloseAsGuest(slot);
          slot = 0;
        }
      if (work.Guests().empty()) return CountdownEnd::kNoGuestLeft;
    }
    return fGiveUpWith;
  }
  int runs = 0;
  std::string shownFile;
  std::vector<std::string> listed;

 private:
  std::vector<std::pair<DocRecord*, int16_t>> fClosing;
  CountdownEnd fGiveUpWith;
};

class GuestClose : public sharing::testing::TwoGuests {
 protected:
  void SetUp() override {
    TwoGuests::SetUp();
    MakeDocument(&annDocument_, annSlot_, "Ann");
    MakeDocument(&bobDocument_, bobSlot_, "Bob");
    gAskedToClose.clear();
    sharing::SetOtherNoticeProc([](DocRecord* document, uint8_t type, const uint8_t*) {
      if (type == sharing::kNoticeCloseFile) gAskedToClose.insert(document);
      return false;
    });
    file_ = sharing::Host().files;
    neighbours_.announce = [this] { announced_.push_back(file_->shared); };
    neighbours_.writeHostRecord = [this](bool offered) { hostRecords_.push_back(offered); };
  }
  void TearDown() override {
    sharing::SetOtherNoticeProc(nullptr);
    TwoGuests::TearDown();
  }

  // Another guest's open of the shared file: its result.
  int16_t OpenAnother(const char* user) {
    uint16_t session = 0;
    EXPECT_EQ(sharing::HostConnect(address_, user, &session), 0);
    specs_.push_back(folder_.Spec("Shared.TQ5"));
    blocks_.emplace_back();
    int16_t slot = 0;
    core::StoreNewCursor(&slot);
    const bool opened = core::StoreOpenFile(slot, &specs_.back(), &blocks_.back(), session, 0);
    return opened ? 0 : core::StoreLastResult;
  }

  size_t GuestsInTable() const {
    size_t count = 0;
    for (const sharing::OpenDocEntry* place : file_->guestTable) count += place ? 1 : 0;
    return count;
  }

  sharing::SharedFile* file_ = nullptr;
  SharingNeighbours neighbours_;
  std::vector<bool> announced_, hostRecords_;
};

TEST_F(GuestClose, GuestsThatCloseWhenAskedLeaveTheFileOutOfSharingUntilPutBack) {
  ASSERT_NE(file_, nullptr);
  ASSERT_EQ(GuestsInTable(), 2u);
  ScriptedCountdown countdown({{&annDocument_, annSlot_}, {&bobDocument_, bobSlot_}}, CountdownEnd::kCancelled);
  EXPECT_FALSE(IsFileExclusive(*file_));
  EXPECT_TRUE(AskGuestsToCloseFile(*file_, countdown, neighbours_));
  EXPECT_EQ(countdown.runs, 1);
  EXPECT_EQ(countdown.shownFile, "Shared.TQ5");
  EXPECT_EQ(countdown.listed, (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(gAskedToClose, (std::set<DocRecord*>{&annDocument_, &bobDocument_}));
  EXPECT_EQ(GuestsInTable(), 0u);
  EXPECT_TRUE(IsFileExclusive(*file_));
  // Withdrawn from the lists before the guests were asked; the block cleared.
  EXPECT_EQ(announced_, std::vector<bool>{false});
  EXPECT_EQ(hostRecords_, std::vector<bool>{false});
  // While out of sharing a new guest is refused as for an unshared file.
  EXPECT_EQ(OpenAnother("Carl"), -49);

  SetFileExclusive(*file_, false, countdown, neighbours_);
  EXPECT_FALSE(IsFileExclusive(*file_));
  EXPECT_EQ(announced_, (std::vector<bool>{false, true}));
  EXPECT_EQ(hostRecords_, (std::vector<bool>{false, true}));
  EXPECT_EQ(OpenAnother("Dora"), 0);
  EXPECT_EQ(GuestsInTable(), 1u);
  EXPECT_EQ(countdown.runs, 1);
}

TEST_F(GuestClose, GuestsThatStayMakeTheAnswerFalseAndACancelOffersTheFileAgain) {
  struct Case {
    CountdownEnd end;
    bool exclusiveAfter;
    std::vector<bool> announced;
  } cases[] = {
      {CountdownEnd::kCancelled, false, {false, true}},
      {CountdownEnd::kOther, true, {false}},
  };
  for (const Case& each : cases) {
    file_->shared = true;
    announced_.clear();
    hostRecords_.clear();
    gAskedToClose.clear();
    // Bob closes when asked; Ann does not.
    ScriptedCountdown countdown({{&bobDocument_, bobSlot_}}, each.end);
    EXPECT_FALSE(AskGuestsToCloseFile(*file_, countdown, neighbours_));
    EXPECT_EQ(gAskedToClose.count(&annDocument_), 1u);
    EXPECT_EQ(IsFileExclusive(*file_), each.exclusiveAfter);
    EXPECT_EQ(announced_, each.announced);
    EXPECT_TRUE(hostRecords_.empty());
    EXPECT_EQ(GuestsInTable(), 1u);
    bobSlot_ = 0;
  }
}

TEST_F(GuestClose, AFileWithoutGuestsNeedsNoCountdown) {
  ScriptedCountdown closing({{&annDocument_, annSlot_}, {&bobDocument_, bobSlot_}}, CountdownEnd::kCancelled);
  ASSERT_TRUE(AskGuestsToCloseFile(*file_, closing, neighbours_));
  file_->shared = true;
  announced_.clear();
  hostRecords_.clear();
  ScriptedCountdown unused({}, CountdownEnd::kCancelled);
  // Exclusive asked of a shared file without guests: out at once.
  SetFileExclusive(*file_, true, unused, neighbours_);
  EXPECT_EQ(unused.runs, 0);
  EXPECT_TRUE(IsFileExclusive(*file_));
  EXPECT_EQ(announced_, std::vector<bool>{false});
  EXPECT_EQ(hostRecords_, std::vector<bool>{false});
  // Exclusive again changes nothing on the file's block.
  SetFileExclusive(*file_, true, unused, neighbours_);
  EXPECT_EQ(hostRecords_, std::vector<bool>{false});
}

}  // namespace
}  // namespace tabulo::documents
