// The file layer's results, checked against the numbers the engine documents.
// The same table runs in the native (POSIX) and the Windows build, so each
// error case gives the same code on both. A read view answers every read
// as its pieces laid over the disk's bytes would, cut at the view's length.
#include "os/os_file_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include "engine_test_folder.h"

namespace tabulo::engine {
namespace {

using testing::ScratchFolder;

// Binary mode keeps the bytes as given on Windows too, and the stream closes on return, so the
// file is no longer held open when the layer under test opens it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// One row of the table. `run` makes its own files in the folder it is handed and answers the one
// result compared with `expected`; side conditions such as a byte count or the names left behind
// are checked inside it.
struct ErrorCase {
  const char* what;
  std::function<EngineErr(ScratchFolder&)> run;
  EngineErr expected;
};

// The name fills whatever the folder leaves: a folder text of 40 characters gets 220 times 'n'.
// The folder must stay shorter than 260, because the subtraction is unsigned and would wrap.
QVFS LongSpec(ScratchFolder& folder) {
  // Folder plus name of exactly 260 characters: one more than a path may hold.
  std::string name(260 - folder.Folder().size(), 'n');
  return folder.Spec(name);
}

// Answers the result of the second open, made while the first is still held. The first open must
// succeed, or the case would say nothing about sharing.
EngineErr OpenTwice(ScratchFolder& folder, int16_t firstMode, int16_t secondMode) {
  WriteBytes(folder.PathOf("shared.TQ5"), "0123456789");
  QVFS spec = folder.Spec("shared.TQ5");
  OSHandle first = nullptr, second = nullptr;
  EngineErr firstResult = OSAsyncOpen(&spec, &first, firstMode, nullptr);
  EXPECT_EQ(firstResult, kEngineNoErr);
  EngineErr result = OSAsyncOpen(&spec, &second, secondMode, nullptr);
  // A refused open gives nothing to close, so the null start value decides whether this close
  // runs.
  if (second) {
    EXPECT_EQ(OSClose(second), kEngineNoErr);
  }
  if (first) {
    EXPECT_EQ(OSClose(first), kEngineNoErr);
  }
  return result;
}

// Reads from a ten-byte file; *got receives the bytes the count says were read.
EngineErr ReadTenByteFile(ScratchFolder& folder, int32_t position, uint32_t count, std::string* got) {
  WriteBytes(folder.PathOf("ten.bin"), "0123456789");
  QVFS spec = folder.Spec("ten.bin");
  OSHandle handle = nullptr;
  // Mode 1 is the read-only open, as in the table below.
  EXPECT_EQ(OSOpen(&spec, &handle, 1), kEngineNoErr);
  // Holds the bytes asked for, so `count` may be at most 16.
  char buffer[16] = {};
  // `count` goes in as the number wanted and comes back as the number read, which is why the next
  // line can use it even after an error.
  EngineErr result = OSRead(handle, buffer, &count, position);
  got->assign(buffer, count);
  EXPECT_EQ(OSClose(handle), kEngineNoErr);
  return result;
}

// Built on the first call and then shared. Cases may use the same file names, such as open.bin or
// a.TQ5, because the test gives each one a new folder.
const std::vector<ErrorCase>& Cases() {
  static const std::vector<ErrorCase> cases = {
      {"open of a missing file",
       [](ScratchFolder& f) { QVFS s = f.Spec("missing.TQ5"); OSHandle h; return OSOpen(&s, &h, 0); },
       kErrFileNotFound},
      {"read-only open of a missing file",
       [](ScratchFolder& f) { QVFS s = f.Spec("missing.TQ5"); OSHandle h; return OSOpen(&s, &h, 1); },
       kErrFileNotFound},
      {"delete of a missing file",
       [](ScratchFolder& f) { QVFS s = f.Spec("missing.TQ5"); return OSDelete(&s); }, kEngineNoErr},
      {"size of a missing file",
       [](ScratchFolder& f) { QVFS s = f.Spec("missing.TQ5"); uint32_t n = 7; EngineErr e = OSGetFileSize(&s, &n); EXPECT_EQ(n, 0u); return e; },
       kErrPathOrSize},
      {"open with a name too long for a path",
       [](ScratchFolder& f) { QVFS s = LongSpec(f); OSHandle h; return OSOpen(&s, &h, 0); }, kErrBadName},
      {"create with a name too long for a path",
       [](ScratchFolder& f) { QVFS s = LongSpec(f); return OSCreate(&s, 1); }, kErrBadName},
      {"delete with a name too long for a path",
       [](ScratchFolder& f) { QVFS s = LongSpec(f); return OSDelete(&s); }, kEngineNoErr},
      {"size with a name too long for a path",
       [](ScratchFolder& f) { QVFS s = LongSpec(f); uint32_t n; return OSGetFileSize(&s, &n); }, kErrPathOrSize},
      {"rename with a name too long for a path",
       [](ScratchFolder& f) { QVFS s = LongSpec(f); const unsigned char n[] = "\x03new"; return OSRename(&s, n); },
       kErrPathOrSize},
      {"read past the end",
       [](ScratchFolder& f) {
         std::string got;
         EngineErr e = ReadTenByteFile(f, 100, 5, &got);
         EXPECT_EQ(got, "");  // count 0
         return e;
       },
       kErrEndOfFile},
      {"read across the end",
       [](ScratchFolder& f) {
         std::string got;
         // Bytes 8 to 12 are wanted but the file ends after byte 9, so two arrive and the result
         // is still the end-of-file error: a short read is an error that carries data.
         EngineErr e = ReadTenByteFile(f, 8, 5, &got);
         EXPECT_EQ(got, "89");
         return e;
       },
       kErrEndOfFile},
      {"second read-write open", [](ScratchFolder& f) { return OpenTwice(f, kOSOpenReadWrite, kOSOpenReadWrite); },
       kErrFileBusy},
      {"read-write open of a file open read-only",
       [](ScratchFolder& f) { return OpenTwice(f, kOSOpenReadOnly, kOSOpenReadWrite); }, kErrFileBusy},
      {"read-only open of a file open read-write",
       [](ScratchFolder& f) { return OpenTwice(f, kOSOpenReadWrite, kOSOpenReadOnly); }, kErrFileBusy},
      {"two read-only opens", [](ScratchFolder& f) { return OpenTwice(f, kOSOpenReadOnly, kOSOpenReadOnly); },
       kEngineNoErr},
      {"checking open beside a read-write open",
       [](ScratchFolder& f) { return OpenTwice(f, kOSOpenReadWrite, kOSOpenChecking); }, kEngineNoErr},
      {"delete of an open file",
       [](ScratchFolder& f) {
         WriteBytes(f.PathOf("open.bin"), "x");
         QVFS s = f.Spec("open.bin"); OSHandle h = nullptr;
         EXPECT_EQ(OSOpen(&s, &h, 0), kEngineNoErr);
         // The result is taken before the close; after it the file would no longer be busy.
         EngineErr e = OSDelete(&s);
         EXPECT_EQ(OSClose(h), kEngineNoErr);
         return e;
       },
       kErrFileBusy},
      {"create over a file open read-write",
       [](ScratchFolder& f) {
         WriteBytes(f.PathOf("open.bin"), "x");
         QVFS s = f.Spec("open.bin"); OSHandle h = nullptr;
         EXPECT_EQ(OSOpen(&s, &h, 0), kEngineNoErr);
         // Creating over an open file gives the create error, not the busy error that deleting one
         // gives.
         EngineErr e = OSCreate(&s, 1);
         EXPECT_EQ(OSClose(h), kEngineNoErr);
         return e;
       },
       kErrCreateFailed},
      {"rename onto an existing name",
       [](ScratchFolder& f) {
         WriteBytes(f.PathOf("a.TQ5"), "first");
         WriteBytes(f.PathOf("b.TQ5"), "second");
         QVFS s = f.Spec("a.TQ5");
         // The first byte is the name's length. The literal is split because 'b' is a hex digit
         // and would otherwise be taken into the \x05 escape.
         const unsigned char target[] = "\x05" "b.TQ5";
         EngineErr e = OSRename(&s, target);
         // A refused rename must leave both names in place, and the source must still hold its own
         // bytes.
         EXPECT_EQ(f.Names(), (std::vector<std::string>{"a.TQ5", "b.TQ5"}));
         std::ifstream kept(f.PathOf("a.TQ5"), std::ios::binary);
         std::string contents((std::istreambuf_iterator<char>(kept)), {});
         EXPECT_EQ(contents, "first");
         return e;
       },
       kErrPathOrSize},
      {"rename onto a free name",
       [](ScratchFolder& f) {
         WriteBytes(f.PathOf("a.TQ5"), "first");
         QVFS s = f.Spec("a.TQ5");
         // Split for the same reason as above: 'c' is a hex digit too.
         const unsigned char target[] = "\x05" "c.TQ5";
         EngineErr e = OSRename(&s, target);
         EXPECT_EQ(f.Names(), (std::vector<std::string>{"c.TQ5"}));
         return e;
       },
       kEngineNoErr},
  };
  return cases;
}

// The checks are EXPECTs, so one wrong number does not hide the cases after it, and the trace puts
// the case's name on failures raised inside `run` as well.
TEST(OSFileLayer, EachCaseGivesItsDocumentedNumber) {
  for (const ErrorCase& c : Cases()) {
    ScratchFolder folder;
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(folder), c.expected) << c.what;
  }
}

TEST(OSFileLayer, LongNameDoesNotExist) {
  ScratchFolder folder;
  QVFS spec = LongSpec(folder);
  EXPECT_FALSE(OSExists(&spec));
  // Room for 259 characters and the closing zero, which is why a text of 260 is refused.
  char path[260];
  EXPECT_FALSE(ConvertQVFileSpec(&spec, path));
  spec.nameLength--;  // 259 characters fit
  EXPECT_TRUE(ConvertQVFileSpec(&spec, path));
  EXPECT_EQ(strlen(path), 259u);
}

// Follows one file through its life; each step relies on the length and position left by the one
// before.
TEST(OSFileLayer, CreateWriteReadAndLength) {
  ScratchFolder folder;
  QVFS spec = folder.Spec("data.TQ5");
  ASSERT_EQ(OSCreate(&spec, 1), kEngineNoErr);
  EXPECT_TRUE(OSExists(&spec));
  OSHandle handle = nullptr;
  // Starts at 9 so that the 0 expected below shows the open really wrote it.
  uint8_t async = 9;
  ASSERT_EQ(OSAsyncOpen(&spec, &handle, kOSOpenReadWrite, &async), kEngineNoErr);
  EXPECT_EQ(async, 0);
  // Six bytes at 1024 in a new, empty file: the skipped 1024 bytes count towards the length,
  // giving 1030.
  ASSERT_EQ(OSWrite(handle, "abcdef", 6, 1024), kEngineNoErr);
  uint32_t length = 0;
  EXPECT_EQ(OSGetEOF(handle, &length), kEngineNoErr);
  EXPECT_EQ(length, 1030u);
  EXPECT_EQ(OSSetEOF(handle, 2048), kEngineNoErr);
  EXPECT_EQ(OSSetFPos(handle, kOSFromStart, 1026), kEngineNoErr);
  char buffer[4] = {};
  uint32_t count = 3;
  // Position -1 reads from the current position. That is 1026, two bytes into "abcdef", so three
  // bytes give "cde" and leave the position at 1029.
  EXPECT_EQ(OSRead(handle, buffer, &count, -1), kEngineNoErr);
  EXPECT_EQ(std::string(buffer, 3), "cde");
  uint32_t position = 0;
  EXPECT_EQ(OSGetFPos(handle, &position), kEngineNoErr);
  EXPECT_EQ(position, 1029u);
  // The offset is unsigned, so a step back is passed as its wrapped value: 2048 - 48 = 2000.
  EXPECT_EQ(OSSetFPos(handle, kOSFromEnd, uint32_t(-48)), kEngineNoErr);
  EXPECT_EQ(OSGetFPos(handle, &position), kEngineNoErr);
  EXPECT_EQ(position, 2000u);
  EXPECT_EQ(OSFlushFile(handle), kEngineNoErr);
  EXPECT_TRUE(OSFileAlreadyOpen(&spec));
  EXPECT_EQ(OSClose(handle), kEngineNoErr);
  EXPECT_FALSE(OSFileAlreadyOpen(&spec));
  // Asked by name after the close, so the length set through the handle must have reached the file
  // itself.
  EXPECT_EQ(OSGetFileSize(&spec, &length), kEngineNoErr);
  EXPECT_EQ(length, 2048u);
  EXPECT_EQ(OSDelete(&spec), kEngineNoErr);
  EXPECT_FALSE(OSExists(&spec));
}

TEST(OSFileLayer, OpenRewritesTheSpecificationFromTheDisk) {
  ScratchFolder folder;
  WriteBytes(folder.PathOf("Name.TQ5"), "x");
  QVFS spec = folder.Spec("Name.TQ5");
  // Clears the folder, so that only the current folder can lead the open to the file.
  memset(spec.folder, 0, sizeof spec.folder);
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Folder());
  OSHandle handle = nullptr;
  EngineErr result = OSOpen(&spec, &handle, 1);
  // The current folder belongs to the whole process. It is put back before the ASSERT, which would
  // leave the test early and strand later tests in the scratch folder.
  std::filesystem::current_path(previous);
  ASSERT_EQ(result, kEngineNoErr);  // an empty folder means the current folder
  EXPECT_EQ(OSClose(handle), kEngineNoErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name), spec.nameLength), "Name.TQ5");
  QVFS direct = folder.Spec("Name.TQ5");
  // The specification had its folder cleared and now matches a complete one, although the current
  // folder has changed back since the open.
  EXPECT_TRUE(OSFilesIdentical(&spec, &direct));
  QVFS other = folder.Spec("Other.TQ5");
  EXPECT_FALSE(OSFilesIdentical(&other, &direct));
}

