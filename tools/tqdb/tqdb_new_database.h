// The new database file of tqdb's export into a new database ("QVPR"): made
// beside the chosen name and moved there only when the export succeeds, so
// that a failed export leaves no file and never touches an existing one.
#pragma once
#include <memory>
#include <string>

#include "new_database_export.h"
#include "records/record_set.h"

namespace tqdb {

// The new file at `path`, its values converted from the source document's
// formats; null when it cannot be created.
std::unique_ptr<tabulo::exchange::NewDatabaseTarget> MakeNewDatabase(const std::string& path,
                                                                     tabulo::core::DocRecord* source);

}  // namespace tqdb
