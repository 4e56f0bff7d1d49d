// The fixture of the typed services tests: services.TQ5, which tqdb built
// from services_data.txt, opened with its own formats, the call block's
// services built over a HostApplicationDouble, and a service taken by its
// offset in the block.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editing_fixture.h"
#include "fields/field_area.h"
#include "host_application_double.h"
#include "indexes/index_work_records.h"
#include "node_cursor.h"
#include "plugin_services.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/field_ref.h"

namespace tabulo::hosts {

using testing::HostApplicationDouble;

// Sets up a document on a copy of services.TQ5 and fills a call block with the services under
// test. SetUp opens the copy, counts its records, loads its formats and only then builds the
// services; TearDown undoes this in reverse. Tests fetch a service with Service, name fields
// through Field, and can compare results with the people DescribedPeople reads from the text
// description.
inline std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal) + 1, pascal[0]); }
// The caller's buffer must hold one byte more than the text, which may have at most 255
// characters; no terminating zero is written.
inline void Pascal(const std::string& text, uint8_t* out) {
  out[0] = uint8_t(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

// The records of the description: name and amount.
struct Person {
  std::string name;
  double amount;
};
// Only lines starting with "record " count: "record Ann|12.5" gives {"Ann", 12.5}. An amount that
// is not a number makes std::stod throw, and a file that cannot be opened gives an empty list.
inline std::vector<Person> DescribedPeople() {
  std::ifstream in(std::string(TABULO_SOURCE_DIR) + "/app/hosts/tests/services_data.txt");
  std::vector<Person> people;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("record ", 0) != 0) continue;
    std::istringstream values(line.substr(7));
    std::string name, amount;
    std::getline(values, name, '|');
    std::getline(values, amount, '|');
    people.push_back({name, std::stod(amount)});
  }
  return people;
}

class TypedServicesTest : public core::testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    CloseDocument();
    std::filesystem::copy_file(TABULO_WEB_SERVICES_DATABASE, folder_.PathOf("services.TQ5"));
    OpenDocument(OpenFile("services.TQ5", false), NewFile("scratch.TQ5"));
    core::NodeCursor list(doc_.mainSlot, core::kAllRecordsListKey);
    core::StoreKey id;
    // Walks the list of all records once, adding one per key; an empty list adds nothing.
    for (bool more = list.open() && list.First(id); more; more = list.Next(id)) ++doc_.totalCount;
    // The file's own formats, as opening it in the program takes them.
    core::StoreKey formatsKey;
    core::KeyJoin2(formatsKey, core::KeyOfByte(2), core::KeyOfByte(13));
    uint8_t stored[256] = {};
    ASSERT_TRUE(core::StoreGet(doc_.localSlot, formatsKey, stored));
    std::memcpy(&formats_, stored, sizeof formats_);
    // The document points into the fixture, so formats_ must outlive its use of them.
    doc_.formats = &formats_;
    ASSERT_TRUE(core::InitIndexWorkRecords());
    BuildPlugInServices(&application_, nullptr, block_.services);
  }
  void TearDown() override {
    BuildPlugInServices(nullptr, nullptr, block_.services);
    core::DisposeIndexWorkRecords();
    EditingTest::TearDown();
  }
  // The cast checks nothing: Function must be the exact signature of the service at that offset.
  template <typename Function>
  Function* Service(int offset) {
    return reinterpret_cast<Function*>(block_.services[PlugInServiceSlot(offset)]);
  }
  core::FieldRef Field(const std::string& name) {
    uint8_t pascal[256];
    Pascal(name, pascal);
    core::FieldDocument fields = core::FieldDocumentOf(&doc_);
    core::StoreKey key;
    // A name that is not free belongs to a field, and the same call fills the key used below.
    // EXPECT is needed because ASSERT cannot return from a function with a result.
    EXPECT_FALSE(core::IsFieldNameFree(&fields, pascal, key)) << name;
    core::FieldRef reference{};
    EXPECT_TRUE(core::FieldRefMake(&doc_, nullptr, key, &reference)) << name;
    return reference;
  }

  TFileFormatRec formats_{};
  PlugInCallBlock block_{};
  HostApplicationDouble application_;
};

}  // namespace tabulo::hosts
