// Style and paragraph runs against a reference model that keeps one value
// per character: random insertions (with and without scraps), deletions and
// style changes, with the run invariants checked after every step.
#include "text_runs.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Drives the run-based stores and a plain list with one value for each character through the same
// edits, and compares the two after each random step. StyleNumber supplies distinct styles, Expand
// turns runs back into single characters, and SameStyles compares the lists. The model applies the
// rules for joining text, handing back a deleted style and removing faces by itself, so a change
// to such a rule in the stores has to be made here too. Short tests with fixed values then show
// run counts, table upkeep and continuous values.
XTextStyle StyleNumber(int n) {
  XTextStyle s;
  s.font = static_cast<int16_t>(n % 4);
  s.size = static_cast<int16_t>(10 + n / 4);
  return s;
}

std::vector<XTextStyle> Expand(const XStyleRuns& runs) {
  std::vector<XTextStyle> out;
  const XRunStore<XCharStyle>& store = runs.Store();
  for (int32_t i = 0; i < store.RunCount(); ++i) {
    // RunEnd is exclusive, so the runs cover each character once, and an empty store gives an
    // empty list.
    for (int32_t c = store.RunAtIndex(i).start; c < store.RunEnd(i); ++c) out.push_back(store.RunValue(i).style);
  }
  return out;
}

bool SameStyles(const std::vector<XTextStyle>& a, const std::vector<XTextStyle>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a[i].IsSame(b[i])) return false;
  }
  return true;
}

TEST(StyleRuns, RandomEditsAgreeWithAPerCharacterModel) {
  // The fixed seed gives the same numbers on each run, so the round and step in a failure message
  // are enough to find the edit again.
  std::mt19937 random(20261214);
  for (int round = 0; round < 40; ++round) {
    XStyleRuns runs;
    std::vector<XTextStyle> model;
    XTextStyle emptyStyle = StyleNumber(0);
    runs.Reset(emptyStyle, 0);
    for (int step = 0; step < 150; ++step) {
      int32_t length = static_cast<int32_t>(model.size());
      int kind = random() % 4;
      // Deleting and restyling need at least one character, and random() % 0 would be undefined.
      if (length == 0) kind = 0;
      // Two of the four kinds insert, which keeps the text from staying near empty.
      if (kind <= 1) {  // insert
        int32_t p = length ? random() % (length + 1) : 0;
        int32_t n = 1 + random() % 6;
        std::vector<XTextStyle> inserted;
        // Text inserted without a scrap takes the style of the character before it, or of the
        // first character at offset 0. Empty text has neither, so it gets a scrap.
        if (kind == 0 && length > 0) {
          XTextStyle joined = p > 0 ? model[p - 1] : model[0];
          inserted.assign(n, joined);
          ASSERT_TRUE(runs.InsertText(p, n, nullptr));
        } else {
          std::vector<XRunStore<XCharStyle>::ScrapElement> scrap;
          int32_t start = 0;
          while (start < n) {
            XTextStyle s = StyleNumber(random() % 6);
            scrap.emplace_back(start, XCharStyle(s, 0, 0));
            // Pieces are one to three characters long. A scrap element holds only its start, so
            // the last piece ends at n even when next lies beyond it, and the model clips it in
            // the same way.
            int32_t next = start + 1 + random() % 3;
            for (int32_t c = start; c < next && c < n; ++c) inserted.push_back(s);
            start = next;
          }
          ASSERT_TRUE(runs.InsertText(p, n, &scrap));
        }
        model.insert(model.begin() + p, inserted.begin(), inserted.end());
      } else if (kind == 2) {  // delete
        int32_t a = random() % length;
        // b lies between a + 1 and the length, so the range is never empty.
        int32_t b = a + 1 + random() % (length - a);
        std::optional<XTextStyle> expected;
        // A style is handed back when all the text goes or when the deletion begins where a style
        // begins. With styles A A B B, deleting 2 to 3 hands back B, while deleting 1 to 3 hands
        // back nothing. It is read before the model is erased.
        if (a == 0 && b == length) expected = model[0];
        else if (a == 0 || !model[a - 1].IsSame(model[a])) expected = model[a];
        std::optional<XTextStyle> handed = runs.DeleteText(a, b);
        ASSERT_EQ(expected.has_value(), handed.has_value()) << a << " " << b;
        if (expected) {
          EXPECT_TRUE(expected->IsSame(*handed));
        }
        model.erase(model.begin() + a, model.begin() + b);
        if (model.empty()) {
          // Text typed into the emptied text continues the handed-back style.
          ASSERT_TRUE(runs.InsertText(0, 2, nullptr));
          // Emptying the text always counts as a case with a style handed back, so handed holds a
          // value here.
          model.assign(2, *handed);
        }
      } else {  // restyle
        int32_t a = random() % length;
        int32_t b = a + 1 + random() % (length - a);
        XTextStyle change = StyleNumber(random() % 8);
        // Gives a face of 0, 0x0100 or 0x0200, few enough that ranges often share a bit or have
        // none in common.
        change.face = static_cast<uint16_t>((random() % 3) << 8);
        int16_t mode = static_cast<int16_t>(1 + random() % 15);
        // The model: removal falls back to adding when no face bit is common.
        int16_t effective = mode;
        if ((mode & kStyleFace) && (mode & kStyleRemoveFace)) {
          // Collects the bits that all characters in the range share, before any of them is
          // changed. For faces 0x0100 and 0x0200 the result is 0, so the remove flag is dropped
          // and the face is added.
          uint16_t common = 0xFFFF;
          for (int32_t c = a; c < b; ++c) common &= model[c].face;
          if (common == 0) effective &= ~kStyleRemoveFace;
        }
        for (int32_t c = a; c < b; ++c) model[c].Set(change, effective);
        runs.ApplyStyle(a, b, change, mode);
      }
      ASSERT_EQ("", runs.Store().CheckInvariants()) << "round " << round << " step " << step;
      ASSERT_TRUE(SameStyles(model, Expand(runs))) << "round " << round << " step " << step;
    }
  }
}