TEST(OSFileLayer, DefaultExtension) {
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(OSGetQVPExt() + 1), OSGetQVPExt()[0]), ".TQ5");
  // Nine characters, of which the layer keeps the first seven: ".ABCDEF".
  const unsigned char longer[] = "\x09.ABCDEFGH";
  OSSetQVPExt(longer);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(OSGetQVPExt() + 1), OSGetQVPExt()[0]), ".ABCDEF");
  // The extension is kept between calls, so the standard one is put back for whatever runs next.
  const unsigned char standard[] = "\x04.TQ5";
  OSSetQVPExt(standard);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(OSGetQVPExt() + 1), OSGetQVPExt()[0]), ".TQ5");
}

TEST(OSFileLayer, AsynchronousWritesAreNotOffered) {
  // Starts at 5 so that the 0 below shows the refused call still set it.
  int16_t done = 5;
  EXPECT_EQ(OSAsyncWrite(nullptr, "x", 1, 0, &done, nullptr), -1);
  EXPECT_EQ(done, 0);
  int16_t index = 0;
  QVFS spec = {};
  EXPECT_FALSE(OSNextFile(&index, &spec, nullptr));
}

// A file of 10 pieces' worth on the disk cut to 7, a view of length 9
// pieces with pieces at 1, 3, 4 (laid twice: the later counts) and 8: every
// read, at every start and length around the pieces' edges, gives what the
// overlay gives, and is complete exactly when every byte came from the disk
// or a piece within the view's length.
TEST(OSFileLayer, ReadViewLaysItsPiecesOverTheDisk) {
  constexpr uint32_t kPiece = 16;
  ScratchFolder folder;
  std::string disk(7 * kPiece, '\0');
  // Lower case on the disk and upper case in the pieces, so a wrong byte shows which source it
  // came from.
  for (size_t i = 0; i < disk.size(); ++i) disk[i] = char('a' + i % 26);
  WriteBytes(folder.PathOf("view.TQ5"), disk);
  QVFS spec = folder.Spec("view.TQ5");
  OSHandle handle = nullptr;
  ASSERT_EQ(OSAsyncOpen(&spec, &handle, kOSOpenReadOnly, nullptr), kEngineNoErr);
  std::vector<uint8_t> store;
  OSReadView view(kPiece);
  view.length = 9 * kPiece;
  std::string expected = disk + std::string(2 * kPiece, '\0');  // what the view shows, byte by byte
  // Bytes 112 to 127 stay unknown: the disk ends at 112 and piece 7 is never laid, though the
  // view's length of 144 covers it.
  std::vector<bool> known(expected.size(), false);
  std::fill(known.begin(), known.begin() + long(disk.size()), true);
  for (uint32_t piece : {1u, 3u, 4u, 4u, 8u}) {
    // The piece's place in `store`, which also sets its letters: piece 4 is laid first from 32,
    // starting with 'G', then from 48, starting with 'W', so the two can be told apart.
    const size_t from = store.size();
    for (uint32_t i = 0; i < kPiece; ++i) store.push_back(uint8_t('A' + (from + i) % 26));
    view.Lay(piece * kPiece, from);
    for (uint32_t i = 0; i < kPiece; ++i) {
      expected[piece * kPiece + i] = char(store[from + i]);
      known[piece * kPiece + i] = true;
    }
  }
  // Handed over only once all pieces are in. `Lay` was given offsets, not pointers, so the vector
  // could grow and move in between.
  view.Adopt(store);
  OSSetReadView(handle, std::move(view));
  uint32_t length = 0;
  ASSERT_EQ(OSGetEOF(handle, &length), kEngineNoErr);
  EXPECT_EQ(length, 9 * kPiece);
  // Steps of 5 against pieces of 16 reach every offset within a piece, and the last starts, 145 to
  // 155, lie beyond the view's end.
  for (uint32_t at = 0; at < 10 * kPiece; at += 5) {
    for (uint32_t count : {1u, 7u, kPiece, kPiece + 3, 3 * kPiece}) {
      std::string buffer(count, '?');
      uint32_t done = count;
      EngineErr error = OSRead(handle, buffer.data(), &done, int32_t(at));
      // Counts known bytes up to the first gap, and nothing after it. From 110 with count 19,
      // bytes 110 and 111 are known and 112 is not, so 2 bytes and the end-of-file error are
      // expected, even though byte 128 in piece 8 is known.
      uint32_t whole = 0;
      while (whole < count && at + whole < expected.size() && known[at + whole]) ++whole;
      EXPECT_EQ(done, whole) << at << "+" << count;
      EXPECT_EQ(error, whole == count ? kEngineNoErr : kErrEndOfFile) << at << "+" << count;
      // Skipped for empty reads, because `substr` throws when the start lies past the end of
      // `expected`.
      if (done > 0) EXPECT_EQ(buffer.substr(0, done), expected.substr(at, done)) << at << "+" << count;
    }
  }
  EXPECT_EQ(OSClose(handle), kEngineNoErr);
}

}  // namespace
}  // namespace tabulo::engine
