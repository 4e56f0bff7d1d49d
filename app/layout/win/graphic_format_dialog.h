// The graphic format dialog of layout mode (template 5008) and its
// launcher, the Graphic Format command: how pictures fit their frames, with
// a sample of two pictures placed as the record display places them; OK
// applies format code 34.
#pragma once
#include "doc_record.h"

namespace tabulo::app {

// The Graphic Format command: 1 when something was applied.
int32_t GraphicFormatCommand(shell::DocRecord* doc);

}  // namespace tabulo::app
