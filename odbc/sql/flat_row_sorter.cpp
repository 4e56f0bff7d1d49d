// The external merge sort of rows: batches sorted in memory, runs in
// temporary files, merges of at most kMergeWidth runs at a time.
#include "flat_row_sorter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "base_error.h"

#ifdef _WIN32
#include <process.h>
// Sorts rows in batches and merges the results. Added rows gather in a batch that is sorted and
// written to a run file when it outgrows the memory limit; finishing merges runs until few enough
// remain, then opens them beside the last batch, and each read takes the smallest row at the front
// of these sources. Runs stay in the order their rows were added throughout, which is what keeps
// equal rows in order. No row may be added once reading has begun, because the batch is then
// itself a source.
#define flatProcessId _getpid
#else
#include <unistd.h>
#define flatProcessId getpid
#endif

namespace {

constexpr size_t kMergeWidth = 16;

// Shared by all sorters of the process; together with the process id it keeps their file names
// apart.
std::atomic<unsigned> runFileCounter{0};

void reportFileError(const char* what, const std::string& path, int error) {
  std::string text = std::string(what) + " the temporary file " + path + ": " + std::strerror(error);
  addNativeError(kStateHY000, 0, text.c_str());
}

}  // namespace

// A source of sorted rows: a run file, or the batch kept in memory.
struct FlatRowSorter::Run {
  std::string path;
  std::FILE* file = nullptr;
  // When set, rows come from this batch, which the sorter owns, and path and file stay unused.
  std::vector<FlatRow>* memory = nullptr;
  size_t memoryNext = 0;
  FlatRow current;
  bool hasCurrent = false;

  // The file is closed before it is removed, since Windows does not delete a file that is still
  // open this way. A failed removal is ignored, as a destructor has no status to return.
  ~Run() {
    if (file != nullptr) std::fclose(file);
    if (!path.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  }

  // A row is stored as its value count, then for each value a NULL byte, a type byte, a 4-byte
  // length and the bytes. A row of one three-letter text takes 4 + 2 + 4 + 3 = 13 bytes. advance()
  // must read exactly this layout.
  QeStatus write(const FlatRow& row) {
    auto count = static_cast<uint32_t>(row.size());
    bool written = std::fwrite(&count, sizeof count, 1, file) == 1;
    for (const FlatRowValue& value : row) {
      if (!written) break;
      unsigned char head[2] = {static_cast<unsigned char>(value.isNull),
                               static_cast<unsigned char>(value.internalType)};
      // A NULL has no bytes; one its source could not hold keeps its warning there.
      const std::string& bytes = value.isNull && value.unreadable != nullptr ? *value.unreadable : value.bytes;
      auto length = static_cast<uint32_t>(bytes.size());
      written = std::fwrite(head, sizeof head, 1, file) == 1 && std::fwrite(&length, sizeof length, 1, file) == 1 &&
                (length == 0 || std::fwrite(bytes.data(), length, 1, file) == 1);
    }
    if (written) return kQeSuccess;
    reportFileError("Cannot write", path, errno);
    return kQeFailure;
  }

  // Writes what is buffered and reopens the file for reading.
  QeStatus closeForReading() {
    bool closed = std::fflush(file) == 0 && std::ferror(file) == 0;
    // Taken before fclose, which may change errno.
    int error = errno;
    // fclose stands first in the condition so that the file is closed even when the flush failed.
    closed = std::fclose(file) == 0 && closed;
    file = nullptr;
    if (!closed) {
      reportFileError("Cannot write", path, error != 0 ? error : EIO);
      return kQeFailure;
    }
    return kQeSuccess;
  }

  QeStatus openForReading() {
    file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) return kQeSuccess;
    reportFileError("Cannot read", path, errno);
    return kQeFailure;
  }

