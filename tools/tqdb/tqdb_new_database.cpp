// The new file is made under a temporary name and opened as a local document
// for the export's fields and records; it takes the chosen name only once
// the export succeeded.
#include "tqdb_new_database.h"

#include <cstdio>

#include "core_new_database.h"
#include "indexes/index_work_records.h"
#include "tqdb_core.h"
#include "tqdb_record_file.h"

namespace tqdb {
namespace {

// The open file and the index work records its records need.
struct NewFile {
  std::string path, temporary;
  bool indexWork = false, finished = false;
  std::unique_ptr<RecordFile> file;

  ~NewFile() { Finish(false); }
  void Finish(bool keep) {
    if (finished) return;
    finished = true;
    file.reset();
    if (!(keep && std::rename(temporary.c_str(), path.c_str()) == 0)) std::remove(temporary.c_str());
    if (indexWork) tabulo::core::DisposeIndexWorkRecords();
  }
};

}  // namespace

std::unique_ptr<tabulo::exchange::NewDatabaseTarget> MakeNewDatabase(const std::string& path,
                                                                     tabulo::core::DocRecord* source) {
  auto held = std::make_shared<NewFile>();
  held->path = path;
  held->temporary = path + "~export";
  std::remove(held->temporary.c_str());
  held->indexWork = tabulo::core::InitIndexWorkRecords();
  if (!held->indexWork || NewReleaseDatabase(held->temporary) != 0) return nullptr;
  held->file = std::make_unique<RecordFile>(held->temporary, false);
  if (!held->file->open()) return nullptr;
  return std::make_unique<tabulo::exchange::CoreNewDatabase>(held->file->document(), source,
                                                             [held](bool keep) { held->Finish(keep); });
}

}  // namespace tqdb
