// A stand-in movie player module for the Windows tests: it exports the three
// entries the graphics library binds by name, answers every call with success
// and counts the calls, so a test can see that the real loader found, bound and
// released it. Its controller reports a movie that never reaches its end, so
// the program's tests can start and stop it. Built twice: complete, and
// without "_CallComponent".
#include <cstddef>
#include <cstdint>

namespace {

long calls = 0;

// The player's side of a controller call, as the player defines it.
constexpr uint32_t kComponentCall = 0x10000;
constexpr int16_t kGetControllerInfo = 37;
constexpr int32_t kNotAtItsEnd = 1 << 6;
struct ComponentParams {
  uint8_t flags;
  uint8_t parameterSize;
  int16_t what;
  intptr_t parameters[3];
};

} // namespace

extern "C" {

intptr_t FakeDispatcher(uint32_t selector, const intptr_t* arguments, size_t count) {
  ++calls;
  if (selector == kComponentCall && count == 2 && arguments[1] != 0) {
    const auto* block = reinterpret_cast<const ComponentParams*>(arguments[1]);
    if (block->what == kGetControllerInfo && block->parameters[0] != 0)
      *reinterpret_cast<int32_t*>(block->parameters[0]) = kNotAtItsEnd;
  }
  return 0;
}

intptr_t FakeCallComponent() { return 0; }

intptr_t FakeCallComponentFunctionWithStorage() { return 0; }

long FakePlayerCallCount() { return calls; }

} // extern "C"
