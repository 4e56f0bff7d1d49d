// The plain forms of the workbook stream, and the choice between a plain
// file and a compound file's workbook stream.
#include "workbook_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "compound_file_reader.h"

namespace tabulo::importers {

// A position at or past the end is no failure: it answers kWorkbookNoErr with `*got` 0, so callers
// must test the count as well as the result.
int16_t MemoryWorkbookStream::ReadAt(uint32_t position, uint8_t* into, uint32_t count, uint32_t* got) {
  *got = 0;
  // Keeps the subtraction below from wrapping to a huge count.
  if (position >= bytes_.size()) return kWorkbookNoErr;
  const size_t available = bytes_.size() - position;
  *got = uint32_t(count < available ? count : available);
  std::memcpy(into, bytes_.data() + position, *got);
  return kWorkbookNoErr;
}

FileWorkbookStream::~FileWorkbookStream() {
  // `file_` is still null when Open was not called or could not open the path.
  if (file_) std::fclose(file_);
}

int16_t FileWorkbookStream::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    // Only a path that does not exist gives -43; every other refusal to open, such as missing
    // permission, gives -45.
    if (errno == ENOENT || errno == ENOTDIR) return -43;
    return -45;
  }
  if (std::fseek(file_, 0, SEEK_END) != 0) return kWorkbookStreamFailed;
  // The end position is the file's length; a failed ftell gives -1, which the next test refuses
  // along with too long a file.
  const long length = std::ftell(file_);
  // Positions in a workbook are 32-bit: a longer file is no workbook.
  if (length < 0 || uint64_t(length) > 0xFFFFFFFFu) return kWorkbookNotReadable;
  size_ = uint32_t(length);
  return kWorkbookNoErr;
}

// Seeks before every read, so calls may come in any order and need not follow on from where Open
// left the file.
int16_t FileWorkbookStream::ReadAt(uint32_t position, uint8_t* into, uint32_t count, uint32_t* got) {
  *got = 0;
  if (position >= size_) return kWorkbookNoErr;
  if (std::fseek(file_, long(position), SEEK_SET) != 0) return kWorkbookStreamFailed;
  *got = uint32_t(std::fread(into, 1, count, file_));
  // fread comes back short both at the end of the file and on a failure; ferror tells the two
  // apart.
  return std::ferror(file_) ? kWorkbookStreamFailed : kWorkbookNoErr;
}

namespace {

// Takes over `file`: a plain file is handed on as the stream itself, while a compound file goes to
// OpenCompoundStream to have its inner stream opened.
int16_t ChooseWorkbookStream(std::unique_ptr<WorkbookStream> file, std::unique_ptr<WorkbookStream>* stream,
                             bool* fromStorage) {
  *fromStorage = IsCompoundFile(*file);
  if (!*fromStorage) {
    *stream = std::move(file);
    return kWorkbookNoErr;
  }
  return OpenCompoundStream(std::move(file), {"Workbook", "Book"}, stream);
}

}  // namespace

int16_t OpenWorkbookStream(const std::string& path, std::unique_ptr<WorkbookStream>* stream, bool* fromStorage) {
  auto file = std::make_unique<FileWorkbookStream>();
  const int16_t error = file->Open(path);
  // On this path neither `*stream` nor `*fromStorage` has been set.
  if (error != kWorkbookNoErr) return error;
  return ChooseWorkbookStream(std::move(file), stream, fromStorage);
}

int16_t OpenWorkbookBytes(std::string bytes, std::unique_ptr<WorkbookStream>* stream, bool* fromStorage) {
  return ChooseWorkbookStream(std::make_unique<MemoryWorkbookStream>(std::move(bytes)), stream, fromStorage);
}

}  // namespace tabulo::importers
