// The document files the core was started with.
#include "document_files.h"

#include "core_service_setters.h"

namespace tabulo::core {
namespace {

const DocumentFiles* gFiles = nullptr;

}  // namespace

void SetDocumentFiles(const DocumentFiles* files) { gFiles = files; }
const DocumentFiles* CurrentDocumentFiles() { return gFiles; }

}  // namespace tabulo::core