TEST(StyleRuns, BoldInTheMiddleMakesThreeRunsAndUndoingItOne) {
  XStyleRuns runs;
  runs.Reset(StyleNumber(0), 30);
  XTextStyle bold = StyleNumber(0);
  bold.face = kFaceBold;
  runs.ApplyStyle(10, 20, bold, kStyleFace);
  // The 30 characters split into 0-10, 10-20 and 20-30. The outer two runs share one table entry,
  // so the table needs just two.
  EXPECT_EQ(3, runs.Store().RunCount());
  EXPECT_EQ(2u, runs.Store().Table().size());
  // Without bold the middle equals its neighbours again, so the three runs join and the bold entry
  // leaves the table.
  runs.ApplyStyle(10, 20, bold, kStyleFace | kStyleRemoveFace);
  EXPECT_EQ(1, runs.Store().RunCount());
  EXPECT_EQ(1u, runs.Store().Table().size());
  EXPECT_EQ("", runs.Store().CheckInvariants());
}

TEST(StyleRuns, TypingAtOffsetZeroContinuesTheFirstWord) {
  XStyleRuns runs;
  XTextStyle bold = StyleNumber(0);
  bold.face = kFaceBold;
  std::vector<XRunStore<XCharStyle>::ScrapElement> scrap = {{0, XCharStyle(bold, 0, 0)},
                                                            {4, XCharStyle(StyleNumber(0), 0, 0)}};
  runs.Reset(StyleNumber(0), 0);
  ASSERT_TRUE(runs.InsertText(0, 10, &scrap));
  // With no character before offset 0, the new one joins the bold run of four, which then ends at
  // 5.
  ASSERT_TRUE(runs.InsertText(0, 1, nullptr));
  EXPECT_EQ(kFaceBold, runs.StyleAt(0).style.face);
  EXPECT_EQ(5, runs.Store().RunEnd(0));
}

TEST(StyleRuns, AStyleNoRunUsesLeavesTheTableAndLaterIndexesDrop) {
  XStyleRuns runs;
  runs.Reset(StyleNumber(0), 0);
  std::vector<XRunStore<XCharStyle>::ScrapElement> scrap = {
      {0, XCharStyle(StyleNumber(1), 0, 0)}, {2, XCharStyle(StyleNumber(2), 0, 0)}, {4, XCharStyle(StyleNumber(3), 0, 0)}};
  ASSERT_TRUE(runs.InsertText(0, 6, &scrap));
  ASSERT_EQ(3u, runs.Store().Table().size());
  // Removes the whole first run. Its style had index 0, so the entries behind it move from 1 and 2
  // to 0 and 1, and the runs have to follow.
  runs.DeleteText(0, 2);
  EXPECT_EQ(2u, runs.Store().Table().size());
  EXPECT_EQ(0, runs.Store().RunAtIndex(0).index);
  EXPECT_EQ(1, runs.Store().RunAtIndex(1).index);
  EXPECT_EQ("", runs.Store().CheckInvariants());
}

