// Value lists that use another file's value list: the file a definition
// names opened (or found open), and the chain of such definitions followed
// to the value list that holds the values. A chain that comes back to its
// start answers kReferenceLoop; so does one that has passed through more
// files than kReferenceFileLimit, so that a loop that misses its start
// (files changed outside the dialogs) cannot keep the caller forever.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "value_list_definition.h"

namespace tabulo::valuelists {

// Opens the file a document names by its stored file name; null when it
// cannot be. Empty: the core's document files.
using ReferencedFileOpener = std::function<core::DocRecord*(core::DocRecord* from, const std::string& fileName)>;

enum ReferenceResult : int16_t {
  kReferenceFollowed = 0,
  kReferenceLoop = 3,
  kReferenceDefinitionMissing = 5,
  kReferenceFileMissing = 6,
};
constexpr int kReferenceFileLimit = 16;

// The open's option bits for a definition's file: the missing file named
// when the user is asked for it, known to be a database, the outcome
// remembered (a file that failed is not tried again until forgotten);
// quietly also silent, so that nothing is shown or asked.
constexpr uint8_t kValueListFileOptions = 0x07;
constexpr uint8_t kQuietValueListFileOptions = 0x0F;

// The document holding a definition's values: the document itself for an
// empty file reference; otherwise the file found open or opened in the
// background. `quietly` while lists are drawn and described: a missing
// file gives false and nothing else; not quietly (the user opens a list or
// edits where its values come from) its alert is shown and the user may
// locate it. `forgetFirst`: a file that failed before is tried again. False
// when the reference cannot be resolved or the file cannot be opened.
bool OpenValueListFile(core::DocRecord* document, const ValueListDefinition& definition, bool quietly,
                       bool forgetFirst, core::DocRecord** holder, const ReferencedFileOpener& open = {});

// The files every value list of `document` names, opened quietly (before
// the lists are shown, so that their texts find the files open).
void OpenValueListFiles(core::DocRecord* document);

// Follows other-file definitions from `key` and `definition` of
// `document`; on kReferenceFollowed, key, definition and *holder describe
// the value list at the end of the chain (itself when it names no other
// file). On kReferenceLoop *holder is the document the chain stopped in.
// Each file is opened as `OpenValueListFile` does, `quietly` or not.
int16_t FollowValueListReferences(core::DocRecord* document, uint8_t* key, ValueListDefinition* definition,
                                  core::DocRecord** holder, const ReferencedFileOpener& open = {},
                                  bool quietly = false);

// The document holding the custom values list `key` ends in, following
// other files' lists (each file opened as asked); `endKey` (16 bytes)
// receives the key of the list at the end. Null when the list cannot be
// read, the chain cannot be followed or its end is not custom values.
core::DocRecord* CustomValueListHolder(core::DocRecord* document, const uint8_t* key, uint8_t* endKey);
inline bool IsCustomValueList(core::DocRecord* document, const uint8_t* key) {
  uint8_t endKey[16];
  return key[0] != 0 && CustomValueListHolder(document, key, endKey) != nullptr;
}

}  // namespace tabulo::valuelists
