// The font preview cache file over a host whose faces, printer and folder
// are a test's table: building, updating, lookups by kind, the first-fit
// free list, a run killed after a change, and damaged files (bad count,
// blocks or free nodes outside the file, a free-list cycle, a sample whose
// size does not match its rows), each checked afterwards by a Python struct
// reader that shares no code with the writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_order.h"
#include "font_test_host.h"
#include "xfontfile.h"

namespace {

using font_test::CheckFiles;
using font_test::Face;
using font_test::TableHost;
namespace fs = std::filesystem;

// Eight faces make seven entries: the display's "arial" of kind 4 differs from the printer's
// "Arial" of kind 4 only in case. The printer list is walked first, so its spelling is the one the
// entry keeps.
void FillStandardFaces(TableHost& host) {
  host.printer = {Face("Zapf", 4), Face("Arial", 4), Face("Courier", 8)};
  host.display = {Face("arial", 4), Face("Arial", 2), Face("Courier", 4), Face("Marlett", 2), Face("Beta", 2)};
}

TEST(FontFile, BuildsSortedEntriesOncePerNameAndKind) {
  TableHost host("tabulo_font_build.ORF");
  FillStandardFaces(host);
  XFontFile file(&host);
  file.InitFontFile();
  ASSERT_TRUE(file.IsFontFileCreated());
  EXPECT_EQ(host.creates, 1);
  // The brand-new file before the first face: header and end marker only.
  EXPECT_EQ(host.sizeAtFirstSample, std::vector<uint64_t>{24});
  // The listing gives name, kind, width and height. "Arial" has five letters of six pixels, so 30
  // by 12. Equal names stand next to each other, with kind 4 ahead of both 2 and 8.
  const std::string check = host.Check();
  EXPECT_NE(check.find("font file ok: 7 entries"), std::string::npos) << check;
  EXPECT_NE(check.find("Arial\t4\t30\t12\nArial\t2\t30\t12\nBeta\t2\t24\t12\nCourier\t4\t42\t12\nCourier\t8\t42\t12\n"
                       "Marlett\t2\t42\t12\nZapf\t4\t24\t12\n"),
            std::string::npos)
      << check;
  // Must be checked before the direct MakeSample call below, which counts too. Seven shows that no
  // sample was made for the repeated Arial.
  EXPECT_EQ(host.samplesMade, 7);
  // Lookups: kind 0 gives the TrueType entry; samples come back as made.
  FontFileEntry entry;
  const XFontSample* sample = nullptr;
  ASSERT_TRUE(file.GetEntry("courier", 0, &entry, &sample));
  EXPECT_EQ(entry.kind, kFontKindTrueType);
  XFontSample expected;
  // The host mixes the kind into the sample's bytes, so equality with Courier of kind 4 also rules
  // out the sample of the kind 8 entry.
  host.MakeSample(Face("Courier", 4), &expected);
  EXPECT_EQ(*sample, expected);
  EXPECT_TRUE(file.FontBitmapExists("MARLETT"));
  EXPECT_FALSE(file.FontBitmapExists("Missing"));
  EXPECT_EQ(file.GetFontBitmap(""), nullptr);
  // A second program start reads the samples from the file.
  XFontFile again(&host);
  again.InitFontFile();
  // The count is still one, so the second object took up the existing file instead of making a new
  // one.
  EXPECT_EQ(host.creates, 1);
  const XFontSample* reread = again.GetFontBitmap("Courier");
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(*reread, expected);
  EXPECT_TRUE(again.FontBitmapExists("Zapf"));  // the check read every sample
}

TEST(FontFile, NewFacesAreAddedAndNoFacesMeansNoFile) {
  TableHost host("tabulo_font_update.ORF");
  // With no faces listed, the build leaves nothing behind, so the next object starts from a
  // missing file.
  XFontFile empty(&host);
  empty.InitFontFile();
  EXPECT_FALSE(empty.IsFontFileCreated());
  EXPECT_FALSE(fs::exists(host.path));  // a file with no entries at close is deleted
  FillStandardFaces(host);
  XFontFile file(&host);
  file.InitFontFile();
  host.display.push_back(Face("Gamma", 4));
  // Reset so that the count covers only the update: Gamma gets a sample, and the seven faces
  // already in the file are not sampled again.
  host.samplesMade = 0;
  XFontFile later(&host);
  later.InitFontFile();
  EXPECT_EQ(host.samplesMade, 1);
  EXPECT_EQ(later.Entries().size(), 8u);
  EXPECT_NE(host.Check().find("font file ok: 8 entries"), std::string::npos) << host.Check();
}

TEST(FontFile, SettingsSwitchTheCacheOff) {
  struct Case {
    const char* cacheOff;
    const char* samples;
    bool force;
    bool built;
  };
  // Cache-off "1" wins even over force. With cache-off "0", samples "0" prevents the build unless
  // it is forced, and samples "1" builds without force.
  const Case cases[] = {
      {"1", "1", false, false}, {"1", "1", true, false}, {"0", "0", false, false}, {"0", "0", true, true}, {"0", "1", false, true},
  };
  for (const Case& c : cases) {
    TableHost host("tabulo_font_settings.ORF");
    FillStandardFaces(host);
    host.settings = {{kFontSettingCacheOff, c.cacheOff}, {kFontSettingShowSamples, c.samples}};
    XFontFile file(&host);
    file.UpdateFontFile(c.force);
    EXPECT_EQ(file.IsFontFileCreated(), c.built) << c.cacheOff << c.samples << c.force;
    EXPECT_EQ(fs::exists(host.path), c.built);
    if (!c.built) {
      // A switched-off cache must not touch the disk: even a failed attempt to open counts in
      // opens.
      EXPECT_EQ(host.opens + host.creates, 0);
    }
  }
}

TEST(FontFile, FreedBlockIsReusedWholeByTheNextSmallerSample) {
  TableHost host("tabulo_font_free.ORF");
  FillStandardFaces(host);
  XFontFile file(&host);
  file.InitFontFile();
  // The file is opened for writing before entries are deleted or added, and CloseFontFile below
  // ends that session.
  ASSERT_EQ(file.OpenFontFile(true), kFontFileNoError);
  long index = 0;
  ASSERT_TRUE(file.FindEntry("Marlett", 2, &index));
  const uint32_t freed = file.Entries()[size_t(index)].blockOffset;
  ASSERT_TRUE(file.DeleteEntry("Marlett", 2));
  // Marlett is 42 pixels wide, so 6 bytes a row and 72 in 12 rows. Tiny is 24 wide, so 4 bytes a
  // row and 48 in all, which fits into Marlett's freed block.
  XFontSample smaller;
  host.MakeSample(Face("Tiny", 2), &smaller);
  ASSERT_TRUE(file.AddEntry("Tiny", 2, smaller));
  // The position is looked up again because the entries are sorted, so an index from before a
  // deletion or an addition may point at another entry.
  ASSERT_TRUE(file.FindEntry("Tiny", 2, &index));
  EXPECT_EQ(file.Entries()[size_t(index)].blockOffset, freed);
  XFontSample larger;
  // Its 23 letters make 138 pixels, 18 bytes a row and 216 in all. Zapf's freed block was made for
  // 48 bytes of rows, so it cannot take this sample and remains as the one free node counted
  // below.
  host.MakeSample(Face("A much longer face name", 4), &larger);
  ASSERT_TRUE(file.DeleteEntry("Zapf", 4));
  ASSERT_TRUE(file.AddEntry("A much longer face name", 4, larger));
  ASSERT_TRUE(file.FindEntry("A much longer face name", 4, &index));
  EXPECT_GT(file.Entries()[size_t(index)].blockOffset, freed);
  ASSERT_TRUE(file.CloseFontFile());
  const std::string check = host.Check();
  EXPECT_NE(check.find("font file ok: 7 entries, 1 free nodes"), std::string::npos) << check;
  const std::vector<uint8_t> bytes = host.Bytes();
  // The four bytes at offset 4 are the open mark, which a proper close leaves at zero.
  EXPECT_EQ(tabulo::ReadLittle32(bytes.data() + 4), 0u);
}

TEST(FontFile, RunKilledAfterAChangeLeavesTheMarkAndIsRebuilt) {
  TableHost host("tabulo_font_killed.ORF");
  FillStandardFaces(host);
  {
    XFontFile file(&host);
    file.InitFontFile();
    ASSERT_EQ(file.OpenFontFile(true), kFontFileNoError);
    ASSERT_TRUE(file.DeleteEntry("Beta", 2));
    // The program dies here: the object goes without closing.
  }
  // The mark is expected to be -1, all bits set, since CloseFontFile did not run.
  EXPECT_NE(host.Check(-1).find("font file marked open"), std::string::npos) << host.Check(-1);
  // Set back so that the single creation checked below can only be the rebuild.
  host.creates = 0;
  XFontFile next(&host);
  next.InitFontFile();
  EXPECT_EQ(host.creates, 1);
  // Beta is back and no free node is left: the file was made again from the faces, not repaired
  // from what the killed run had written.
  EXPECT_NE(host.Check().find("font file ok: 7 entries, 0 free nodes"), std::string::npos) << host.Check();
}

TEST(FontFile, DamagedFilesAreDeletedAndRebuilt) {
  struct Damage {
    const char* name;
    // A plain function pointer, so the damage lambdas cannot capture anything. All they need must
    // come from the bytes themselves.
    void (*apply)(std::vector<uint8_t>& bytes);
  };
  // The cases patch fixed offsets: magic at 0, open mark at 4, free-list head at 8, offset of the
  // entry table at 12 and a 16-bit count at 16. The first entry holds its block offset 40 bytes
  // in, and the end marker takes the four bytes just before the table. A change of the file layout
  // has to be carried over here.
  const Damage damages[] = {
      {"bad magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
      {"count too large", [](std::vector<uint8_t>& b) { tabulo::WriteLittle16(b.data() + 16, 9); }},
      {"count too small", [](std::vector<uint8_t>& b) { tabulo::WriteLittle16(b.data() + 16, 2); }},
      {"block past the end",
       [](std::vector<uint8_t>& b) { tabulo::WriteLittle32(b.data() + tabulo::ReadLittle32(b.data() + 12) + 40, 0x10000); }},
      {"block inside the header",
       [](std::vector<uint8_t>& b) { tabulo::WriteLittle32(b.data() + tabulo::ReadLittle32(b.data() + 12) + 40, 4); }},
      {"free head past the end", [](std::vector<uint8_t>& b) { tabulo::WriteLittle32(b.data() + 8, 0x7FFFFFF0); }},
      {"free list cycle",
       [](std::vector<uint8_t>& b) {
         // The head points at offset 20 and the link stored there points at 20 again, so a walk
         // that only follows links would never end.
         tabulo::WriteLittle32(b.data() + 8, 20);
         tabulo::WriteLittle32(b.data() + 20, 20);
       }},
      {"sample size not rows x height", [](std::vector<uint8_t>& b) { tabulo::WriteLittle32(b.data() + 24, 25); }},
      {"no end marker",
       [](std::vector<uint8_t>& b) { tabulo::WriteLittle32(b.data() + tabulo::ReadLittle32(b.data() + 12) - 4, 0); }},
      {"truncated table", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }},
      {"open mark set", [](std::vector<uint8_t>& b) { tabulo::WriteLittle32(b.data() + 4, 0xFFFFFFFF); }},
  };
  std::string rebuilt;
  std::vector<fs::path> copies;
  for (const Damage& damage : damages) {
    TableHost host("tabulo_font_damaged.ORF");
    FillStandardFaces(host);
    {
      XFontFile file(&host);
      file.InitFontFile();
    }
    // The bytes are read only after the first object has gone out of scope, when its file handle
    // is closed and everything buffered is on disk.
    std::vector<uint8_t> bytes = host.Bytes();
    damage.apply(bytes);
    host.WriteBytes(bytes);
    host.creates = 0;
    XFontFile file(&host);
    file.InitFontFile();
    // One creation proves that the damaged file was replaced. Had it been accepted, the count
    // would have stayed at zero.
    EXPECT_EQ(host.creates, 1) << damage.name;
    EXPECT_TRUE(file.IsFontFileCreated()) << damage.name;
    EXPECT_EQ(file.Entries().size(), 7u) << damage.name;
    // The host deletes its file at the end of each turn, so the rebuilt file is copied aside for
    // the check after the loop. The number in the name is the count of copies before this one,
    // from 0 upwards.
    copies.push_back(fs::temp_directory_path() / ("tabulo_font_rebuilt_" + std::to_string(copies.size()) + ".ORF"));
    fs::copy_file(host.path, copies.back(), fs::copy_options::overwrite_existing);
    rebuilt += "'" + copies.back().string() + "' ";
  }
  // Every rebuilt file, checked by the Python reader in one run.
  const std::string check = CheckFiles(rebuilt, 0);
  // Counts how often the verdict occurs in the joint output. Searching on from one past the last
  // match finds the next, and the total must equal the number of copies, so one bad file is enough
  // to fail.
  size_t sound = 0;
  for (size_t at = check.find("font file ok: 7 entries, 0 free nodes"); at != std::string::npos;
       at = check.find("font file ok: 7 entries, 0 free nodes", at + 1))
    ++sound;
  EXPECT_EQ(sound, copies.size()) << check;
  for (const fs::path& copy : copies) fs::remove(copy);
}

TEST(FontFile, ReadOnlyCopyAddsNoFacesAndAFailedSampleFailsTheBuild) {
  TableHost host("tabulo_font_readonly.ORF");
  FillStandardFaces(host);
  {
    XFontFile file(&host);
    file.InitFontFile();
  }
  host.display.push_back(Face("Gamma", 4));
  // Opening for writing is now refused while opening for reading still works. Gamma therefore
  // stays out, and the seven stored entries remain usable.
  host.writableRefused = true;
  XFontFile reader(&host);
  reader.InitFontFile();
  EXPECT_TRUE(reader.IsFontFileCreated());
  EXPECT_EQ(reader.Entries().size(), 7u);
  EXPECT_NE(reader.GetFontBitmap("Arial"), nullptr);

  TableHost broken("tabulo_font_unmakeable.ORF");
  // Alpha can be sampled and the second face cannot. One failed sample gives up the whole build,
  // and no partly filled file stays on disk.
  broken.display = {Face("Alpha", 4), Face("Unmakeable", 4)};
  XFontFile file(&broken);
  file.InitFontFile();
  EXPECT_FALSE(file.IsFontFileCreated());
  EXPECT_FALSE(fs::exists(broken.path));
}

TEST(FontFile, KindsFromPitchAndFamily) {
  // Bit 0x04 decides for TrueType even when the device bit 0x08 is set as well. The value 0x31 has
  // neither bit and falls to the remaining kind.
  EXPECT_EQ(FontKindFromPitchAndFamily(0x04 | 0x08), kFontKindTrueType);
  EXPECT_EQ(FontKindFromPitchAndFamily(0x08 | 0x01), kFontKindDevice);
  EXPECT_EQ(FontKindFromPitchAndFamily(0x31), kFontKindOther);
}

}  // namespace