TEST(StyleRuns, ContinuousStyleIntersectsFaces) {
  XStyleRuns runs;
  XTextStyle boldItalic = StyleNumber(0), bold = StyleNumber(0);
  boldItalic.face = kFaceBold | kFaceItalic;
  bold.face = kFaceBold;
  bold.size = 18;
  std::vector<XRunStore<XCharStyle>::ScrapElement> scrap = {{0, XCharStyle(boldItalic, 0, 0)},
                                                            {3, XCharStyle(bold, 0, 0)}};
  runs.Reset(StyleNumber(0), 0);
  ASSERT_TRUE(runs.InsertText(0, 6, &scrap));
  int16_t mode = kStyleFace | kStyleSize | kStyleFont;
  XTextStyle out;
  // Sizes 10 and 18 differ, so the size bit leaves the mode and the result is false. Faces are
  // reduced to their common bits instead, which leaves bold and keeps the face bit.
  EXPECT_FALSE(runs.ContinuousStyle(0, 6, &mode, &out));
  EXPECT_EQ(kStyleFace | kStyleFont, mode);
  EXPECT_EQ(kFaceBold, out.face);
  // The last call narrowed the mode, so it has to be set again.
  mode = kStyleSize;
  EXPECT_TRUE(runs.ContinuousStyle(0, 3, &mode, &out));  // b at a run start counts the run before
}

TEST(ParaRuns, RandomEditsAgreeWithAPerCharacterModel) {
  std::mt19937 random(77);
  auto format = [](int n) {
    XParaStyle f;
    // The remainder and the quotient together make each n a distinct format: 4 gives alignment 1
    // and a margin of 1.
    f.sub.alignment = static_cast<int16_t>(n % 3);
    f.sub.leftMargin = qte::IntToFixed(n / 3);
    return f;
  };
  for (int round = 0; round < 30; ++round) {
    XParaRuns runs;
    runs.Reset(format(0), 0);
    std::vector<XParaStyle> model;
    for (int step = 0; step < 120; ++step) {
      int32_t length = static_cast<int32_t>(model.size());
      int kind = length == 0 ? 1 : random() % 4;
      if (kind == 0) {
        int32_t p = random() % (length + 1);
        int32_t n = 1 + random() % 5;
        // Paragraph text joins the character at p, the one after the insertion, whereas a
        // character style comes from the one before. Only at the end of the text does it join the
        // last character.
        XParaStyle joined = p < length ? model[p] : model[p - 1];
        ASSERT_TRUE(runs.InsertText(p, n, nullptr));
        model.insert(model.begin() + p, n, joined);
      } else if (kind == 1) {
        int32_t p = length ? random() % (length + 1) : 0;
        // At least two characters, so both scrap elements cover some text: one character for a and
        // the remaining n - 1 for b.
        int32_t n = 2 + random() % 5;
        XParaStyle a = format(random() % 5), b = format(random() % 5);
        std::vector<XRunStore<XParaStyle>::ScrapElement> scrap = {{0, a}, {1, b}};
        ASSERT_TRUE(runs.InsertText(p, n, &scrap));
        model.insert(model.begin() + p, 1, a);
        model.insert(model.begin() + p + 1, n - 1, b);
      } else if (kind == 2) {
        int32_t a = random() % length;
        int32_t b = a + 1 + random() % (length - a);
        runs.DeleteText(a, b);
        model.erase(model.begin() + a, model.begin() + b);
      } else {
        int32_t a = random() % length;
        int32_t b = a + 1 + random() % (length - a);
        XParaStyle change = format(random() % 6);
        // At least 1, so an edit always selects some bit.
        uint16_t mode = static_cast<uint16_t>(1 + random() % 0x7F);
        for (int32_t c = a; c < b; ++c) model[c].Set(change, mode);
        runs.ApplyFormat(a, b, change, mode);
      }
      ASSERT_EQ("", runs.Store().CheckInvariants()) << round << " " << step;
      const XRunStore<XParaStyle>& store = runs.Store();
      // Checked before the loop, because the model is indexed there by offsets taken from the
      // store.
      ASSERT_EQ(static_cast<int32_t>(model.size()), store.Length());
      for (int32_t i = 0; i < store.RunCount(); ++i) {
        for (int32_t c = store.RunAtIndex(i).start; c < store.RunEnd(i); ++c) {
          ASSERT_TRUE(store.RunValue(i) == model[c]) << round << " " << step << " at " << c;
        }
      }
    }
  }
}

TEST(ParaRuns, ContinuousFormatOverTwoParagraphs) {
  XParaRuns runs;
  XParaStyle centred, left;
  centred.sub.alignment = kAlignCentre;
  runs.Reset(left, 0);
  std::vector<XRunStore<XParaStyle>::ScrapElement> scrap = {{0, centred}, {5, left}};
  ASSERT_TRUE(runs.InsertText(0, 10, &scrap));
  uint16_t mask = kParaAlignment | kParaLeftMargin;
  XParaStyle out;
  // The range crosses the change at 5, from centred to left. Alignment therefore leaves the mask,
  // while the equal left margins stay in it.
  EXPECT_FALSE(runs.ContinuousFormat(2, 7, &mask, &out));
  EXPECT_EQ(kParaLeftMargin, mask);
  // A field that differs still comes back with the value from the start of the range, so the mask
  // has to be read before the field is relied on.
  EXPECT_EQ(kAlignCentre, out.sub.alignment);
}

}  // namespace
