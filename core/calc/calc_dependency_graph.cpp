// The in-memory calculation dependency graph and its circle check.
#include "calc_dependency_graph.h"

#include <vector>

#include "calc_byte_code.h"
#include "fields/field_area.h"

namespace tabulo::core {
namespace {

std::string KeyText(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key), size_t(key[0]) + 1); }

}  // namespace

bool CalcDependencyGraph::Add(const uint8_t* formulaField, const uint8_t* field) {
  if (KeyText(formulaField) == KeyText(field) || Reaches(field, formulaField)) return false;
  reads_[KeyText(formulaField)].insert(KeyText(field));
  return true;
}

void CalcDependencyGraph::SetFormulaCode(const uint8_t* formulaField, const std::vector<uint8_t>& code) {
  std::set<std::string>& reads = reads_[KeyText(formulaField)];
  reads.clear();
  for (const std::string& key : CalcCodeFieldKeys(code)) reads.insert(key);
}

void CalcDependencyGraph::Forget(const uint8_t* formulaField) { reads_.erase(KeyText(formulaField)); }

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

std::vector<std::string> CalcCodeFieldKeys(const std::vector<uint8_t>& code) {
  std::vector<std::string> keys;
  CalcInstruction instruction;
  for (size_t at = 0; ReadCalcInstruction(code.data(), code.size(), at, &instruction); at += instruction.length) {
    if (instruction.opcode != OpPushField && instruction.opcode != OpPushFieldKey) continue;
    uint8_t valueKey[256], relationship[256], fieldKey[256];
    uint16_t repetition = 0;
    CalcInstructionKey(instruction, valueKey);
    if (!SplitFieldValueKey(valueKey, relationship, fieldKey, &repetition) || relationship[0] != 0) continue;
    std::string key = KeyText(fieldKey);
    bool known = false;
    for (const std::string& k : keys) known |= k == key;
    if (!known) keys.push_back(key);
  }
  return keys;
}

}  // namespace tabulo::core
