// A font host for the tests: the cache file in the temporary folder, faces,
// code sets and font profile values from the test's tables, samples made
// from the face names, and the Python reader that checks cache files.
#pragma once
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "xmenufontlist.h"

namespace font_test {

namespace fs = std::filesystem;

// The Python reader's verdict on the files and its listing of their entries.
inline std::string CheckFiles(const std::string& quotedPaths, int mark) {
  // The paths go to the shell as they are, so callers must quote them. Error output is joined to
  // the normal output, so a Python failure shows up in the message of the failing test.
  const std::string command = "python3 " TABULO_SOURCE_DIR "/framework/tests/check_font_file.py " + quotedPaths +
                              " --names --mark " + std::to_string(mark) + " 2>&1";
  std::string output;
  // If the command cannot be started the result is empty, and a search for the expected verdict
  // then fails.
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    // Lines longer than the buffer arrive in pieces and are joined again by the appending.
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) output += line;
    pclose(pipe);
  }
  return output;
}

// Owns the stream it is given and closes it when destroyed. Each read and write seeks first, which
// C also requires between reading and writing on one update stream, so no method relies on the
// position left by another.
class DiskFile : public XFontFileStorage {
 public:
  explicit DiskFile(std::FILE* file) : fFile(file) {}
  ~DiskFile() override { std::fclose(fFile); }
  // Returns the number of bytes read: fewer than asked for at the end of the file, and 0 when the
  // seek fails.
  uint32_t ReadAt(uint32_t offset, void* buffer, uint32_t size) override {
    if (std::fseek(fFile, offset, SEEK_SET) != 0) return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, size, fFile));
  }
  bool WriteAt(uint32_t offset, const void* data, uint32_t size) override {
    return std::fseek(fFile, offset, SEEK_SET) == 0 && std::fwrite(data, 1, size, fFile) == size;
  }
  // The flush has to come first: ftruncate works below the stream's buffer, and bytes still held
  // there could be written after the cut and lengthen the file again.
  bool SetSize(uint32_t size) override { return std::fflush(fFile) == 0 && ftruncate(fileno(fFile), size) == 0; }
  bool Flush() override { return std::fflush(fFile) == 0; }
  uint64_t Size() override {
    // Buffered writes are flushed first so that the size includes them.
    std::fflush(fFile);
    std::fseek(fFile, 0, SEEK_END);
    return static_cast<uint64_t>(std::ftell(fFile));
  }

 private:
  std::FILE* fFile;
};

class TableHost : public XMenuFontListHost {
 public:
  fs::path path;
  std::vector<XFontFace> printer;
  std::vector<XFontFace> display;
  std::map<int16_t, std::string> settings;
  // Refuses only opening for writing; a file that exists can still be opened for reading.
  bool writableRefused = false;
  int opens = 0;
  int creates = 0;
  int samplesMade = 0;
  std::vector<uint64_t> sizeAtFirstSample;

  // A file left by an earlier run is removed so that the test starts without one. Two hosts of the
  // same name would delete each other's file.
  explicit TableHost(const std::string& name) : path(fs::temp_directory_path() / name) { fs::remove(path); }
  ~TableHost() override { fs::remove(path); }

  FontFileErrors OpenExisting(bool forWriting, std::unique_ptr<XFontFileStorage>* out) override {
    // Counts attempts, including those that fail below.
    ++opens;
    // A missing file is reported before a refusal, so the read-only answer means that there is a
    // file to read.
    if (!fs::exists(path)) return kFontFileFailed;
    if (forWriting && writableRefused) return kFontFileReadOnly;
    std::FILE* file = std::fopen(path.c_str(), forWriting ? "r+b" : "rb");
    if (file == nullptr) return kFontFileFailed;
    *out = std::make_unique<DiskFile>(file);
    return kFontFileNoError;
  }
  FontFileErrors CreateNew(std::unique_ptr<XFontFileStorage>* out) override {
    ++creates;
    // The "x" makes fopen fail when the file exists, so an old file has to go through DeleteFile
    // first; otherwise the answer is kFontFileNoAccess.
    std::FILE* file = std::fopen(path.c_str(), "w+bx");  // never overwrites
    if (file == nullptr) return kFontFileNoAccess;
    *out = std::make_unique<DiskFile>(file);
    return kFontFileNoError;
  }
  void DeleteFile() override { fs::remove(path); }
  bool EnumerateFaces(int pass, const std::function<bool(const XFontFace&)>& each) override {
    // Pass 0 walks the printer's faces and every other pass the display's. The first false from
    // the callback stops the walk and is handed on.
    for (const XFontFace& face : pass == 0 ? printer : display) {
      if (!each(face)) return false;
    }
    return true;
  }
  // A sample as wide as six pixels per letter, 12 rows, its bits made from the name.
  bool MakeSample(const XFontFace& face, XFontSample* sample) override {
    // Records the file's size when the counter stands at zero, before the sample is stored. A test
    // that resets samplesMade gets a further element at the next sample.
    if (samplesMade++ == 0 && fs::exists(path)) sizeAtFirstSample.push_back(fs::file_size(path));
    if (face.name == "Unmakeable") return false;
    XFontBitmapHeader header;
    header.width = static_cast<int32_t>(face.name.size() * 6);
    header.height = 12;
    // Rows are padded to whole 16-bit words: 30 pixels give (30 + 15) / 16 = 2 words, or 4 bytes.
    header.widthBytes = (header.width + 15) / 16 * 2;
    sample->assign(kFontBitmapHeaderSize + size_t(header.widthBytes * header.height), 0);
    header.Write(sample->data());
    // Adding the kind gives two kinds of one face different bits, so a test can tell whose sample
    // it got.
    for (size_t i = kFontBitmapHeaderSize; i < sample->size(); ++i)
      (*sample)[i] = static_cast<uint8_t>(face.name[i % face.name.size()] + face.kind);
    return true;
  }
  // Ignores case, which makes "arial" and "Arial" one name.
  int CompareFaceNames(const char* a, const char* b) override { return strcasecmp(a, b); }
  std::map<std::string, int16_t> codeSets;  // faces not named here are of code set 0
  int16_t systemCodeSet = 0;
  std::map<std::string, std::string> profile;
  int16_t SystemCodeSet() override { return systemCodeSet; }
  int16_t FontNameToCodeSet(const char* name) override {
    // Unlike CompareFaceNames, this lookup depends on case.
    auto found = codeSets.find(name);
    return found != codeSets.end() ? found->second : 0;
  }
  std::string ProfileString(const char* valueName, const char* defaultText) override {
    auto found = profile.find(valueName);
    return found != profile.end() ? found->second : defaultText;
  }
  bool WriteProfileString(const char* valueName, const char* text) override {
    profile[valueName] = text;
    return true;
  }
  std::string FontSetting(int16_t nameId, const char* defaultText) override {
    auto found = settings.find(nameId);
    return found != settings.end() ? found->second : defaultText;
  }

  std::vector<uint8_t> Bytes() const {
    // Read through a separate stream, so it sees only what has reached the disk. A missing file
    // gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The mark is the open mark the reader should expect: 0 for a closed file, -1 for one left open.
  std::string Check(int mark = 0) const { return CheckFiles("'" + path.string() + "'", mark); }
};

inline XFontFace Face(const char* name, uint8_t kind) { return XFontFace{name, kind, nullptr}; }

}  // namespace font_test
