// Tests of relocatable handles, their lock state, the copy helpers and fixed
// blocks.
#include "core/xcore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Exercises handles and fixed blocks: sizes, resizing, locking, null handles and the copy helpers.
// A handle points to a cell that holds the block's address, so the tests go through *h afresh
// after a call that may move the block, and compare *h itself where the block must stay.
// HandleWith builds a handle from text and Contents reads it back by its recorded size.
std::string Contents(XHandle h) { return std::string(*h, static_cast<size_t>(XGetHandleSize(h))); }

// Uses EXPECT because the ASSERT macros return without a value and so need a void function.
XHandle HandleWith(const std::string& text) {
  XHandle h = nullptr;
  EXPECT_TRUE(_XPtrToHand(text.data(), &h, static_cast<XSize>(text.size())));
  return h;
}

TEST(Handles, NewHandleOfZeroBytesIsValid) {
  XHandle h = _XNewHandle(0);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(0, XMemError());
  EXPECT_EQ(0, XGetHandleSize(h));
  XDisposeHandle(h);
}

TEST(Handles, NegativeSizeFailsWithMemFull) {
  EXPECT_EQ(nullptr, _XNewHandle(-1));
  EXPECT_EQ(kXMemFullErr, XMemError());
  XHandle h = _XNewHandle(4);
  // A refused resize returns 0 and leaves the old size of 4 in force.
  EXPECT_EQ(0, _XSetHandleSize(h, -5));
  EXPECT_EQ(kXMemFullErr, XMemError());
  EXPECT_EQ(4, XGetHandleSize(h));
  XDisposeHandle(h);
}

TEST(Handles, ClearHandleIsZeroFilled) {
  XHandle h = _XNewHandleClear(300);
  ASSERT_NE(nullptr, h);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(0, (*h)[i]) << i;
  XDisposeHandle(h);
}

TEST(Handles, ResizeKeepsContentsWhenGrowingAndShrinking) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  XHandle h = HandleWith(text);
  for (XSize size : {1001, 5000, 100000, 70, 1000}) {
    ASSERT_TRUE(_XSetHandleSize(h, size)) << size;
    EXPECT_EQ(0, XMemError());
    EXPECT_EQ(size, XGetHandleSize(h));
    // The smallest size in the list is 70, and shrinking to it gives up the rest, so only the
    // first 70 bytes can be compared at the sizes that follow.
    size_t kept = static_cast<size_t>(size < 70 ? size : 70);
    EXPECT_EQ(text.substr(0, kept), std::string(*h, kept)) << size;
  }
  XDisposeHandle(h);
}

TEST(Handles, LockedHandleDoesNotMove) {
  XHandle h = HandleWith("locked contents");
  XHLock(h);
  char* block = *h;
  EXPECT_EQ(0x80, XHGetState(h) & 0x80);
  // Shrinking and regrowing within the block is allowed in place.
  EXPECT_TRUE(_XSetHandleSize(h, 6));
  EXPECT_TRUE(_XSetHandleSize(h, 15));
  EXPECT_EQ(block, *h);
  // Growing beyond the block fails instead of moving it.
  EXPECT_EQ(0, _XSetHandleSize(h, 1 << 20));
  EXPECT_EQ(kXMemFullErr, XMemError());
  EXPECT_EQ(block, *h);
  EXPECT_EQ(15, XGetHandleSize(h));
  // Shrinking to 6 gave up the other bytes, so only these six are sure to be left after the
  // regrowth to 15.
  EXPECT_EQ("locked", std::string(*h, 6));
  // Moving a block high must respect the lock as well.
  XMoveHHi(h);
  EXPECT_EQ(block, *h);
  XHUnlock(h);
  EXPECT_EQ(0, XHGetState(h) & 0x80);
  // The same size was refused above, so the lock alone stood in the way.
  EXPECT_TRUE(_XSetHandleSize(h, 1 << 20));
  EXPECT_EQ("locked", std::string(*h, 6));
  XDisposeHandle(h);
}

