// Styled text through the clipboard and drags: the bytes that copy puts on
// the clipboard against those Python's struct module packed
// (testdata/make_scrap_bytes.py), paste with and without "xSTY" and "QVST",
// cut, and the drop offset, drag caret and drops that move text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../testdata/scrap_bytes.inc"
#include "editing_fixture.h"
#include "scraps.h"

namespace {

// Runs copy, cut, paste and drops on a small record and checks the text, the styles and the
// clipboard items that result. FromHex turns the expected bytes, kept as hex text, into vectors
// for comparison. The Clipboard tests put items into scrap_ by type, call the editing function and
// read the record back, or go the other way round for copying. The Drag tests send mouse points,
// which set the drop offset that QTEDrop then uses, and follow the caret through the calls
// recorded by port_.
std::vector<uint8_t> FromHex(const char* hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes.push_back(uint8_t(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

// Adds a two-style sample text and access to clipboard items by their four-letter type; the
// char[5] parameters accept only literals of that length.
class Clipboard : public EditingFixture {
 protected:
  // "Hello world": font 3 size 12 plain black, then from 6 font 21 size 18 bold red.
  void PutStyledSample() {
    Put("Hello world", 0, 6);
    QTETextStyle style{};
    style.font = 3;
    style.size = 12;
    // Mode 0x000F joins font, face, size and colour, so the whole style of the selection is
    // replaced.
    QTESetStyle(0x000F, &style, record_);
    QTESetSelect(6, 11, record_);
    style.font = 21;
    style.size = 18;
    style.face = 0x0100;
    style.red = 0xFFFF;
    QTESetStyle(0x000F, &style, record_);
  }
  std::vector<uint8_t> Item(const char (&type)[5]) { return scrap_.items[QTEScrapType(type)]; }
  void PutItem(const char (&type)[5], const std::vector<uint8_t>& bytes) { scrap_.items[QTEScrapType(type)] = bytes; }
};

TEST_F(Clipboard, CopyPutsTheStoredFormsOfTextStylesAndTheMarker) {
  PutStyledSample();
  // The range 2 to 9 crosses the style change at 6, so the copied styles must cover both runs.
  QTESetSelect(2, 9, record_);
  scrap_.items[QTEScrapType("PICT")] = {1, 2};  // copy clears what was there
  ASSERT_EQ(1, QTECopy(record_));
  EXPECT_EQ(3u, scrap_.items.size());
  EXPECT_EQ(FromHex(kCopiedTextHex), Item("TEXT"));
  EXPECT_EQ(FromHex(kCopiedStyleHex), Item("styl"));
  EXPECT_EQ(FromHex(kExtendedStylesMarkerHex), Item("xSTY"));
}

TEST_F(Clipboard, CopyInsideOneRunGivesOneElementAtZero) {
  PutStyledSample();
  QTESetSelect(7, 9, record_);
  ASSERT_EQ(1, QTECopy(record_));
  std::vector<XStyleScrapElement> elements;
  std::vector<uint8_t> bytes = Item("styl");
  ASSERT_TRUE(ReadStyleScrap(bytes.data(), bytes.size(), &elements));
  ASSERT_EQ(1u, elements.size());
  // The run begins at 6 in the record and the copy at 7, yet the element starts at 0: offsets
  // count from the copied text.
  EXPECT_EQ(0, elements[0].start);
  EXPECT_EQ(21, elements[0].style.font);
}

TEST_F(Clipboard, CopyWithoutARangeOnlyClearsAndAFailedCopyDoesNotCut) {
  PutStyledSample();
  QTESetSelect(3, 3, record_);
  PutItem("TEXT", {'x'});
  EXPECT_EQ(1, QTECopy(record_));
  EXPECT_TRUE(scrap_.items.empty());
  QTESetSelect(0, 5, record_);
  // With the clipboard refusing data, cut must report 0 and keep the text, or the words would be
  // lost; the same cut succeeds once data is accepted again.
  scrap_.refusePuts = true;
  EXPECT_EQ(0, QTECut(record_));
  EXPECT_EQ("Hello world", Text());
  scrap_.refusePuts = false;
  EXPECT_EQ(1, QTECut(record_));
  EXPECT_EQ(" world", Text());
  EXPECT_EQ(std::vector<uint8_t>({'H', 'e', 'l', 'l', 'o'}), Item("TEXT"));
}

TEST_F(Clipboard, PasteKeepsExtendedStylesOnlyWithTheMarker) {
  XStyleScrapElement e;
  e.style.font = 5;
  e.style.size = 14;
  e.style.face = 0x0100 | kFaceSmallCaps | kFaceDoubleUnderline;
  std::vector<uint8_t> styl = WriteStyleScrap({e});
  for (bool marker : {false, true}) {
    Put("ab", 1, 1);
    scrap_.items.clear();
    PutItem("TEXT", {'X', 'Y'});
    PutItem("styl", styl);
    if (marker) PutItem("xSTY", FromHex(kExtendedStylesMarkerHex));
    QTEStylPaste(nullptr, 1, record_);
    EXPECT_EQ("aXYb", Text());
    QTETextStyle style;
    QTEGetStyle(1, &style, record_);
    EXPECT_EQ(5, style.font);
    // The face written is 0x0182. Without the marker only its upper byte, bold, survives.
    EXPECT_EQ(marker ? e.style.face : 0x0100, style.face) << "marker " << marker;
  }
}

TEST_F(Clipboard, AGivenStyleWinsByTheModeThatQVSTLeaves) {
  XStyleScrapElement e;
  e.style.font = 5;
  e.style.size = 14;
  std::vector<uint8_t> styl = WriteStyleScrap({e});
  QTETextStyle given{};
  given.font = 9;
  given.size = 30;
  struct Case {
    int16_t qvst;  // -1: no QVST scrap
    int16_t font, size;
  } cases[] = {{-1, 5, 14}, {15, 5, 14}, {15 - 0x01, 9, 14}, {15 - 0x05, 9, 30}};
  for (const Case& c : cases) {
    Put("", 0, 0);
    scrap_.items.clear();
    PutItem("TEXT", {'Q'});
    PutItem("styl", styl);
    if (c.qvst >= 0) PutItem("QVST", {static_cast<uint8_t>(c.qvst), 0, 7, 7});
    QTEStylPaste(&given, 1, record_);
    QTETextStyle style;
    QTEGetStyle(0, &style, record_);
    EXPECT_EQ(c.font, style.font) << "QVST " << c.qvst;
    EXPECT_EQ(c.size, style.size) << "QVST " << c.qvst;
  }
}

TEST_F(Clipboard, PastingWithoutTextDeletesTheSelection) {
  // The selection covers "bc", which goes although there is nothing to put in its place.
  Put("abcdef", 1, 3);
  scrap_.items.clear();
  QTEStylPaste(nullptr, 1, record_);
  EXPECT_EQ("adef", Text());
}

TEST_F(Clipboard, ADamagedStyleScrapPastesPlainText) {
  Put("", 0, 0);
  PutItem("TEXT", {'o', 'k'});
  PutItem("styl", {5, 0, 1, 2});  // says 5 elements, holds none
  QTEStylPaste(nullptr, 1, record_);
  EXPECT_EQ("ok", Text());
}

using Drag = EditingFixture;

TEST_F(Drag, TheDragCaretFollowsTheMouseAndLeavingForgetsIt) {
  Put("one two three", 0, 0);
  // Points are given as vertical, then horizontal. Letters are 6 pixels wide and blanks 4, so
  // offset 5 lies at 28, the nearest to 30, and offset 11 at 62.
  QTEDragEnter(QTEPoint{5, 30}, record_);
  EXPECT_EQ(5, QTEDoGetDragPosition(record_));
  QTEDragWithin(QTEPoint{5, 62}, record_);
  EXPECT_EQ(11, QTEDoGetDragPosition(record_));
  std::vector<std::string> carets = port_.Only("caret");
  ASSERT_EQ(3u, carets.size());  // shown at 5, hidden, shown at 11
  EXPECT_EQ("caret 28 0-12 w2 grey", carets[0]);
  EXPECT_EQ("caret 28 0-12 w2 grey", carets[1]);
  EXPECT_EQ("caret 62 0-12 w2 grey", carets[2]);
  QTEDragLeave(record_);
  EXPECT_EQ(-1, QTEDoGetDragPosition(record_));
  carets = port_.Only("caret");
  ASSERT_EQ(4u, carets.size());
  // Leaving repeats the last caret call, which takes the caret off the screen again.
  EXPECT_EQ("caret 62 0-12 w2 grey", carets.back());
  EXPECT_FALSE(record_->flags & kQTEDragCaretShown);
}

TEST_F(Drag, DroppingTextMovedFromTheSameRecordLandsWhereTheMouseWas) {
  Put("one two three", 0, 4);               // "one " is dragged
  QTEDragEnter(QTEPoint{5, 62}, record_);   // between "thr" and "ee"
  EXPECT_EQ(11, QTEDoGetDragPosition(record_));
  QTEDrop("one ", 4, nullptr, 1, 1, record_);
  // Offset 11 was found with "one " still in place. Removing those 4 characters makes it 7, after
  // "two thr", and the 4 inserted there put the caret at 11.
  EXPECT_EQ("two throne ee", Text());
  EXPECT_EQ(std::make_pair(11, 11), Selection());
  EXPECT_EQ(-1, QTEDoGetDragPosition(record_));
}

TEST_F(Drag, ACopyDropInsertsWithItsStylesAndNoOffsetDropsNothing) {
  Put("ab", 0, 0);
  // No drag has entered the record, so there is no offset and the drop must change nothing.
  EXPECT_EQ(0, QTEDrop("zz", 2, nullptr, 1, 0, record_));
  EXPECT_EQ("ab", Text());
  XStyleScrapElement e;
  e.style.font = 8;
  e.style.size = 10;
  std::vector<uint8_t> bytes = WriteStyleScrap({e});
  XHandle scrap = _XNewHandle(static_cast<XSize>(bytes.size()));
  std::memcpy(*scrap, bytes.data(), bytes.size());
  QTEDragEnter(QTEPoint{5, 7}, record_);
  QTEDrop("zz", 2, scrap, 1, 0, record_);
  EXPECT_EQ("azzb", Text());
  QTETextStyle style;
  QTEGetStyle(1, &style, record_);
  EXPECT_EQ(8, style.font);
  // The test still owns the handle after the drop and frees it itself.
  XDisposeHandle(scrap);
}

}  // namespace
