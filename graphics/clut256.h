// The library's "CLUT256" palette resource (1,028 bytes) and its colours.
#pragma once
#include <cstdint>

constexpr int kClut256ResourceSize = 1028;

// The resource bytes: version 0x300 and count 256 in machine order, then 256
// entries of {red, green, blue, flags}. Built on first use; never null.
const uint8_t* XGetClut256Resource();

// Entry `index` (0-255) as 0xRRGGBB.
uint32_t XClut256Color(int index);
