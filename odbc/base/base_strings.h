// The base layer's string table: the SQLSTATEs (1 to 118), their standard
// texts (150 to 267) and the base layer's own messages (6000 to 6081).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kResourceTextSize = 512;

// Reads string `number` into a buffer of kResourceTextSize bytes, cut to fit.
// A number without a string reads as empty.
void loadResourceText(char* buffer, uint16_t number);

// The string itself, or "" when there is none.
const char* baseResourceText(uint16_t number);
