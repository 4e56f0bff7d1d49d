// The enabling rules' facts gathered from the features: see the header.
#include "menu_fact_sources.h"

namespace tabulo::shell {

MenuFacts GatherMenuFacts(DocRecord* doc, const MenuFactSource* sources, std::size_t count) {
  MenuFacts facts;
  for (std::size_t i = 0; i < count; ++i)
    if (sources[i] != nullptr) sources[i](doc, facts);
  return facts;
}

}  // namespace tabulo::shell
