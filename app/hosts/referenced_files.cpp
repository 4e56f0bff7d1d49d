// The lists of files opened on a document's behalf; see referenced_files.h.
#include "referenced_files.h"

#include <cstring>

#include "intl/xintl.h"

namespace tabulo::hosts {
namespace {

// Dereferencing the handle once gives the node's present address. The node is relocatable, so
// callers keep the handle and ask again instead of holding the pointer across an allocation.
ReferencedFileNode* NodeOf(XHandle handle) { return reinterpret_cast<ReferencedFileNode*>(*handle); }

bool SameName(const ReferencedFileNode* node, const uint8_t* fileName) {
  return XEqualString(node->fileName, fileName, false, true);
}

}  // namespace

ReferencedFiles::~ReferencedFiles() {
  while (first_) {
    // Read before the disposal, since the link lives inside the block being freed.
    XHandle next = NodeOf(first_)->next;
    XDisposeHandle(first_);
    first_ = next;
  }
}

bool ReferencedFiles::FindReferencedFile(const uint8_t* fileName, void** document) const {
  for (XHandle node = first_; node; node = NodeOf(node)->next) {
    if (!SameName(NodeOf(node), fileName)) continue;
    *document = NodeOf(node)->document;
    return true;
  }
  return false;
}

void ReferencedFiles::RememberReferencedFile(void* document, const uint8_t* fileName) {
  void* listed = nullptr;
  // A listed name keeps its node unchanged, even when that node holds no document and one is given
  // now.
  if (FindReferencedFile(fileName, &listed)) return;
  XHandle node = _XNewHandleClear(sizeof(ReferencedFileNode));
  if (!node) return;
  NodeOf(node)->next = first_;
  NodeOf(node)->document = document;
  // The length byte goes along with the characters: a 5-character name copies 6 bytes, and the
  // longest, 255, copies 256 and just fills the field.
  std::memcpy(NodeOf(node)->fileName, fileName, size_t(fileName[0]) + 1);
  first_ = node;
}

void ReferencedFiles::ForgetReferencedFile(const uint8_t* fileName, bool force) {
  // The link is either first_ or the previous node's next, so removing the front node needs no
  // case of its own.
  for (XHandle* link = &first_; *link; link = &NodeOf(*link)->next) {
    ReferencedFileNode* node = NodeOf(*link);
    if (!SameName(node, fileName) || (!force && node->document)) continue;
    // Kept because the next line overwrites the link that held it.
    XHandle gone = *link;
    *link = node->next;
    XDisposeHandle(gone);
    return;
  }
}

size_t ReferencedFiles::Count() const {
  size_t count = 0;
  for (XHandle node = first_; node; node = NodeOf(node)->next) ++count;
  return count;
}

void ForgetReferencedFileEverywhere(const std::vector<ReferencedFiles*>& openDocuments, const uint8_t* fileName) {
  for (ReferencedFiles* files : openDocuments) files->ForgetReferencedFile(fileName, false);
}

}  // namespace tabulo::hosts
