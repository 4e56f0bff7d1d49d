// How deep opens of referenced files nest inside each other (a file opened
// for a document while another such open is under way): up to three at
// once. A further one is refused: with the remember option the file is
// noted as not found in the referring document's list (so that it is not
// asked for again), and alert 815 names the file. The program's opens of
// referenced files enter and leave through one such count.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::documents {

constexpr int kReferencedOpenNestingLimit = 3;
constexpr int16_t kNestedOpensAlert = 815;

// What a refusal does on the running system.
struct NestedOpenRefusal {
  std::function<void(const std::string& name)> rememberNotFound;
  std::function<void(int16_t code, const std::string& name)> alert;
};

class ReferencedOpenNesting {
 public:
  // True when the open may go on (the depth is then one deeper until
  // `Leave`); false when it was refused as above.
  bool Enter(const std::string& name, bool remember, const NestedOpenRefusal& refusal);
  void Leave();
  int depth() const { return depth_; }

 private:
  int depth_ = 0;
};

}  // namespace tabulo::documents
