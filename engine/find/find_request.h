// Find requests: the text typed into one field in find mode, cut into
// criteria. Each criterion goes to a callback of the caller with an operator
// code; the callbacks' result codes combine (AND) into the request's result.
#pragma once
#include <cstdint>

// Operator codes.
enum : uint8_t {
  kFindWord = 0x20,
  kFindDuplicates = 0x21,
  kFindPhrase = 0x22,
  kFindLess = 0x3C,
  kFindEqual = 0x3D,
  kFindGreater = 0x3E,
  kFindInvalid = 0x3F,
  kFindWholeValue = 0x7F,
  kFindLessOrEqual = 0xB2,
  kFindGreaterOrEqual = 0xB3,
  kFindRangeStart = 0xD4,
  kFindRangeEnd = 0xD5,
};

// Result codes.
enum : uint8_t {
  kFindNothing = 0,
  kFindFound = 1,
  kFindNotIndexed = 2,
  kFindCannot = 3,
  kFindNoCriterion = 4,
  kFindSyntaxError = 5,
  kFindCancelled = 6,
};

// The operand is request[first..last] (1-based, empty when last < first).
using FindCallback = uint8_t (*)(const uint8_t* request, int16_t first, int16_t last, uint8_t op, void* context);

uint8_t LocalParseFindRequest(const uint8_t* request, uint8_t isText, void* context, FindCallback callback);

// Whether a byte is one of the double quotes (straight or curly).
bool IsFindQuote(uint8_t c);
