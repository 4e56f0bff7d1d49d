// The requests are stored where find mode keeps them (the file's find
// requests [6][5]) and run into the file's found set [7]; fields that were
// never indexed get their index on the way. Prints the found record ids in
// hex, then "found N", and "code C" for the run's code.
#include "tqdb_find.h"

#include <cstdio>
#include <cstring>

#include "fields/field_area.h"
#include "calc_record_source.h"
#include "find/find_requests.h"
#include "indexes/index_work_records.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "relations/relationships.h"
#include "tqdb_core.h"
#include "tqdb_documents.h"
#include "tqdb_record_file.h"
#include "values/field_ref.h"

namespace tqdb {
namespace {

using namespace tabulo::core;

struct Term {
  std::string field;
  std::string criterion;
};
struct StoredRequest {
  bool omit = false;
  std::vector<Term> terms;
};

bool ParseTerms(const std::vector<std::string>& words, std::vector<StoredRequest>* requests, std::string* problem) {
  requests->assign(1, StoredRequest{});
  for (const std::string& word : words) {
    if (word == "--or") {
      requests->push_back(StoredRequest{});
    } else if (word == "--omit") {
      requests->back().omit = true;
    } else {
      size_t equals = word.find('=');
      if (equals == std::string::npos || equals == 0) return (*problem = "not NAME=CRITERION: " + word), false;
      if (word.size() - equals - 1 > 255) return (*problem = "a criterion is longer than 255 bytes"), false;
      requests->back().terms.push_back({word.substr(0, equals), word.substr(equals + 1)});
    }
  }
  return true;
}

// Stores the requests below the list key of the slot, replacing what was there.
bool StoreRequests(DocRecord* document, int16_t slot, const uint8_t* listKey, const std::vector<StoredRequest>& requests,
                   std::string* problem) {
  if (int16_t error = IgnoreMissing(StoreDelete(slot, listKey)))
    return (*problem = "old requests not removed (" + std::string(EngineErrorText(error)) + ")"), false;
  if (requests.size() > 250) return (*problem = "too many requests"), false;
  uint8_t number = 0;
  for (const StoredRequest& request : requests) {
    StoreKey requestKey, key;
    KeyJoin2(requestKey, listKey, KeyOfByte(++number));
    if (StorePutKey(slot, requestKey) != 0 ||
        (request.omit && KeyJoin2(key, requestKey, KeyOfByte(0)) && StorePutKey(slot, key) != 0))
      return (*problem = "the requests were not stored"), false;
    for (const Term& term : request.terms) {
      // NAME, or RELATIONSHIP::NAME for a field of a related file.
      std::string field = term.field;
      StoreKey fieldKey, valueKey, relationKey;
      relationKey[0] = 0;
      DocRecord* holder = document;
      size_t colons = field.find("::");
      if (colons != std::string::npos) {
        if (!FindRelationByName(document, field.substr(0, colons), relationKey) ||
            !ResolveRelation(document, relationKey, true, &holder))
          return (*problem = "no relationship " + field.substr(0, colons)), false;
        field = field.substr(colons + 2);
      }
      if (!FieldKeyByName(holder, field, fieldKey)) return (*problem = "no field " + term.field), false;
      if (!MakeFieldValueKey(relationKey[0] ? relationKey : nullptr, fieldKey, 1, valueKey) ||
          !KeyJoin2(key, requestKey, valueKey))
        return (*problem = "field " + term.field + " cannot be searched"), false;
      if (StorePutData(slot, key, term.criterion.data(), int32_t(term.criterion.size())) != 0)
        return (*problem = "the criterion of " + term.field + " was not stored"), false;
    }
  }
  return true;
}

}  // namespace

bool StoreFindRequests(DocRecord* document, int16_t slot, const uint8_t* listKey, const std::vector<std::string>& terms,
                       std::string* problem) {
  std::vector<StoredRequest> requests;
  return ParseTerms(terms, &requests, problem) && StoreRequests(document, slot, listKey, requests, problem);
}

int RunFindRequestsOn(const std::string& path, const std::vector<std::string>& terms) {
  std::vector<StoredRequest> requests;
  std::string problem;
  if (!ParseTerms(terms, &requests, &problem)) return Fail(problem);
  // Criteria on related fields reach the related files through the session.
  DocumentSession session;
  DocRecord* document = session.Open(path);
  if (!document) return Fail("cannot open " + path);
  if (!session.ready()) return Fail("the index work records could not be set up");
  // Criteria on calculations that are not stored compare their values as
  // the program computes them, record by record.
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  InstallCalcEvaluator();
  int16_t code = kFindRunFailed;
  if (StoreRequests(document, document->stateSlot, kFindRequestListKey, requests, &problem))
    code = RunFindRequests(document, document->stateSlot, kFindRequestListKey, kFoundSetListKey);
  if (problem.empty()) {
    NodeCursor listCursor;
    const int16_t list = listCursor.slot();
    uint32_t count = 0;
    if (StoreDescend(document->stateSlot, kFoundSetListKey, list)) {
      StoreKey id;
      StoreSeekFirst(list);
      while (StoreNextKey(list, id)) {
        std::printf("%s\n", ToHex(id + 2, id[1]).c_str());
        ++count;
      }
    }
    std::printf("found %u\ncode %d\n", count, code);
  }
  if (!problem.empty()) return Fail(problem);
  return code == kFindRunDone ? 0 : 1;
}

}  // namespace tqdb
