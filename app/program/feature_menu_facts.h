// The facts the enabling rules read, as every feature tells its own: the one
// place that names all features' menu fact sources, in the order they run.
#pragma once
#include "menu_fact_sources.h"

namespace tabulo::app {

shell::MenuFacts GatherFeatureMenuFacts(shell::DocRecord* doc);

}  // namespace tabulo::app
