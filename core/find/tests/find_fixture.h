// Stored find requests for find tests: each request a sub-tree below the
// document's requests key [6][5], its criteria stored under the fields'
// value keys, omit requests marked with the key (0); runs go into the found
// set [7].
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "find/find_requests.h"
#include "index_fixture.h"

namespace tabulo::core::testing {

struct Criterion {
  const Bytes* field;
  std::string text;
};
struct Request {
  bool omit;
  std::vector<Criterion> criteria;
};

class FindTest : public IndexTest {
 protected:
  // Replaces the stored requests.
  void StoreRequests(const std::vector<Request>& requests) {
    EXPECT_EQ(IgnoreMissing(StoreDelete(file_, kFindRequestListKey)), kEngineNoErr);
    uint8_t number = 0;
    for (const Request& request : requests) {
      StoreKey requestKey, key;
      KeyJoin2(requestKey, kFindRequestListKey, KeyOfByte(++number));
      EXPECT_EQ(StorePutKey(file_, requestKey), 0);
      if (request.omit) {
        KeyJoin2(key, requestKey, KeyOfByte(0));
        EXPECT_EQ(StorePutKey(file_, key), 0);
      }
      for (const Criterion& criterion : request.criteria) {
        StoreKey valueKey;
        ASSERT_TRUE(MakeFieldValueKey(nullptr, criterion.field->data(), 1, valueKey));
        KeyJoin2(key, requestKey, valueKey);
        EXPECT_EQ(StorePutData(file_, key, criterion.text.data(), int32_t(criterion.text.size())), 0);
      }
    }
  }

  // Runs the requests; the found set's ids, and the run's code.
  std::vector<Bytes> Run(const std::vector<Request>& requests, int16_t* code) {
    StoreRequests(requests);
    *code = RunFindRequests(&doc_, file_, kFindRequestListKey, kFoundSetListKey);
    std::vector<Bytes> found = ListIds(file_, kFoundSetListKey);
    EXPECT_EQ(doc_.foundCount, found.size());
    return found;
  }
};

}  // namespace tabulo::core::testing
