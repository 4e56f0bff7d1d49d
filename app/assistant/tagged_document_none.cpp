// The Windows build has no tagged-file parser component of its own yet: the
// readers find no parser, as with a component that is not registered, and
// the definition lists stay empty.
#include "tagged_document.h"

namespace tabulo::assistant {

std::unique_ptr<TaggedDocument> CreateTaggedParser() { return nullptr; }

}  // namespace tabulo::assistant
