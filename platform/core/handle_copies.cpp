// Copies between plain bytes and handles: new handles from bytes, replacing
// or extending a handle's contents, and duplicating a handle. Each returns
// non-zero on success; on failure the target keeps its old contents and
// XMemError tells why.
#include "core/xcore.h"

#include <cstdint>
#include <cstring>

int _XPtrToHand(const void* source, XHandle* out, XSize count) {
  if (out == nullptr || count < 0 || (source == nullptr && count > 0)) return 0;
  XHandle h = _XNewHandle(count);
  *out = h;
  if (h == nullptr) return 0;
  if (count > 0) std::memcpy(*h, source, static_cast<size_t>(count));
  return 1;
}

int _XPtrToXHand(const void* source, XHandle h, XSize count) {
  if (count < 0 || (source == nullptr && count > 0)) return 0;
  if (!_XSetHandleSize(h, count)) return 0;
  if (count > 0) std::memmove(*h, source, static_cast<size_t>(count));
  return 1;
}

int _XPtrAndHand(const void* source, XHandle h, XSize count) {
  if (count < 0 || (source == nullptr && count > 0)) return 0;
  XSize oldSize = XGetHandleSize(h);
  if (h == nullptr || count > INT32_MAX - oldSize) return 0;
  // The source may lie inside the handle itself, which can move on resize.
  const char* sourceBytes = static_cast<const char*>(source);
  auto sourceAddress = reinterpret_cast<uintptr_t>(source);
  auto blockAddress = reinterpret_cast<uintptr_t>(*h);
  bool insideHandle = count > 0 && sourceAddress >= blockAddress && sourceAddress - blockAddress < static_cast<uintptr_t>(oldSize);
  XSize sourceOffset = insideHandle ? static_cast<XSize>(sourceAddress - blockAddress) : 0;
  if (!_XSetHandleSize(h, oldSize + count)) return 0;
  if (insideHandle) sourceBytes = *h + sourceOffset;
  if (count > 0) std::memmove(*h + oldSize, sourceBytes, static_cast<size_t>(count));
  return 1;
}

int _XHandAndHand(XHandle appended, XHandle h) {
  if (appended == nullptr) return 0;
  XSize count = XGetHandleSize(appended);
  if (appended == h) {
    // Appending a handle to itself: its block moves on growth, so go by offset.
    if (count > INT32_MAX - count || !_XSetHandleSize(h, count + count)) return 0;
    if (count > 0) std::memcpy(*h + count, *h, static_cast<size_t>(count));
    return 1;
  }
  return _XPtrAndHand(*appended, h, count);
}

int _XHandToHand(XHandle* h) {
  if (h == nullptr || *h == nullptr) return 0;
  XHandle copy = nullptr;
  if (!_XPtrToHand(**h, &copy, XGetHandleSize(*h))) return 0;
  *h = copy;
  return 1;
}
