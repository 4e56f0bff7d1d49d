// What the program and the speller library QVSPELL share: the spelling
// dialog record's words that the program reads and writes, and the
// callbacks the dialog calls back into the program with. The record itself
// belongs to the library; the program keeps a pointer to it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tabulo::speller {

// Byte offsets in the dialog record.
constexpr size_t kDialogScannedAt = 4;        // int32: words scanned so far
constexpr size_t kDialogMisspelledAt = 8;     // int32: questionable words found
constexpr size_t kDialogRefusedAt = 1066;     // int32: the current word may not be replaced
// The three callback slots follow one another from here, each as wide as an
// address (on a 32-bit build 1086, 1090 and 1094).
constexpr size_t kDialogNextWordAt = 1086;
constexpr size_t kDialogMessageAt = kDialogNextWordAt + sizeof(void*);
constexpr size_t kDialogReplaceAt = kDialogNextWordAt + 2 * sizeof(void*);
constexpr size_t kDialogRecordSize = kDialogNextWordAt + 3 * sizeof(void*) + 64;
constexpr size_t kSpellTextSize = 256;  // the word and context buffers

// The library's record handed to the next-word callback as its fifth
// argument and back to "SP_FindBadWord": the dialog's scanned count and
// replace-refused flag as they stood before the search.
struct SpellScan {
  int32_t scanned = 0;
  int32_t refused = 0;
};

// Fills the word and its context (C strings of at most 255 characters, in
// the Windows character set), the word's offset in the context, the
// suggestion to preselect (-1 none); non-zero when a word was found.
using NextWordCallback = int16_t (*)(char* word, char* context, int32_t* wordOffset, int32_t* suggestion,
                                     SpellScan* scan);
// Shows a message of the library (a text, or a number when non-zero).
using MessageCallback = int16_t (*)(const char* text, int16_t number);
// Puts the given word (C string, Windows character set) in place of the current one.
using ReplaceCallback = void (*)(char* replacement);

inline int32_t DialogWord(const void* record, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + at, sizeof value);
  return value;
}
inline void SetDialogWord(void* record, size_t at, int32_t value) {
  std::memcpy(static_cast<uint8_t*>(record) + at, &value, sizeof value);
}
template <typename Callback>
Callback DialogCallback(const void* record, size_t at) {
  Callback callback = nullptr;
  std::memcpy(&callback, static_cast<const uint8_t*>(record) + at, sizeof callback);
  return callback;
}
template <typename Callback>
void SetDialogCallback(void* record, size_t at, Callback callback) {
  std::memcpy(static_cast<uint8_t*>(record) + at, &callback, sizeof callback);
}

}  // namespace tabulo::speller
