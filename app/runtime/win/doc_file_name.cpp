// A document's file name (doc_file_name.h).
#include "doc_file_name.h"

#include <cstring>

#include "file_specs.h"

namespace tabulo::app {

std::string FileNameOf(const shell::DocRecord& record) {
  QVFS spec;
  std::memcpy(&spec, record.fileSpec, sizeof spec);
  return documents::FileSpecName(spec);
}

}  // namespace tabulo::app
