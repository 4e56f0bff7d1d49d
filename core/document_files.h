// What the document code gives the core about files: the open documents (in
// window order), finding an open document for a file a document refers to
// (by its stored reference, whose name is given too), or opening it, and
// storing a reference to a file. Without a way to store references, one
// holds the file's name alone and names the file of that name beside the
// referring file. The program names these among its core services; without
// them only the documents whose relationships are loaded are known.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::core {

struct DocRecord;

struct DocumentFiles {
  std::vector<DocRecord*> (*openDocuments)();
  DocRecord* (*openReferencedFile)(DocRecord* document, const uint8_t* referenceKey, const std::string& fileName);
  // A file given by name (beside the referring file or open already) or by
  // full path; the reference's key into `key` (6 bytes). Null: by name.
  bool (*storeFileReference)(DocRecord* document, const std::string& file, uint8_t* key) = nullptr;
  // A relationship's file: found, or opened in the background when it is not
  // open. Null: as `openReferencedFile`.
  DocRecord* (*openRelatedFile)(DocRecord* document, const uint8_t* referenceKey,
                                const std::string& fileName) = nullptr;
  // Any other file a definition names (a value list's): found, or opened in
  // the background with the open's option bits (0x04 the outcome
  // remembered, 0x08 silent: a missing file is neither reported nor asked
  // for); with `forgetFirst` what the document remembers of the file is
  // forgotten first, so that a file that failed is tried (and asked for)
  // again. Null: as `openReferencedFile`.
  DocRecord* (*openInBackground)(DocRecord* document, const uint8_t* referenceKey, const std::string& fileName,
                                 uint8_t options, bool forgetFirst) = nullptr;
};
// The files the core was started with; null when none.
const DocumentFiles* CurrentDocumentFiles();

}  // namespace tabulo::core
