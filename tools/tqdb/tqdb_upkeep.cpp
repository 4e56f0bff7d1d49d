// tqdb's large-value and maintenance commands.
#include "tqdb_upkeep.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "file/cursor_table.h"
#include "keys/key_operations.h"
#include "convert/small_block_conversion.h"
#include "maintenance/maintenance.h"
#include "os/os_file_layer.h"
#include "rebuild/rebuild.h"
#include "tqdb_engine.h"
#include "values/big_values.h"

namespace tqdb {
namespace {

// Returns 0 once the database is open. Callers return any nonzero result as their own exit status,
// so the message is printed here and nowhere else.
int OpenOrFail(OpenDatabase& database, const std::string& path, bool readOnly) {
  int16_t error = database.Open(path, readOnly);
  if (error != kEngineNoErr) return Fail("cannot open " + path + " (error " + std::to_string(error) + ")");
  return 0;
}

// Only a view of the string's bytes: the string must stay alive and unchanged while the pointer is
// in use.
const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

}  // namespace

// The key is decoded and the source read in full before the database is opened for writing, so a
// bad key or an unreadable source never touches the database.
int PutFile(const std::string& path, const std::string& keyHex, const std::string& source) {
  std::string key;
  if (!PathFromHex(keyHex, &key)) return Fail("bad key " + keyHex);
  std::ifstream in(source, std::ios::binary);
  if (!in) return Fail("cannot read " + source);
  // The parentheses around the first iterator are needed; without them the line would declare a
  // function instead of reading the stream.
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length is stored as a signed 32-bit number. The limit, 2147483632, stays 15 below the
  // largest such value, so the casts below cannot overflow.
  if (contents.size() > 0x7FFFFFF0u) return Fail(source + " is too large");
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, false)) return failed;
  XHandle handle = _XNewHandle(XSize(contents.size()));
  if (!handle) return Fail("out of memory");
  std::copy(contents.begin(), contents.end(), *handle);
  BigData data = {};
  data.length = int32_t(contents.size());
  data.key = Bytes(key);
  data.handle = handle;
  data.memKind = kBigMemHandle;
  data.cursor = database.id();
  EngineErr error = LocalBigPut(&data);
  // Released before the error is tested, so that success and failure both free it.
  XDisposeHandle(handle);
  if (error != kEngineNoErr) return Fail("cannot store " + source + ": " + ErrorText(error));
  return 0;
}

int GetFile(const std::string& path, const std::string& keyHex, const std::string& target) {
  std::string key;
  if (!PathFromHex(keyHex, &key)) return Fail("bad key " + keyHex);
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, true)) return failed;
  BigData data = {};
  data.key = Bytes(key);
  data.memKind = kBigMemHandle;
  data.cursor = database.id();
  data.tryDirect = 1;
  data.exactSize = 1;
  if (!LocalBigGet(&data)) return Fail("no value " + keyHex);
  // Opened only once the value has been found, because opening truncates: a missing key leaves an
  // existing target file as it was.
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(*data.handle, data.length);
  XDisposeHandle(data.handle);
  // If the target could not be opened, the write does nothing and the stream's failed state is
  // reported here, after the value's handle has been released.
  if (!out) return Fail("cannot write " + target);
  return 0;
}

int Verify(const std::string& path) {
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, true)) return failed;
  int16_t result = LocalVerify(database.id());
  if (result == kMaintenanceSound) {
    std::printf("sound\n");
    return 0;
  }
  // A check that ran out of time counts as a failure, although no damage was found.
  if (result == kMaintenanceNotFullyVerified) return Fail("not fully verified: the check ran out of time");
  if (result == kMaintenanceDamaged) return Fail("damaged");
  // Results other than the three named ones are reported as error numbers.
  return Fail("cannot read " + path + " (error " + std::to_string(result) + ")");
}

