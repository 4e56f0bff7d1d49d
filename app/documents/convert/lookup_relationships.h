// Lookups of files of the release before last, carried by relationships in
// this release. An old lookup record (key 8 of a field) is, in stored
// order:
//   0    the lookup's option byte
//   1    not used
//   2    the match field here (a short key in Pascal form, 6 bytes)
//   8    the match field in the looked-up file (the same form)
//   14   the looked-up file: a 134-byte file reference record
// Each lookup gets a relationship of its own (a kind-4 object with its
// 'QVRL' record), named after the file and made unique with 2, 3 ...;
// lookups into the same file share one stored file reference (one use
// each), and a lookup into the file itself gets no reference at all. The
// new lookup record is 14 bytes: 13, the converted options, the
// relationship's key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "old_file_refs.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::documents::convert {

constexpr size_t kOldLookupBytes = 14 + kVersion2FileRefBytes;
constexpr size_t kNewLookupBytes = 14;

struct Version2Lookup {
  bool valid = false;        // long enough, with well-formed keys
  uint8_t options = 0;
  std::string matchHere;     // Pascal form
  std::string matchRelated;
  Version2FileRef file;
};
Version2Lookup ParseVersion2Lookup(const std::string& record);

class LookupRelationships {
 public:
  // `slot` is the converted file's root (where old typed-item lists are
  // read), `ownName` the name of the file under conversion.
  LookupRelationships(core::DocRecord* document, int16_t slot, const std::string& ownName);
  // The new lookup record; empty (the old one stays) when the record is
  // short or the relationship cannot be stored.
  std::string Convert(const std::string& oldLookup);

 private:
  bool ReferenceFor(const Version2FileRef& file, std::string* key);
  bool NameRelationship(const std::string& fileName, uint8_t* name);

  core::DocRecord* document_;
  int16_t slot_;
  std::string ownName_;
  // The reference made for each file name (its first 31 characters).
  std::map<std::string, std::string> references_;
};

}  // namespace tabulo::documents::convert
