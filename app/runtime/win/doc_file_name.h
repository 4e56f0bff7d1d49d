// A document's file name as its window's record holds it in its file
// specification: what the traces of every view name a document by.
#pragma once
#include <string>

#include "doc_record.h"

namespace tabulo::app {

std::string FileNameOf(const shell::DocRecord& record);

}  // namespace tabulo::app
