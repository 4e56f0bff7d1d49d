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

// The document holding a definition's values: the document itself for an
// empty file reference; false when the reference cannot be resolved or the
// file cannot be opened.
bool OpenValueListFile(core::DocRecord* document, const ValueListDefinition& definition, core::DocRecord** holder,
                       const ReferencedFileOpener& open = {});

// Follows other-file definitions from `key` and `definition` of
// `document`; on kReferenceFollowed, key, definition and *holder describe
// the value list at the end of the chain (itself when it names no other
// file). On kReferenceLoop *holder is the document the chain stopped in.
int16_t FollowValueListReferences(core::DocRecord* document, uint8_t* key, ValueListDefinition* definition,
                                  core::DocRecord** holder, const ReferencedFileOpener& open = {});

}  // namespace tabulo::valuelists
