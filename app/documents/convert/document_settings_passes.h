// The settings a file of the release before last keeps for itself and for
// each script, carried into this release's records once its fields,
// layouts and scripts are converted (their old forms: old_settings.h):
// - the start-up options become the settings record [2][24]; the steps
//   they asked for at opening become a start-up script of their own (named
//   by the context), which the record names as the one performed at
//   opening;
// - the spelling settings become the stored settings at [2][11];
// - every sort entry of the document ([10]) and of each script is
//   rewritten in place (the sort language of [2][12] taken and deleted);
//   an entry ordered by its field's list of values names the value list
//   the field conversion made of that list;
// - the page setup [2][2] becomes the print options this release keeps
//   (the document's at [2][7], a script's kept copy at its [2][2]): the old
//   job's pages and copies, the page 0, 0, 720, 540 and a cleared device
//   settings block;
// - the import and export settings [2][9] become the document's import
//   setting [2][14] and export setting [2][15];
// - the import and export field order [11] of the document and of each
//   script: its entries' field keys stored again as entries of this
//   release (the field included) under number keys 1, 2 ... in order.
// A record that cannot be read is left as it is; a write the disk refused
// is kept in the context for the conversion to answer.
#pragma once

#include "content_passes.h"

namespace tabulo::documents::convert {

void ConvertStartupOptions(const ContentContext& context);
void ConvertSpellSettings(const ContentContext& context);
// Before the field conversion's notes of value lists go.
void ConvertSortOrders(const ContentContext& context);
void ConvertPageSetups(const ContentContext& context);
void ConvertExchangeSettings(const ContentContext& context);
void ConvertFieldOrders(const ContentContext& context);

}  // namespace tabulo::documents::convert
