// The data types' bits and the orders in which pastes, drops and copies read
// and put them, the drop effects, move or copy, and the drag settings.
#include "data_types.h"

#include <gtest/gtest.h>

#include <map>

namespace tabulo::fieldtext {
namespace {

TEST(DataTypesTest, TwentyOneTypesWithTheirBits) {
  ASSERT_EQ(21u, DataTypes().size());
  // A type's bit is its place in the table, so inserting or reordering entries would shift the
  // availability masks.
  for (size_t i = 0; i < DataTypes().size(); ++i) EXPECT_EQ(static_cast<int>(i), DataTypes()[i].bit);
  EXPECT_EQ(20, DataTypeBit("JPEG"));
  // Style data has no bit of its own, so an unknown type has to answer -1 rather than a usable bit
  // number.
  EXPECT_EQ(-1, DataTypeBit("styl"));
  EXPECT_EQ(Bit(3), AvailabilityBits({"snd "}));
  EXPECT_EQ(Bit(6), AvailabilityBits({"snd ", "moov"}));  // the sound is the movie's
  // Types outside the table are passed over and add nothing to the mask.
  EXPECT_EQ(0u, AvailabilityBits({"DIB ", "TIFF"}));
}

// The present types are given in mixed order on purpose: the answer follows the rules' priority
// and not the order on the clipboard. Where several types come back, such as a picture with its
// PostScript, they are read together and their order counts as well.
TEST(DataTypesTest, PastePriorities) {
  struct Case {
    const char* what;
    TypeList present;
    bool plain;
    bool layout;
    TypeList want;
  } cases[] = {
      {"picture over metafile", {"PICT", "META"}, false, false, {"PICT"}},
      {"metafile", {"META", "BIT "}, false, false, {"META"}},
      {"plain: bitmap", {"META", "BIT "}, true, false, {"BIT "}},
      {"JPEG alone", {"JPEG"}, false, false, {"JPEG"}},
      {"JPEG with picture", {"JPEG", "PICT"}, false, false, {"JPEG", "PICT"}},
      {"picture with PostScript", {"PICT", "EPS "}, false, false, {"PICT", "EPS "}},
      {"movie's sound", {"snd ", "moov"}, false, false, {"moov", "snd "}},
      {"wave over sound", {"snd ", "WAVE"}, false, false, {"WAVE"}},
      {"OLE first", {"PICT", "EMBO", "LNKS"}, false, false, {"EMBO"}},
      {"file reference", {"NAME", "FPTH", "alis", "moov"}, false, false, {"NAME", "FPTH", "alis"}},
      {"container file", {"PTFR", "PICT"}, false, false, {"PTFR"}},
      {"layout objects", {"QVP5", "TEXT", "PICT"}, false, true, {"QVP5"}},
      {"layout text", {"TEXT", "WTXT"}, false, true, {"TEXT"}},
      {"layout plain text", {"TEXT", "WTXT"}, true, true, {"WTXT"}},
      {"layout picture", {"TEXT", "PICT"}, false, true, {"PICT"}},
      {"layout container file", {"PTFR", "NAME", "SPAT"}, false, true, {"PTFR", "NAME", "SPAT"}},
  };
  for (const Case& c : cases) {
    // One table serves both functions, and the layout column picks which is called. The same
    // clipboard can differ between them: a container leaves PostScript beside its picture, while a
    // layout prefers its own objects to text and pictures.
    TypeList got = c.layout ? LayoutPasteTypes(c.present, c.plain, false) : ContainerPasteTypes(c.present, c.plain, false);
    EXPECT_EQ(c.want, got) << c.what;
  }
  // With the third argument true the link is taken although an embedded object is present; the
  // "OLE first" row shows the opposite choice.
  EXPECT_EQ(TypeList{"LNKS"}, ContainerPasteTypes({"EMBO", "LNKS"}, false, true));
  // With the last argument false a JPEG is taken without the picture that otherwise comes along
  // with it.
  EXPECT_EQ(TypeList{"JPEG"}, ContainerPasteTypes({"JPEG", "PICT"}, false, false, false));
}

TEST(DataTypesTest, DropPrioritiesAndFlavours) {
  // A drop takes the picture here although a metafile is offered too, and its PostScript follows
  // it.
  EXPECT_EQ((TypeList{"PICT", "EPS "}), ContainerDropTypes({"META", "PICT", "EPS "}, false));
  EXPECT_EQ((TypeList{"moov", "snd "}), ContainerDropTypes({"snd ", "moov"}, false));
  // The target decides before the data does: the same text is taken by a text field and by a
  // layout, but refused by a field of another kind. An empty string means that nothing offered can
  // be used.
  EXPECT_EQ("PICT", ChosenFlavour(DropTarget::kContainerField, {"PICT", "TEXT"}));
  EXPECT_EQ("JPEG", ChosenFlavour(DropTarget::kContainerField, {"PICT", "JPEG"}));
  EXPECT_EQ("moov", ChosenFlavour(DropTarget::kContainerField, {"snd ", "moov"}));
  EXPECT_EQ("TEXT", ChosenFlavour(DropTarget::kTextField, {"WTXT", "TEXT"}));
  EXPECT_EQ("", ChosenFlavour(DropTarget::kTextField, {"PICT"}));
  EXPECT_EQ("", ChosenFlavour(DropTarget::kOtherField, {"TEXT"}));
  // A layout prefers its own objects to a picture, but text to a picture, the reverse of an
  // ordinary layout paste.
  EXPECT_EQ("QVP5", ChosenFlavour(DropTarget::kLayout, {"PICT", "QVP5"}));
  EXPECT_EQ("TEXT", ChosenFlavour(DropTarget::kLayout, {"PICT", "TEXT"}));
}

TEST(DataTypesTest, WhatAContainerCopyAndDragPut) {
  // A copied JPEG gets a picture beside it, for readers that cannot take the JPEG.
  EXPECT_EQ((TypeList{"JPEG", "PICT"}), ContainerCopyTypes({"JPEG"}));
  EXPECT_EQ((TypeList{"META"}), ContainerCopyTypes({"PICT", "META"}));
  // An embedded object among the types leaves only the metafile to be put, while "OLER" without
  // one is kept, as the next line shows.
  EXPECT_EQ((TypeList{"META"}), ContainerCopyTypes({"OLER", "EMBO", "OLEP", "META", "PICT"}));
  EXPECT_EQ((TypeList{"OLER", "META"}), ContainerCopyTypes({"OLER", "META"}));
  // A drag offers more than a copy does: the JPEG comes with picture, metafile and bitmap forms,
  // after an object descriptor.
  EXPECT_EQ((TypeList{"ODES", "JPEG", "PICT", "META", "BIT "}), ContainerDragFlavours({"JPEG"}));
  EXPECT_EQ((TypeList{"ODES", "snd ", "WAVE"}), ContainerDragFlavours({"snd "}));
  EXPECT_EQ((TypeList{"EMBO", "BIT "}), ContainerDragFlavours({"PICT", "EMBO"}));
}

// A field takes a drag of one item that it may change, not being computed,
// in the flavour its data type reads first.
TEST(DataTypesTest, WhichFieldsTakeADrag) {
  // The facts are, in order, the number of dragged items, whether the field may be changed,
  // whether it is computed, its data type, and whether its present value can be read. The last is
  // left out in most rows and then counts as readable; it matters to a container but not to a text
  // field.
  struct Case {
    const char* what;
    FieldDropFacts facts;
    TypeList available;
    std::string want;
  } cases[] = {
      {"text field, text", {1, true, false, 1}, {"WTXT", "TEXT"}, "TEXT"},
      {"number field, Windows text", {1, true, false, 2}, {"WTXT"}, "WTXT"},
      {"time field, text", {1, true, false, 4}, {"TEXT", "styl"}, "TEXT"},
      {"two items", {2, true, false, 1}, {"TEXT"}, ""},
      {"read-only field", {1, false, false, 1}, {"TEXT"}, ""},
      {"calculation or summary", {1, true, true, 2}, {"TEXT"}, ""},
      {"text field, a picture", {1, true, false, 1}, {"PICT"}, ""},
      {"container, picture and metafile", {1, true, false, 5}, {"META", "PICT"}, "META"},
      {"container, text", {1, true, false, 5}, {"TEXT"}, ""},
      {"container, JPEG alone", {1, true, false, 5}, {"JPEG"}, "JPEG"},
      {"container, sound and movie", {1, true, false, 5}, {"snd ", "moov"}, "moov"},
      {"container, a picture its value cannot be read beside", {1, true, false, 5, false}, {"PICT"}, ""},
      {"container the password may only read", {1, false, false, 5}, {"PICT"}, ""},
      {"text field, its value unread", {1, true, false, 1, false}, {"TEXT"}, "TEXT"},
      {"other data type", {1, true, false, 6}, {"TEXT"}, ""},
  };
  // The metafile wins over the picture in this function, unlike in ContainerDropTypes, so the two
  // orders have to be kept apart.
  for (const Case& c : cases) EXPECT_EQ(c.want, FieldDropFlavour(c.facts, c.available)) << c.what;
}

TEST(DataTypesTest, DropEffectsAndMoveOrCopy) {
  // The effects are OLE's bits: 1 copy, 2 move, 4 link, and the top bit for scrolling. A link is
  // added to the copy or move, so move with link gives 2 + 4 = 6. A refused drop gives 0 even when
  // move and link are asked for, but scrolling is still reported.
  struct Case {
    bool accept, move, link, scrolling;
    uint32_t want;
  } cases[] = {
      {false, true, true, false, 0},  {true, false, false, false, 1}, {true, true, false, false, 2},
      {true, false, true, false, 5},  {true, true, true, false, 6},   {true, false, false, true, 0x80000001u},
      {false, false, false, true, 0x80000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, DropEffect(c.accept, c.move, c.link, c.scrolling));

  // Within the source a drop moves even with modifier 0x100 set. From a source field to another
  // place the same modifier turns the move into a copy, and 0x200 asks for a link.
  struct Field {
    bool inSource, sourceField;
    uint16_t modifiers;
    bool move, link;
  } fields[] = {
      {true, false, 0x100, true, false},  {false, true, 0, true, false}, {false, true, 0x100, false, false},
      {false, false, 0, false, false},    {false, false, 0x200, false, true},
  };
  for (const Field& f : fields) {
    DropDecision d = DecideFieldDrop(f.inSource, f.sourceField, f.modifiers);
    EXPECT_EQ(f.move, d.move);
    EXPECT_EQ(f.link, d.link);
  }
  // In a layout 0x100 turns the move into a copy even inside the source, where a field drop would
  // still move.
  EXPECT_TRUE(DecideLayoutDrop(true, 0).move);
  EXPECT_FALSE(DecideLayoutDrop(true, 0x100).move);
  EXPECT_TRUE(DecideLayoutDrop(false, 0x200).link);
}

TEST(DataTypesTest, DragSettingsFromWinIni) {
  // Only the delay is set, so the other four results show the fallbacks that the reader passes in.
  std::map<std::string, int> ini = {{"DragDelay", 100}};
  DragSettings settings = ReadDragSettings([&](const char* key, int fallback) {
    auto found = ini.find(key);
    return found == ini.end() ? fallback : found->second;
  });
  // The setting is in milliseconds and the result in ticks of a sixtieth of a second: 100 * 60 /
  // 1000 = 6.
  EXPECT_EQ(6, settings.delayTicks);
  EXPECT_EQ(2, settings.minDistance);
  EXPECT_EQ(11, settings.scrollInset);
  EXPECT_EQ(12, settings.scrollDelayTicks);
  EXPECT_EQ(3, settings.scrollIntervalTicks);
}

TEST(DataTypesTest, PasteSpecialEntriesInTheDialogsOrder) {
  // This is the order of the dialog's rows, not the order in which a paste chooses: GIF stands
  // near the end here, yet an ordinary container paste takes it before a picture.
  EXPECT_EQ((TypeList{"TEXT", "WTXT"}), PasteSpecialTypes(PasteContext::kActiveText));
  EXPECT_EQ((TypeList{"QVP5", "EMBO", "TEXT", "WTXT", "PICT", "META", "BIT ", "LNKS", "GIFf", "JPEG"}),
            PasteSpecialTypes(PasteContext::kLayout));
  EXPECT_EQ((TypeList{"EMBO", "WAVE", "PATH", "PICT", "META", "BIT ", "LNKS", "GIFf", "JPEG"}),
            PasteSpecialTypes(PasteContext::kContainer));
}

// The dialog offers what the clipboard holds, in its order; types without
// texts of their own ("EMBS", "moov") never.
TEST(DataTypesTest, PasteSpecialOffersWhatTheClipboardHolds) {
  // The numbers are places in the type table, so they have to follow it if it changes.
  const uint32_t text = Bit(0), windowsText = Bit(1), picture = Bit(2), movie = Bit(6), jpeg = Bit(20);
  EXPECT_EQ((TypeList{"TEXT", "WTXT"}), OfferedPasteSpecialTypes(PasteContext::kActiveText, text | windowsText | jpeg));
  EXPECT_EQ((TypeList{"WTXT"}), OfferedPasteSpecialTypes(PasteContext::kActiveText, windowsText));
  // Having data on the clipboard is not enough: with nothing that suits the context the list is
  // empty.
  EXPECT_EQ(TypeList{}, OfferedPasteSpecialTypes(PasteContext::kActiveText, picture | jpeg));
  // The movie bit is set on purpose, to show that it is left out although an ordinary container
  // paste would take it.
  EXPECT_EQ((TypeList{"PICT", "JPEG"}), OfferedPasteSpecialTypes(PasteContext::kContainer, picture | movie | jpeg));
  EXPECT_EQ(3, PasteSpecialTextIndex("TEXT"));
  EXPECT_EQ(33, PasteSpecialTextIndex("JPEG"));
  // A known type without a text and an unknown name share the answer 1, so that index cannot tell
  // them apart.
  EXPECT_EQ(1, PasteSpecialTextIndex("moov"));
  EXPECT_EQ(1, PasteSpecialTextIndex("none"));
}

// The type the Paste item names: what an ordinary paste takes first in the
// context, from the availability bits alone.
TEST(DataTypesTest, PastedTypeIsWhatAnOrdinaryPasteTakesFirst) {
  // Each mask is a single type, so the rows below can combine them freely with a bitwise or.
  const uint32_t text = Bit(0), windowsText = Bit(1), picture = Bit(2), sound = Bit(3), objects = Bit(4),
                 movie = Bit(6), meta = Bit(7), bitmap = Bit(8), wave = Bit(11), file = Bit(13), embedded = Bit(14),
                 link = Bit(17), name = Bit(18), gif = Bit(19);
  // Neighbouring rows pit two or three types against each other to fix the order pair by pair. An
  // empty type means that the context can take nothing present, as with text in a container. These
  // answers should stay in step with the first entries of the ordinary paste lists tested above.
  struct Case {
    PasteContext context;
    uint32_t bits;
    const char* type;
  } cases[] = {
      {PasteContext::kActiveText, text | windowsText, "TEXT"},
      {PasteContext::kActiveText, windowsText, "WTXT"},
      {PasteContext::kActiveText, picture | meta, ""},
      {PasteContext::kActiveText, 0, ""},
      {PasteContext::kContainer, text | windowsText, ""},
      {PasteContext::kContainer, picture | meta | bitmap, "PICT"},
      {PasteContext::kContainer, meta | bitmap, "META"},  // a metafile before a bitmap unless plain
      {PasteContext::kContainer, bitmap, "BIT "},
      {PasteContext::kContainer, gif | picture, "GIFf"},
      {PasteContext::kContainer, sound | picture, "snd "},
      {PasteContext::kContainer, wave | sound, "WAVE"},
      {PasteContext::kContainer, movie | picture, "moov"},
      {PasteContext::kContainer, name | movie, "NAME"},
      {PasteContext::kContainer, file | picture, "PTFR"},
      {PasteContext::kContainer, link | embedded | picture, "EMBO"},
      {PasteContext::kContainer, link | picture, "LNKS"},
      {PasteContext::kLayout, objects | text | picture, "QVP5"},
      {PasteContext::kLayout, text | windowsText, "TEXT"},
      {PasteContext::kLayout, windowsText, "WTXT"},
      {PasteContext::kLayout, text | picture, "PICT"},
      {PasteContext::kLayout, 0, ""},
  };
  // The rows have no names, so a failure prints the context's number and the mask in hexadecimal
  // to identify the row.
  for (const Case& c : cases)
    EXPECT_EQ(c.type, PastedType(c.context, c.bits)) << int(c.context) << " " << std::hex << c.bits;
}

}  // namespace
}  // namespace tabulo::fieldtext