  // Moves to the next row; hasCurrent is false after the last.
  QeStatus advance() {
    hasCurrent = false;
    if (memory != nullptr) {
      if (memoryNext >= memory->size()) return kQeSuccess;
      // The row is moved out of the batch, so a batch can be read only once.
      current = std::move((*memory)[memoryNext++]);
      hasCurrent = true;
      return kQeSuccess;
    }
    uint32_t count = 0;
    size_t got = std::fread(&count, sizeof count, 1, file);
    if (got == 0 && std::feof(file) && !std::ferror(file)) return kQeSuccess;
    bool read = got == 1;
    // Fresh values keep nothing of the previous row. If the count could not be read the row is
    // empty, the loop is skipped and the failure is reported below.
    current.assign(read ? count : 0, FlatRowValue{});
    for (FlatRowValue& value : current) {
      unsigned char head[2];
      uint32_t length = 0;
      read = std::fread(head, sizeof head, 1, file) == 1 && std::fread(&length, sizeof length, 1, file) == 1;
      if (!read) break;
      value.isNull = head[0] != 0;
      value.internalType = static_cast<InternalType>(head[1]);
      value.bytes.resize(length);
      if (length > 0 && std::fread(&value.bytes[0], length, 1, file) != 1) {
        read = false;
        break;
      }
      // Bytes stored with a NULL are its warning text, not a value, so they go back to where
      // write() found them.
      if (value.isNull && length > 0) value.unreadable = std::make_shared<const std::string>(std::move(value.bytes));
      if (value.isNull) value.bytes.clear();
    }
    if (!read) {
      // A run ends only between rows: anything else is a damaged file.
      reportFileError("Cannot read", path, std::ferror(file) ? errno : EIO);
      return kQeFailure;
    }
    hasCurrent = true;
    return kQeSuccess;
  }
};

size_t flatRowFootprint(const FlatRow& row) {
  size_t bytes = sizeof(FlatRow);
  for (const FlatRowValue& value : row) bytes += sizeof(FlatRowValue) + value.bytes.capacity();
  return bytes;
}

FlatRowSorter::FlatRowSorter(Compare compare, FlatSpillSettings settings)
    : compare_(std::move(compare)), settings_(std::move(settings)) {}

FlatRowSorter::~FlatRowSorter() = default;

QeStatus FlatRowSorter::newRunFile(std::unique_ptr<Run>* run) {
  std::error_code error;
  std::filesystem::path folder =
      settings_.folder.empty() ? std::filesystem::temp_directory_path(error) : std::filesystem::path(settings_.folder);
  if (error) {
    // The system names no temporary folder that exists.
    reportFileError("Cannot make", "tqsort-*.tmp", error.value());
    return kQeFailure;
  }
  auto made = std::make_unique<Run>();
  // For process 4711 the first file is tqsort-4711-1.tmp.
  made->path = (folder / ("tqsort-" + std::to_string(flatProcessId()) + "-" + std::to_string(++runFileCounter) +
                          ".tmp")).string();
  made->file = std::fopen(made->path.c_str(), "wb");
  if (made->file == nullptr) {
    int code = errno;
    made->path.clear();  // nothing was made that needs removing
    reportFileError("Cannot make", (folder / "tqsort-*.tmp").string(), code);
    return kQeFailure;
  }
  *run = std::move(made);
  return kQeSuccess;
}

// On failure the unfinished run is destroyed on return, which removes its file, and the batch is
// left as it is.
QeStatus FlatRowSorter::writeBatch() {
  std::stable_sort(batch_.begin(), batch_.end(),
                   [this](const FlatRow& left, const FlatRow& right) { return compare_(left, right) < 0; });
  std::unique_ptr<Run> run;
  if (newRunFile(&run) != kQeSuccess) return kQeFailure;
  for (const FlatRow& row : batch_)
    if (run->write(row) != kQeSuccess) return kQeFailure;
  if (run->closeForReading() != kQeSuccess) return kQeFailure;
  runs_.push_back(std::move(run));
  // Counts spilled batches only; the files made by merge passes are not included.
  ++spilled_;
  batch_.clear();
  batchBytes_ = 0;
  return kQeSuccess;
}

