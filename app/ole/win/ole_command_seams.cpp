// The embedded-object commands the dispatcher reaches: an object's verbs,
// Insert Object, Links and Convert.
#include "ole_command_seams.h"

#include "ole_icon.h"
#include "ole_objects.h"
#include "subsystem_seams.h"
#include "ole_links.h"

namespace tabulo::app {
namespace {

using shell::Seam;
using shell::SeamCall;

// The four handlers answer differently: a verb that ran gives 1, while Insert Object and Links
// give 0 for success and 1 for failure.
int32_t ObjectVerb(shell::DocRecord* given, const SeamCall& call) {
  return DoOleObjectVerb(CommandTarget(given), int(call.a)) ? 1 : 0;
}
int32_t InsertObject(shell::DocRecord* given, const SeamCall&) {
  return InsertObjectCommand(CommandTarget(given)) ? 0 : 1;
}
int32_t Links(shell::DocRecord* given, const SeamCall&) { return LinksCommand(CommandTarget(given)) ? 0 : 1; }
// The result of the icon dialog is dropped, so the dispatcher gets 0 even after a cancel or a
// refusal.
int32_t Convert(shell::DocRecord* given, const SeamCall&) {
  ChangeIconCommand(CommandTarget(given));
  return 0;
}

}  // namespace

// The table is static and so built once, at the first call; the result and `taken` come straight
// from RegisterSeams.
bool RegisterOleCommandSeams(shell::SeamHandlerTable& table, shell::Seam* taken) {
  static const shell::SeamEntry kSeams[] = {
      {Seam::DoOleObjectVerb, ObjectVerb},
      {Seam::InsertOleObject, InsertObject},
      {Seam::OleLinksDialog, Links},
      {Seam::OleConvertDialog, Convert},
  };
  return shell::RegisterSeams(table, kSeams, taken);
}

// Both facts are worked out anew at each call.
void OleMenuFacts(shell::DocRecord* doc, shell::MenuFacts& facts) {
  facts.oleLinks = DocumentHasOleLinks(doc);
  facts.oleObject = SelectedContainerHoldsOleObject(doc);
}

}  // namespace tabulo::app
