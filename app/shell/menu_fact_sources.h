// Who tells the enabling rules what the running program keeps. Each feature
// fills the facts it owns into `MenuFacts`; the program runs the features'
// sources in one fixed order, so a source may read what an earlier one
// filled (the paste text reads the active field's kind and the clipboard's
// types), and a new fact touches its feature and nothing that lists all
// features but their one list of sources.
#pragma once
#include <cstddef>

#include "command_enabling.h"
#include "doc_record.h"

namespace tabulo::shell {

// A feature's facts of the moment for `doc` (null: no document in front).
using MenuFactSource = void (*)(DocRecord* doc, MenuFacts& facts);

// The facts, starting from the defaults, as the sources fill them in turn.
MenuFacts GatherMenuFacts(DocRecord* doc, const MenuFactSource* sources, std::size_t count);
template <std::size_t N>
MenuFacts GatherMenuFacts(DocRecord* doc, const MenuFactSource (&sources)[N]) {
  return GatherMenuFacts(doc, sources, N);
}

}  // namespace tabulo::shell
