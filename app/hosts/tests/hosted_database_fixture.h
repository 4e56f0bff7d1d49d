// A database tqdb built, copied into the test's folder and opened as the
// program opens a file (its records counted, the index work records set up,
// its relationships read from its own table), with the plug-in services
// built over an application double that holds it. Tests reach it through
// the call block `block_`.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editing_fixture.h"
#include "host_application_double.h"
#include "indexes/index_work_records.h"
#include "node_cursor.h"
#include "plugin_services.h"
#include "relations/relationships.h"

namespace tabulo::hosts::testing {

template <class Application = HostApplicationDouble>
class HostedDatabaseTest : public core::testing::EditingTest {
 protected:
  // The relationships the file's own table defines.
  void ChooseServices(core::CoreServices* services) override {
    services->relationships = &core::TableRelationships();
  }
  // Opens a copy of `source` under `name` in place of the fixture's document.
  void OpenCopyOf(const std::string& source, const std::string& name) {
    CloseDocument();
    std::filesystem::copy_file(source, folder_.PathOf(name));
    OpenDocument(OpenFile(name, false), NewFile("scratch.TQ5"));
    // Opening a file counts its records, as the program does.
    core::NodeCursor list(doc_.mainSlot, core::kAllRecordsListKey);
    core::StoreKey id;
    for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ++doc_.totalCount;
    // Related records are found through the match field's index, as the
    // program sets up with the core.
    ASSERT_TRUE(core::InitIndexWorkRecords());
    BuildPlugInServices(&application_, nullptr, block_.services);
    application_.facts[&doc_] = HostDocumentFacts{};
  }
  void TearDown() override {
    BuildPlugInServices(nullptr, nullptr, block_.services);
    core::UnloadRelationTable(&doc_);
    core::DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }

  PlugInCallBlock block_{};
  Application application_;
};

}  // namespace tabulo::hosts::testing
