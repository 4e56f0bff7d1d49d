// The system's managers around libjpeg: an error manager that reports messages
// by the system's own message numbers and long-jumps back to the caller, a
// source that reads JPEG data from memory, and a destination that collects the
// compressed data in a handle.
//
// Message numbers: the system numbers libjpeg's messages as library version 61
// did. This library's table has one more error, "DCT coefficient out of range",
// in sixth place, so every error after it is one higher here and the error
// manager takes one off (reporting that newer error as number 0); three more
// trace messages put the warnings four higher, and four come off them.
#pragma once
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "core/xcore.h"

constexpr int kJpegLastSystemMessage = 119;

// Message numbers the system's callers and tests name.
constexpr int kJpegMessageWriteFailed = 36;
constexpr int kJpegMessageOutOfMemory = 53;
constexpr int kJpegMessageImageTooBig = 40;
constexpr int kJpegMessageEndOfData = 116;

struct XJpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// The system's number of a libjpeg message code.
int XJpegSystemMessageNumber(int libraryCode);

// Sets up `manager` and returns its public part for the `err` field.
jpeg_error_mgr* XJpegInitErrorManager(XJpegErrorManager* manager);

// The shared error text (length-prefixed): "JPEG error #n" of the last error.
const unsigned char* XJpegErrorText();
void XJpegClearErrorText();
void XJpegSetErrorText(int systemNumber);

// Counts the temporary files the memory manager opened since the last reset;
// every conversion resets it as it starts.
void XJpegResetMemoryStatistics();
int XJpegBackingStoreOpens();

// A source over `size` bytes at `data`; past the end it warns (message 116)
// and supplies an end-of-image marker.
void XJpegMemorySource(j_decompress_ptr cinfo, const uint8_t* data, size_t size);

// A destination that collects the data in a new handle, growing it 1,024 bytes
// at a time; a failed growth is error 36. The handle stays the caller's, also
// after an error.
void XJpegHandleDestination(j_compress_ptr cinfo, XHandle* output);
