// Memory blocks of the ODBC utility library. Every block remembers its own size
// so that ramSize can answer and ramResizeZ can zero only the grown tail.
// All functions return null on failure; the caller reports HY001.
#pragma once
#include <cstddef>

void* ramAlloc(size_t size);
void* ramAllocZ(size_t size);
char* ramAllocStr(const char* text);  // a copy with its terminator; null text copies as ""
void* ramResize(void* block, size_t size);
void* ramResizeZ(void* block, size_t size);
size_t ramSize(const void* block);
void ramFree(void* block);
