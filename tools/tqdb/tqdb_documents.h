// Several database files open at once as local documents, for the commands
// that follow relationships from one file into others: the first file is
// opened by the command, related files are opened on demand beside it, and
// the core's relationship services answer from their tables. tqdb starts its
// core with those services and with the session's files (SessionFiles), so
// the relationships reach the files a session has open.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tqdb_record_file.h"

namespace tqdb {

class DocumentSession {
 public:
  DocumentSession();
  ~DocumentSession();
  DocumentSession(const DocumentSession&) = delete;
  DocumentSession& operator=(const DocumentSession&) = delete;

  // The document of a file, opened when it is not open yet; null when it cannot be.
  tabulo::core::DocRecord* Open(const std::string& path);
  bool ready() const { return ready_; }

 private:
  struct OpenFile {
    std::string path;
    std::unique_ptr<RecordFile> file;
  };
  std::vector<OpenFile> files_;
  bool ready_ = false;
};

// The open documents of the session in force and the files beside them;
// outside a session no document is open.
const tabulo::core::DocumentFiles& SessionFiles();
// The folder part of a path, its last separator ("/" or "\\") included;
// empty for a bare file name.
std::string FolderOf(const std::string& path);

// The file's own number, date and time formats, as the program reads them
// when it opens a document, kept in `formats` for the document to use.
void UseFileFormats(tabulo::core::DocRecord* document, TFileFormatRec* formats);
// The key of a field by name in a document; false when there is none.
bool FieldKeyByName(tabulo::core::DocRecord* document, const std::string& name, uint8_t* fieldKey);
// A field value of the set's current record as text (the first 255 bytes).
std::string FieldText(tabulo::core::RecordSet* set, const uint8_t* fieldKey, const uint8_t* relationKey = nullptr);

// The new relationship's key goes to keyOut (a storage key) when given.
int DefineRelation(const std::string& path, const std::vector<std::string>& arguments, uint8_t* keyOut = nullptr);
int ListRelated(const std::string& path, const std::vector<std::string>& arguments);
// A script to write: its name and its steps, each as a build line gives it
// (see tqdb_build.cpp: step CODE FLAGS [OPTION=VALUE ...]).
struct ScriptLines {
  std::string name;
  std::vector<std::string> steps;
  bool inMenu = true;
};
// The scripts, in the scripts menu unless marked otherwise, at the end of
// the script order, with their steps; an unreadable step fails the whole
// write. The scripts named
// `opening` and `closing` (when not empty) become the ones the file's
// settings perform when it opens and closes.
int WriteScripts(const std::string& path, const std::vector<ScriptLines>& scripts, const std::string& opening = "",
                 const std::string& closing = "");
// The file's own print options: the defaults, with the standard-colour
// option when asked, and, for a printer's name, its settings asking it to
// print in black only.
int WritePrintSetup(const std::string& path, bool standardColours, const std::string& blackOnPrinter);
// Makes FIELD look up SOURCE through the relationship: arguments FIELD
// RELATIONSHIP SOURCE; the dependency lists are built again, so that the
// relationship's match field leads to the lookup.
int DefineLookup(const std::string& path, const std::vector<std::string>& arguments);
// Lines "relationship ID NAME QVRL SORT" (items in hex, "-" when missing) in
// creation order, "order N ID" for the ordered id list, "view V A" for the
// view record and "reference ID USES NAME" for each stored file reference.
int ListRelationships(const std::string& path);
int DeleteRecord(const std::string& path, const std::string& record);

}  // namespace tqdb
