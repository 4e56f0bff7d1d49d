// Documents over real database files for the catalog and record operation
// tests: each has its file (main, local, cache and state slot) and a scratch
// file of its own, and can be closed and opened again to check what was
// stored.
#pragma once
#include <deque>
#include <string>

#include "records/record_set.h"
#include "storage_fixture.h"

namespace tabulo::core::testing {

class DocumentTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ResetRecordSetTable();
  }
  void TearDown() override {
    ResetRecordSetTable();
    StorageTest::TearDown();
  }

  DocRecord* NewDocument(const std::string& name) {
    documents_.emplace_back();
    names_.push_back(name);
    DocRecord* document = &documents_.back();
    Bind(document, NewFile(name));
    return document;
  }

  // Closes the document's files and opens its file again with a new scratch file.
  void Reopen(DocRecord* document) {
    std::string name = NameOf(document);
    Close(document);
    *document = DocRecord{};
    Bind(document, OpenFile(name, false));
  }

  void Close(DocRecord* document) {
    EXPECT_EQ(StoreCloseFile(document->scratchSlot), 0);
    EXPECT_EQ(StoreCloseFile(document->mainSlot), 0);
  }

  std::string NameOf(const DocRecord* document) const {
    for (size_t i = 0; i < documents_.size(); ++i)
      if (&documents_[i] == document) return names_[i];
    return "";
  }

 private:
  void Bind(DocRecord* document, int16_t file) {
    document->mainSlot = document->localSlot = document->cacheSlot = document->stateSlot = file;
    document->scratchSlot = NewFile(NameOf(document) + ".scratch" + std::to_string(++scratchFiles_));
  }

  std::deque<DocRecord> documents_;
  std::deque<std::string> names_;
  int scratchFiles_ = 0;
};

}  // namespace tabulo::core::testing