TEST(Handles, StateSavesAndRestoresLock) {
  XHandle h = _XNewHandle(8);
  uint8_t saved = XHGetState(h);
  XHLock(h);
  EXPECT_NE(saved, XHGetState(h));
  XHSetState(h, saved);
  EXPECT_EQ(saved, XHGetState(h));
  char* block = *h;
  // 0x80 is the lock bit, so storing it locks the handle as XHLock does; the refused growth shows
  // it.
  XHSetState(h, 0x80);
  EXPECT_EQ(0, _XSetHandleSize(h, 1 << 16));
  EXPECT_EQ(block, *h);
  XDisposeHandle(h);
}

TEST(Handles, NullHandleIsReportedNotFollowed) {
  XDisposeHandle(nullptr);
  EXPECT_EQ(kXNilHandleErr, XMemError());
  EXPECT_EQ(0, XGetHandleSize(nullptr));
  EXPECT_EQ(0, _XSetHandleSize(nullptr, 4));
  EXPECT_EQ(kXNilHandleErr, XMemError());
  EXPECT_EQ(0, _XPtrAndHand("x", nullptr, 1));
  EXPECT_EQ(0, _XHandAndHand(nullptr, nullptr));
}

TEST(HandleCopies, PtrToXHandReplacesContents) {
  XHandle h = HandleWith("a much longer text than the next");
  ASSERT_TRUE(_XPtrToXHand("short", h, 5));
  EXPECT_EQ("short", Contents(h));
  XDisposeHandle(h);
}

TEST(HandleCopies, AppendBytesAndHandles) {
  XHandle h = HandleWith("abc");
  XHandle tail = HandleWith("XYZ");
  ASSERT_TRUE(_XPtrAndHand("de", h, 2));
  ASSERT_TRUE(_XHandAndHand(tail, h));
  EXPECT_EQ("abcdeXYZ", Contents(h));
  EXPECT_EQ("XYZ", Contents(tail));
  // Source and destination are one handle, so the 8 bytes to append must be counted before it
  // grows to 16.
  ASSERT_TRUE(_XHandAndHand(h, h));
  EXPECT_EQ("abcdeXYZabcdeXYZ", Contents(h));
  XDisposeHandle(h);
  XDisposeHandle(tail);
}

TEST(HandleCopies, AppendingPartOfItselfSurvivesTheMove) {
  // The filler puts the marker at offset 4000. Growing from 4006 to 4012 bytes may move the block,
  // which would leave the source address stale.
  std::string start(4000, 'q');
  start += "marker";
  XHandle h = HandleWith(start);
  // The source lies inside the block that the append reallocates.
  ASSERT_TRUE(_XPtrAndHand(*h + 4000, h, 6));
  EXPECT_EQ(start + "marker", Contents(h));
  XDisposeHandle(h);
}

TEST(HandleCopies, HandToHandMakesAnIndependentCopy) {
  XHandle original = HandleWith("original");
  // The call replaces the handle in the variable it is given, so the original has to be kept in
  // another one.
  XHandle copy = original;
  ASSERT_TRUE(_XHandToHand(&copy));
  ASSERT_NE(original, copy);
  (*copy)[0] = 'O';
  EXPECT_EQ("original", Contents(original));
  EXPECT_EQ("Original", Contents(copy));
  XDisposeHandle(original);
  XDisposeHandle(copy);
}

TEST(FixedBlocks, ClearBlockIsZeroAndZeroSizeIsValid) {
  XPtr p = _XNewPtrClear(64);
  ASSERT_NE(nullptr, p);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(0, p[i]);
  XDisposePtr(p);
  XPtr empty = _XNewPtr(0);
  EXPECT_NE(nullptr, empty);
  XDisposePtr(empty);
  EXPECT_EQ(nullptr, _XNewPtr(-3));
  EXPECT_EQ(kXMemFullErr, XMemError());
}

}  // namespace
