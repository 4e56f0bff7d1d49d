// A stand-in movie player module for the Windows tests: it exports the three
// entries the graphics library binds by name, answers every call with success
// and counts the calls, so a test can see that the real loader found, bound and
// released it. Built twice: complete, and without "_CallComponent".
#include <cstddef>
#include <cstdint>

namespace {

long calls = 0;

} // namespace

extern "C" {

intptr_t FakeDispatcher(uint32_t, const intptr_t*, size_t) {
  ++calls;
  return 0;
}

intptr_t FakeCallComponent() { return 0; }

intptr_t FakeCallComponentFunctionWithStorage() { return 0; }

long FakePlayerCallCount() { return calls; }

} // extern "C"
