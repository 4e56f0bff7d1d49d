// Browse mode's answers to what the text commands and the index list ask of
// its window (text/win/browse_field_calls.h): the program puts them in place
// at start-up.
#pragma once
#include "browse_field_calls.h"

namespace tabulo::browse {

app::BrowseFieldCalls BrowseFieldAnswers();

}  // namespace tabulo::browse
