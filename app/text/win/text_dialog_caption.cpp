/*
 * Keeps one function that fills the titles of text dialogs and calls it when both it and a doc are
 * present.
 */
#include "text_dialog_caption.h"

namespace tabulo::app {
namespace {

void (*gFillCaption)(CQVDialog* dialog, shell::DocRecord* doc) = nullptr;

}  // namespace

void SetTextFormatCaption(void (*fill)(CQVDialog* dialog, shell::DocRecord* doc)) { gFillCaption = fill; }

void FillTextDialogCaption(CQVDialog* dialog, shell::DocRecord* doc) {
  if (doc != nullptr && gFillCaption != nullptr) gFillCaption(dialog, doc);
}

}  // namespace tabulo::app
