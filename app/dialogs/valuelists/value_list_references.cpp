// Following value lists into other files.
#include "value_list_references.h"

#include <cstring>
#include <memory>

#include "document_files.h"
#include "relations/relationships.h"
#include "value_list_menu.h"

namespace tabulo::valuelists {

using namespace tabulo::core;

// Finds the file a value list points into and follows lists that stand for a list elsewhere until
// one holds its own values. OpenValueListFile makes one hop: it resolves the file reference to a
// name and asks the given opener, or else the program's document files, for the document.
// FollowValueListReferences repeats that hop, replacing key, definition and holder as it goes, and
// CustomValueListHolder uses it to find where a custom text is stored. OpenValueListFiles opens
// the files ahead for the lists of a document.
bool OpenValueListFile(DocRecord* document, const ValueListDefinition& definition, bool quietly, bool forgetFirst,
                       DocRecord** holder, const ReferencedFileOpener& open) {
  *holder = nullptr;
  // Without a file reference the values are in the list's own document, and nothing is opened.
  if (definition.fileRefKey[0] == 0) {
    *holder = document;
    return true;
  }
  std::string name;
  if (!ResolveFileReference(document, definition.fileRefKey, &name)) return false;
  if (open) {
    *holder = open(document, name);
  } else if (const DocumentFiles* files = CurrentDocumentFiles()) {
    const uint8_t options = quietly ? kQuietValueListFileOptions : kValueListFileOptions;
    // Opening in the background is preferred; the plain opening is the fallback and is told
    // neither the options nor forgetFirst.
    if (files->openInBackground != nullptr)
      *holder = files->openInBackground(document, definition.fileRefKey, name, options, forgetFirst);
    else if (files->openReferencedFile != nullptr)
      *holder = files->openReferencedFile(document, definition.fileRefKey, name);
  }
  return *holder != nullptr;
}

// Results are ignored: a file that cannot be opened does not stop the others.
void OpenValueListFiles(DocRecord* document) {
  std::unique_ptr<ValueListNames> names = ValueListNames::Open(document);
  uint8_t key[6] = {};
  ValueListDefinition definition;
  DocRecord* holder = nullptr;
  while (names != nullptr && names->Next(nullptr, key))
    // A key a custom list kept from an earlier source names nothing.
    if (ReadValueListDefinition(document, key, &definition) && (definition.flags & (kFieldValues | kOtherFileList)))
      OpenValueListFile(document, definition, true, false, &holder);
}

// The key is read and written and needs room for 16 bytes. A definition that is no reference
// returns at once as followed, with holder set to the document itself.
int16_t FollowValueListReferences(DocRecord* document, uint8_t* key, ValueListDefinition* definition,
                                  DocRecord** holder, const ReferencedFileOpener& open, bool quietly) {
  *holder = document;
  // Kept because the key is overwritten at each hop, while the loop test needs the first one.
  uint8_t start[16] = {};
  std::memcpy(start, key, size_t(key[0] <= 15 ? key[0] : 15) + 1);
  // If list A names B and B names a custom list C, the first pass opens B and goes on, the second
  // opens C and returns with C's key, definition and holder.
  for (int files = 0; definition->flags & kOtherFileList; ++files) {
    DocRecord* next = nullptr;
    if (!OpenValueListFile(*holder, *definition, quietly, false, &next, open)) return kReferenceFileMissing;
    uint8_t nextKey[16] = {};
    // In a list that refers to another file, the second key is the key of the list there.
    std::memcpy(nextKey, definition->secondKey, size_t(definition->secondKey[0] <= 15 ? definition->secondKey[0] : 15) + 1);
    ValueListDefinition nextDefinition;
    // Returning before the assignments below leaves holder, key and definition at the last list
    // that could be read.
    if (!ReadValueListDefinition(next, nextKey, &nextDefinition)) return kReferenceDefinitionMissing;
    *holder = next;
    std::memcpy(key, nextKey, size_t(nextKey[0]) + 1);
    *definition = nextDefinition;
    // Back at the start is a loop whatever is stored there: the definition
    // followed may be one being edited, not yet stored.
    const bool backAtStart = next == document && std::memcmp(nextKey, start, size_t(start[0]) + 1) == 0;
    if (backAtStart) return kReferenceLoop;
    // Tested before the limit, so a chain that ends in the last file permitted still counts as
    // followed.
    if (!(nextDefinition.flags & kOtherFileList)) return kReferenceFollowed;
    // Past as many files as a chain may pass through.
    if (files + 1 >= kReferenceFileLimit) return kReferenceLoop;
  }
  return kReferenceFollowed;
}

core::DocRecord* CustomValueListHolder(core::DocRecord* document, const uint8_t* key, uint8_t* endKey) {
  ValueListDefinition definition;
  if (!ReadValueListDefinition(document, key, &definition)) return nullptr;
  // Once the definition is read endKey is filled, even if null is returned later, so it means
  // something only together with a holder.
  std::memset(endKey, 0, 16);
  std::memcpy(endKey, key, size_t(key[0] <= 15 ? key[0] : 15) + 1);
  core::DocRecord* holder = nullptr;
  if (FollowValueListReferences(document, endKey, &definition, &holder) != kReferenceFollowed) return nullptr;
  return definition.IsCustom() ? holder : nullptr;
}

}  // namespace tabulo::valuelists