int Compact(const std::string& path) {
  uintmax_t before = 0, after = 0;
  std::error_code ignored;
  // The error_code overload keeps a failed size query from throwing; the sizes serve only the
  // printed summary.
  before = std::filesystem::file_size(path, ignored);
  {
    // The inner scope destroys the database object before the file size is taken again.
    OpenDatabase database;
    if (int failed = OpenOrFail(database, path, false)) return failed;
    int16_t result = LocalCompress(database.id());
    if (result == kMaintenanceDamaged) return Fail("damaged: the free list or the block links are broken");
    if (result != kMaintenanceSound) return Fail("compaction failed (error " + std::to_string(result) + ")");
  }
  after = std::filesystem::file_size(path, ignored);
  std::printf("%ju bytes before, %ju after\n", before, after);
  return 0;
}

// Segments in hex joined by '/', as keys are typed on the command line.
std::string PathHex(const std::string& path) {
  // Each segment is a length byte followed by that many bytes. The bytes 02 41 42 01 07 give
  // "4142/07": the first segment moves the position from 0 to 3, the second from 3 to 5, the end.
  std::string text;
  for (size_t at = 0; at < path.size();) {
    size_t length = uint8_t(path[at]);
    if (at) text += '/';
    // The length is clipped to the bytes left, so a path cut short cannot be read past its end: 05
    // 41 gives "41", and the next position, 6, ends the loop.
    text += ToHex(reinterpret_cast<const uint8_t*>(path.data() + at + 1), std::min(length, path.size() - at - 1));
    at += 1 + length;
  }
  return text;
}

// Writes to a second file and reports what was lost. The status is 0 only if no entry was dropped
// and no leaf lost; one dropped entry among thousands kept still gives kRebuildLostEntries, so
// scripts can tell a partial rebuild from a whole one.
int RebuildFile(const std::string& damaged, const std::string& rebuilt, bool verbose) {
  QVFS from, to;
  if (!SpecFromPath(damaged, &from)) return Fail("bad file name " + damaged);
  if (!SpecFromPath(rebuilt, &to)) return Fail("bad file name " + rebuilt);
  RecoverInfo info;
  RebuildReport report;
  ProgressHandle progress = nullptr;
  int16_t result = RebuildFileReporting(&progress, &from, &to, &info, &report);
  // The two results with their own messages must be tested before the general nonzero test, which
  // would otherwise catch them.
  if (result == -2) return Fail(damaged + " is not a file of this version");
  if (result == kErrRebuiltFileDamaged) return Fail("rebuild failed: the rebuilt file did not pass the check, and was not kept");
  if (result != 0) return Fail("rebuild failed: " + ErrorText(result));
  std::printf("%d leaf blocks written\n%lld entries kept, %zu dropped\n", info.blocksWritten,
              static_cast<long long>(report.kept), report.dropped.size());
  // Leaves whose entries could not be read at all are lost without names.
  if (report.lostLeaves > 0) std::printf("%d damaged leaf blocks lost\n", report.lostLeaves);
  if (verbose)
    for (const std::string& path : report.dropped) std::printf("dropped %s\n", PathHex(path).c_str());
  // Entries that could be read but are not in the new file: the file was
  // rebuilt as far as it could be, which is not the same as whole.
  return report.dropped.empty() && report.lostLeaves == 0 ? 0 : kRebuildLostEntries;
}

int Convert(const std::string& old, const std::string& converted) {
  QVFS from, to;
  if (!SpecFromPath(old, &from)) return Fail("bad file name " + old);
  if (!SpecFromPath(converted, &to)) return Fail("bad file name " + converted);
  OSHandle handle = nullptr;
  int16_t error = OSOpen(&from, &handle, 1);
  if (error != kEngineNoErr) return Fail("cannot open " + old + " (error " + std::to_string(error) + ")");
  // The result is held until the source handle is closed, so a failed conversion closes it as
  // well.
  int16_t result = HB_ConvertSmallBlockFile(handle, &to);
  static_cast<void>(OSClose(handle));  // opened only to read
  if (result != 0) return Fail("conversion failed (error " + std::to_string(result) + ")");
  return 0;
}

}  // namespace tqdb
