#include "layout_text_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaded_layout_fixture.h"
#include "python_script.h"
#include "word_list.h"
#include "test_support.h"

namespace tabulo::browse {
namespace {

using layout::testing::LoadedLayoutTest;

class LayoutTextWalkTest : public LoadedLayoutTest {
 protected:
  int16_t AddText(const std::string& text, uint16_t objectFlags = 0) {
    const int16_t index = AddSelectable(layout::kTextObject, {10, 10, 30, 200}, false, objectFlags);
    int16_t count = 0;
    EXPECT_TRUE(layout::WriteObjectText(window_.id, layout::LookupLayoutEntry(window_.id, &count) + index, text));
    return index;
  }
  std::string Stored(int16_t index) {
    std::string text;
    EXPECT_TRUE(layout::ReadObjectText(window_.id, At(index), &text));
    return text;
  }
};

std::string Hex(const std::string& bytes) { return core::testing::LowerHex(bytes); }

// A layout check over texts in a real object store: the walk offers each
// questionable word of each text object in object order (a rectangle and
// a removed text passed over), a locked text's word is offered but refused
// (200), a replacement is stored in the object's text and the object marked
// changed; a merge text is checked by its field's name and stored again by
// its key; the typed apostrophe becomes the typographic one, which Python's
// Macintosh codec reads from the stored bytes as U+2019.
TEST_F(LayoutTextWalkTest, EachTextsWordsAreOfferedAndReplacedInTheStoredText) {
  const int16_t plain = AddText("teh cat sat");
  AddSelectable(layout::kRectangle, {40, 10, 60, 60}, false);
  const int16_t locked = AddText("on teh mat", layout::kObjectLocked);
  const int16_t removed = AddText("teh");
  int16_t count = 0;
  layout::LookupLayoutEntry(window_.id, &count)[removed].stateFlags |= layout::kStateRemoved;
  const int16_t quoted = AddText("a dont");
  const int16_t merge = AddText("<<\x01\x02>> teh");
  for (int16_t i : {plain, locked, quoted, merge}) EXPECT_EQ(At(i).stateFlags & layout::kStateChanged, 0) << i;

  speller::WordList words;
  for (const char* w : {"the", "cat", "sat", "on", "mat", "a", "don't", "City"}) words.AddMainWord(w);
  std::vector<std::string> shown;
  LayoutTextSpellHost host(
      window_.id,
      [](const std::string& stored) {
        std::string typed = stored;
        const size_t at = typed.find("\x01\x02");
        return at == std::string::npos ? typed : typed.replace(at, 2, "City");
      },
      [](const std::string& typed) {
        std::string stored = typed;
        const size_t at = stored.find("City");
        return at == std::string::npos ? stored : stored.replace(at, 4, "\x01\x02");
      },
      [&](int16_t object, size_t start, size_t length) {
        shown.push_back(std::to_string(object) + " " + std::to_string(start) + " " + std::to_string(length));
      });
  SpellingRun run(host, kSpellLayout, [&words](const std::string& text, int32_t* scanned, size_t* at, size_t* n) {
    return words.FindBadWord(text, 0, scanned, at, n);
  });
  std::string word, context;
  int32_t offset = 0;
  std::vector<std::string> offered;
  std::vector<int16_t> codes;
  while (run.Next(&word, &context, &offset)) {
    offered.push_back(word);
    EXPECT_EQ(context.substr(size_t(offset), word.size()), word);
    codes.push_back(run.Replace(word == "dont" ? "don't" : "the", true));
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"teh", "teh", "dont", "teh"}));
  EXPECT_EQ(codes, (std::vector<int16_t>{0, 200, 0, 0}));
  EXPECT_EQ(shown, (std::vector<std::string>{std::to_string(plain) + " 0 3", std::to_string(locked) + " 3 3",
                                             std::to_string(quoted) + " 2 4", std::to_string(merge) + " 9 3"}));
  EXPECT_EQ(run.misspelled(), 4);
  EXPECT_TRUE(run.finished());
  EXPECT_EQ(host.changed(), (std::vector<int16_t>{plain, quoted, merge}));
  for (int16_t i : {plain, quoted, merge}) EXPECT_NE(At(i).stateFlags & layout::kStateChanged, 0) << i;
  EXPECT_EQ(At(locked).stateFlags & layout::kStateChanged, 0);
  EXPECT_EQ(Stored(locked), "on teh mat");
  EXPECT_EQ(Stored(removed), "teh");
  EXPECT_EQ(Stored(merge), "<<\x01\x02>> the");

  EXPECT_EQ(Stored(quoted), "a don\xD5t");
#ifndef _WIN32  // no Python under Wine
  const std::string decoded = layout::RunPythonScript(
      ("import sys\n"
       "for h in ['" + Hex(Stored(plain)) + "', '" + Hex(Stored(quoted)) + "']:\n"
       "    sys.stdout.buffer.write(bytes.fromhex(h).decode('mac_roman').encode('utf-8') + b'\\n')\n")
          .c_str());
  EXPECT_EQ(decoded, "the cat sat\na don\u2019t\n");
#endif
}

// A layout without texts finishes at once, offering nothing.
TEST_F(LayoutTextWalkTest, ALayoutWithoutTextsOffersNothing) {
  AddSelectable(layout::kRectangle, {40, 10, 60, 60}, false);
  LayoutTextSpellHost host(window_.id);
  SpellingRun run(host, kSpellLayout, [](const std::string&, int32_t*, size_t*, size_t*) { return true; });
  std::string word, context;
  int32_t offset = 0;
  EXPECT_FALSE(run.Next(&word, &context, &offset));
  EXPECT_TRUE(run.finished());
  EXPECT_TRUE(host.changed().empty());
}

}  // namespace
}  // namespace tabulo::browse
