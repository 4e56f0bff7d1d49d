// The in-memory calculation dependency graph and its circle check.
#include "calc_dependency_graph.h"

#include <vector>


namespace tabulo::core {
namespace {

// Keeps the graph free of circles by searching before an edge goes in: Add walks the reads already
// recorded, starting at the field to be read, and stores the edge only when that walk does not
// come to the formula's field.
std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

}  // namespace

bool CalcDependencyGraph::Add(const uint8_t* formulaField, const uint8_t* field) {
  if (KeyText(formulaField) == KeyText(field) || Reaches(field, formulaField)) return false;
  reads_[KeyText(formulaField)].insert(KeyText(field));
  return true;
}

void CalcDependencyGraph::Forget(const uint8_t* formulaField) { reads_.erase(KeyText(formulaField)); }

// The goal is compared with the fields read, not with the start, so Add tests equal keys itself.
// Seen fields are skipped, which ends the walk where paths meet again.
bool CalcDependencyGraph::Reaches(const uint8_t* field, const uint8_t* target) const {
  const std::string goal = KeyText(target);
  std::set<std::string> seen;
  std::vector<std::string> pending = {KeyText(field)};
  while (!pending.empty()) {
    std::string current = pending.back();
    pending.pop_back();
    if (!seen.insert(current).second) continue;
    auto found = reads_.find(current);
    if (found == reads_.end()) continue;
    for (const std::string& next : found->second) {
      if (next == goal) return true;
      pending.push_back(next);
    }
  }
  return false;
}

}  // namespace tabulo::core
