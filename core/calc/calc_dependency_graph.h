// Which calculation reads which field, held in memory for one document, and
// the refusal of a dependency that would close a circle: a formula that
// reads its own field, or a field whose calculation reads the formula's
// field directly or through further calculations.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tabulo::core {

class CalcDependencyGraph {
 public:
  // Records that the formula of formulaField reads field (both
  // length-prefixed field keys); false, and nothing recorded, when field is
  // formulaField or already reaches it.
  bool Add(const uint8_t* formulaField, const uint8_t* field);
  // Forgets what formulaField reads (before it is compiled again).
  void Forget(const uint8_t* formulaField);
  // True when field reads target directly or through other calculations.
  bool Reaches(const uint8_t* field, const uint8_t* target) const;

 private:
  std::map<std::string, std::set<std::string>> reads_;  // by key bytes with length byte
};

}  // namespace tabulo::core
