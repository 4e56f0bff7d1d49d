// The calls the lower features' views make into the features above them,
// put in place at start-up: browse mode's windows into layout mode, OLE and
// spelling; the text format dialog into layout mode's selection for its
// title; the password check into browse mode when a password's access
// changed. The one place that ties those features together.
#pragma once

namespace tabulo::app {

void InstallFeatureCalls();

}  // namespace tabulo::app
