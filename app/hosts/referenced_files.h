// The files a document opened on its own behalf (for relationships, value
// lists, scripts, imports), remembered by file name so that the next
// reference finds the document again and a file's entries can be dropped when
// it goes away.
//
// Each document keeps a singly linked list of relocatable nodes: the next
// node, the document opened (none for an entry kept only by name) and the
// file name, length-prefixed. New nodes go to the front; names compare with
// letter case ignored and accents kept.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/xcore.h"

namespace tabulo::hosts {

struct ReferencedFileNode {
  XHandle next;
  void* document;
  uint8_t fileName[256];
};

// One document's list; empty at first, freed on destruction.
class ReferencedFiles {
 public:
  ReferencedFiles() = default;
  ~ReferencedFiles();
  ReferencedFiles(const ReferencedFiles&) = delete;
  ReferencedFiles& operator=(const ReferencedFiles&) = delete;

  // The first node with that name gives its document (which may be none).
  bool FindReferencedFile(const uint8_t* fileName, void** document) const;
  // Adds a node at the front unless the name is listed already. A node that
  // cannot be allocated is left out: the caller goes on without it.
  void RememberReferencedFile(void* document, const uint8_t* fileName);
  // Removes the first node with that name that holds no document, or with
  // force the first node with that name at all.
  void ForgetReferencedFile(const uint8_t* fileName, bool force);
  size_t Count() const;

 private:
  XHandle first_ = nullptr;
};

// ForgetReferencedFile without force on every open document's list.
void ForgetReferencedFileEverywhere(const std::vector<ReferencedFiles*>& openDocuments, const uint8_t* fileName);

}  // namespace tabulo::hosts
