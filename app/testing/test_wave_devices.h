// Stand-in wave devices for a machine without sound hardware (the test
// display has none): TABULO_TEST_WAVE_DEVICES=1 puts them in place of the
// system's at start-up. Every call the sound code makes on them is written
// to the trace (TABULO_EVENT_LOG) as "wave ..."; output completes at once;
// input fills each queued buffer with the ramp 128 + (n % 64) - 32 over the
// recorded byte n while started.
#pragma once

namespace tabulo::app {

// True when the stand-ins were asked for and are now in place; the system
// environment's sound flags are taken again from them.
bool InstallTestWaveDevices();

}  // namespace tabulo::app
