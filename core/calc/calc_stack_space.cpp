// How much machine stack is left below the caller: the guard that ends a
// circle of unstored calculations reading each other before the stack
// overflows. The frame address is used rather than a local's, which a
// sanitizer may move off the stack.
#include "calc_evaluator.h"

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace tabulo::core {

size_t CalcStackSpaceLeft() {
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#if defined(_WIN32)
  // The lowest address of the thread's stack reservation.
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(reinterpret_cast<void*>(here), &region, sizeof region) == 0) return 0;
  const auto low = reinterpret_cast<uintptr_t>(region.AllocationBase);
#else
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &base, &size);
  pthread_attr_destroy(&attributes);
  const auto low = reinterpret_cast<uintptr_t>(base);
#endif
  return here > low ? static_cast<size_t>(here - low) : 0;
}

}  // namespace tabulo::core
