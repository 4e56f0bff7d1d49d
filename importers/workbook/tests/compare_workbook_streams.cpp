// Reads the workbook stream of each file named twice, through the system's
// structured storage (ole32: StgOpenStorage, the "Workbook" stream, else
// "Book") and through the compound-file reader, and prints per file
// "same N" (N bytes alike), "differ", "ole32 none" or "reader ERROR".
// The compound-file reader is checked against Wine's ole32 this way.
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <memory>
#include <string>

#include "compound_file_reader.h"
#include "workbook_stream.h"

using namespace tabulo::importers;

namespace {

bool Ole32StreamBytes(const std::string& path, std::string* bytes) {
  const std::wstring wide(path.begin(), path.end());
  IStorage* storage = nullptr;
  if (FAILED(StgOpenStorage(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED, nullptr, 0,
                            &storage)))
    return false;
  IStream* stream = nullptr;
  for (const wchar_t* name : {L"Workbook", L"Book"})
    if (!stream && FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
      stream = nullptr;
  if (stream) {
    char buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) bytes->append(buffer, got);
    stream->Release();
  }
  storage->Release();
  return stream != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(CoInitialize(nullptr))) return 2;
  for (int i = 1; i < argc; ++i) {
    std::string expected;
    if (!Ole32StreamBytes(argv[i], &expected)) {
      std::printf("%s: ole32 none\n", argv[i]);
      continue;
    }
    std::unique_ptr<WorkbookStream> stream;
    bool fromStorage = false;
    const int16_t error = OpenWorkbookStream(argv[i], &stream, &fromStorage);
    if (error != kWorkbookNoErr) {
      std::printf("%s: reader %d\n", argv[i], error);
      continue;
    }
    std::string read(stream->size(), '\0');
    uint32_t got = 0;
    const bool readWhole = stream->ReadAt(0, reinterpret_cast<uint8_t*>(&read[0]), stream->size(), &got) ==
                               kWorkbookNoErr && got == stream->size();
    std::printf("%s: %s %zu\n", argv[i], readWhole && read == expected ? "same" : "differ", expected.size());
  }
  CoUninitialize();
  return 0;
}
