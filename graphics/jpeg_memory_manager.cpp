// The system's memory manager beneath libjpeg: the library's pools take their
// blocks here, and its large virtual arrays (progressive images, two-pass colour
// reduction) spill to a temporary file when they do not fit the memory limit.
//
// Blocks are handles of the size plus room for the handle itself, locked; the
// handle sits in front of the block so freeing finds it. The limit starts at
// 1 MiB; available memory is the limit less what is allocated, but 1 MiB
// whenever that difference is not between 1 and 0xFFFFF.
//
// One exception: this libjpeg pads the rows of its sample arrays in memory but
// pages them to the backing store as unpadded rows, which scrambles them when
// they come back. The only sample array a decoder makes is the whole-image
// buffer of two-pass colour reduction, so while that runs all memory asked for
// is granted and nothing pages; coefficient arrays (no padding) page as above.
//
// These are libjpeg's system-dependent entry points: the Windows build links
// them instead of the library's own (static link order: this object is always
// pulled in first), and in the native build they take the place of the shared
// library's by symbol interposition.
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include <jerror.h>

#include "jpeg_managers.h"

namespace {

constexpr long kMemoryLimit = 0x100000;
int backingStoreOpens = 0;

} // namespace

// The backing store record of the library (its layout for stdio temporary files).
struct backing_store_struct;
typedef backing_store_struct* backing_store_ptr;
struct backing_store_struct {
  void (*read_backing_store)(j_common_ptr, backing_store_ptr, void*, long, long);
  void (*write_backing_store)(j_common_ptr, backing_store_ptr, void*, long, long);
  void (*close_backing_store)(j_common_ptr, backing_store_ptr);
  FILE* temp_file;
  char temp_name[64];
};

namespace {

void* GetBlock(size_t size) {
  if (size > 0x7FFFFFFF - sizeof(XHandle)) return nullptr;
  XHandle h = _XNewHandle(static_cast<XSize>(size + sizeof(XHandle)));
  if (h == nullptr) return nullptr;
  XHLock(h);
  std::memcpy(*h, &h, sizeof h);
  return *h + sizeof(XHandle);
}

void FreeBlock(void* block) {
  if (block == nullptr) return;
  XHandle h;
  std::memcpy(&h, static_cast<char*>(block) - sizeof(XHandle), sizeof h);
  XHUnlock(h);
  XDisposeHandle(h);
}

FILE* OpenTemporaryFile() {
#ifdef _WIN32
  // The C library's tmpfile() creates its file in the drive's root, which an
  // ordinary user may not write to: take the user's temporary folder instead.
  char folder[MAX_PATH], path[MAX_PATH];
  DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH || GetTempFileNameA(folder, "jpg", 0, path) == 0) return nullptr;
  return std::fopen(path, "w+bD"); // D: deleted when closed
#else
  return std::tmpfile();
#endif
}

void ReadBackingStore(j_common_ptr cinfo, backing_store_ptr info, void* buffer, long offset, long count) {
  if (std::fseek(info->temp_file, offset, SEEK_SET) != 0) ERREXIT(cinfo, JERR_TFILE_SEEK);
  if (std::fread(buffer, 1, static_cast<size_t>(count), info->temp_file) != static_cast<size_t>(count))
    ERREXIT(cinfo, JERR_TFILE_READ);
}

void WriteBackingStore(j_common_ptr cinfo, backing_store_ptr info, void* buffer, long offset, long count) {
  if (std::fseek(info->temp_file, offset, SEEK_SET) != 0) ERREXIT(cinfo, JERR_TFILE_SEEK);
  if (std::fwrite(buffer, 1, static_cast<size_t>(count), info->temp_file) != static_cast<size_t>(count))
    ERREXIT(cinfo, JERR_TFILE_WRITE);
}

void CloseBackingStore(j_common_ptr, backing_store_ptr info) {
  if (info->temp_file != nullptr) std::fclose(info->temp_file);
  info->temp_file = nullptr;
}

} // namespace

extern "C" {

void* jpeg_get_small(j_common_ptr, size_t size) { return GetBlock(size); }
void jpeg_free_small(j_common_ptr, void* object, size_t) { FreeBlock(object); }
void* jpeg_get_large(j_common_ptr, size_t size) { return GetBlock(size); }
void jpeg_free_large(j_common_ptr, void* object, size_t) { FreeBlock(object); }

size_t jpeg_mem_available(j_common_ptr cinfo, size_t, size_t maxBytesNeeded, size_t alreadyAllocated) {
  if (cinfo->is_decompressor) {
    auto decompressor = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompressor->quantize_colors && decompressor->enable_2pass_quant) return maxBytesNeeded;
  }
  long difference = cinfo->mem->max_memory_to_use - static_cast<long>(alreadyAllocated);
  return difference >= 1 && difference <= 0xFFFFF ? static_cast<size_t>(difference) : size_t(kMemoryLimit);
}

void jpeg_open_backing_store(j_common_ptr cinfo, backing_store_ptr info, long) {
  info->temp_file = OpenTemporaryFile();
  if (info->temp_file == nullptr) ERREXITS(cinfo, JERR_TFILE_CREATE, "");
  info->temp_name[0] = '\0';
  info->read_backing_store = ReadBackingStore;
  info->write_backing_store = WriteBackingStore;
  info->close_backing_store = CloseBackingStore;
  ++backingStoreOpens;
}

long jpeg_mem_init(j_common_ptr) { return kMemoryLimit; }

void jpeg_mem_term(j_common_ptr) {}

} // extern "C"

void XJpegResetMemoryStatistics() { backingStoreOpens = 0; }

int XJpegBackingStoreOpens() { return backingStoreOpens; }