QeStatus FlatRowSorter::add(FlatRow row) {
  batchBytes_ += flatRowFootprint(row);
  batch_.push_back(std::move(row));
  // The row is added before the check, so a batch can exceed the limit by its last row. With a
  // limit of 1000, two rows of 600 make one run of 1200; a row larger than the limit is still
  // accepted and written out.
  if (batchBytes_ > settings_.memoryLimit) return writeBatch();
  return kQeSuccess;
}

QeStatus FlatRowSorter::takeSmallest(std::vector<Run*>& sources, FlatRow* row, bool* end) {
  // Sources are in the order their rows were added: the first of equal
  // rows wins, which keeps the sort stable.
  Run* smallest = nullptr;
  for (Run* source : sources)
    if (source->hasCurrent && (smallest == nullptr || compare_(source->current, smallest->current) < 0))
      smallest = source;
  *end = smallest == nullptr;
  if (*end) return kQeSuccess;
  *row = std::move(smallest->current);
  // Refilling the source at once keeps the rule that every source not yet at its end holds its
  // next row.
  return smallest->advance();
}

// The inputs are read to their end and stay in runs_; the caller drops them once the merged run is
// complete.
QeStatus FlatRowSorter::mergeRuns(size_t first, size_t last, std::unique_ptr<Run>* merged) {
  std::vector<Run*> sources;
  for (size_t i = first; i < last; ++i) {
    if (runs_[i]->openForReading() != kQeSuccess || runs_[i]->advance() != kQeSuccess) return kQeFailure;
    sources.push_back(runs_[i].get());
  }
  if (newRunFile(merged) != kQeSuccess) return kQeFailure;
  for (;;) {
    FlatRow row;
    bool end = false;
    if (takeSmallest(sources, &row, &end) != kQeSuccess) return kQeFailure;
    if (end) break;
    if ((*merged)->write(row) != kQeSuccess) return kQeFailure;
  }
  return (*merged)->closeForReading();
}

QeStatus FlatRowSorter::finishAdding() {
  finished_ = true;
  // The last batch stays in memory, so it still needs the sort that writeBatch() gives the others.
  std::stable_sort(batch_.begin(), batch_.end(),
                   [this](const FlatRow& left, const FlatRow& right) { return compare_(left, right) < 0; });
  // Merge passes until the runs and the batch can be read side by side.
  while (runs_.size() + 1 > kMergeWidth) {
    // The batch counts as one source, so up to 15 runs need no pass. 40 runs become three, from
    // 16, 16 and 8 neighbours, and the loop ends. Merging only neighbours keeps the runs in adding
    // order.
    std::vector<std::unique_ptr<Run>> merged;
    for (size_t first = 0; first < runs_.size(); first += kMergeWidth) {
      size_t last = std::min(first + kMergeWidth, runs_.size());
      std::unique_ptr<Run> run;
      if (mergeRuns(first, last, &run) != kQeSuccess) return kQeFailure;
      for (size_t i = first; i < last; ++i) runs_[i].reset();  // removes the merged files now
      merged.push_back(std::move(run));
    }
    runs_ = std::move(merged);
  }
  reading_.clear();
  for (auto& run : runs_) {
    if (run->openForReading() != kQeSuccess || run->advance() != kQeSuccess) return kQeFailure;
    reading_.push_back(run.get());
  }
  // The batch holds the rows added last, so it must be the last source for equal rows from the
  // files to win.
  auto memory = std::make_unique<Run>();
  memory->memory = &batch_;
  if (memory->advance() != kQeSuccess) return kQeFailure;
  reading_.push_back(memory.get());
  // runs_ takes ownership so that the plain pointer in reading_ stays valid; moving the unique_ptr
  // does not move the run.
  runs_.push_back(std::move(memory));
  return kQeSuccess;
}

QeStatus FlatRowSorter::next(FlatRow* row, bool* end) {
  // The first read ends the adding if the caller has not done so.
  if (!finished_ && finishAdding() != kQeSuccess) return kQeFailure;
  return takeSmallest(reading_, row, end);
}
