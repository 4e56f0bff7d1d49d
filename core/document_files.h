// What the document code gives the core about files: the open documents (in
// window order), and finding an open document for a file a document refers
// to, or opening it. A file reference names the file by its name beside the
// referring file. The program names these among its core services; without
// them only the documents whose relationships are loaded are known.
#pragma once
#include <string>
#include <vector>

namespace tabulo::core {

struct DocRecord;

struct DocumentFiles {
  std::vector<DocRecord*> (*openDocuments)();
  DocRecord* (*openReferencedFile)(DocRecord* document, const std::string& fileName);
};
// The files the core was started with; null when none.
const DocumentFiles* CurrentDocumentFiles();

}  // namespace tabulo::core
