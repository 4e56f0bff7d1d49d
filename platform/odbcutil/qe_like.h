// Pattern matching in the manner of SQL's LIKE, with the wildcard and escape
// characters chosen by the caller.
#pragma once
#include <cstddef>

enum QeLikeFlags : int {
  kQeLikeIgnoreCase = 0x1,    // letters match without case (ASCII)
  kQeLikeExactBlanks = 0x2,   // trailing blanks count; without it they are ignored on both sides
};

// Non-zero when text matches pattern. anyRun matches any run of characters
// (also none), oneCharacter exactly one; the escape character (0 for none)
// makes the next pattern character literal.
int strLike(const char* text, size_t textLength, const char* pattern, size_t patternLength, char anyRun,
            char oneCharacter, char escape, int flags);
