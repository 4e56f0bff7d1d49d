// tqdb's import command: Import Records as a script step without dialogs
// runs it (the file, its type and the mapping given).
#pragma once
#include <string>
#include <vector>

namespace tabulo::core {
struct DocRecord;
}

namespace tqdb {

//   tqdb import FILE SOURCE TYPE [--action N] [--charset N] [--map MARK:FIELD,...]
//                                [--sheet NAME] [--names] [--stored]
//                                [--password TEXT] [--source-password TEXT] [--split-repetitions]
// TYPE a four-character code (TABS, COMS, BASC, MRGE, SYLK, "DIF ", WKS,
// QVPR another database file of this program, its found set with its fields
// in field-key order as the columns, and
// "XLS " read by the spreadsheet module: --sheet the worksheet's name, else
// the first; --names the first row holds field names, else it is data;
// --stored the choices stored with FILE by File > Import Records instead); --action
// 0 add, 1 replace, 2 update, 3 update and add; --charset 0 Windows, 1 DOS
// 850, 2 Macintosh, 3 DOS 437 (both default to the file's stored import
// setting); --password the password FILE is opened with and
// --source-password the one a QVPR source is (their privileges and field
// access apply; a file without passwords opens with every privilege);
// --split-repetitions an add from a source whose mapped columns repeat
// makes a record of each repetition that holds a value (the first always);
// --map one entry per source column in column order, MARK ">"
// imported, "=" match field, "-" not imported, FIELD a field name (empty
// for "-"). Without --map every field in field-key order takes the columns
// in turn, standard fields imported. Prints every alert as "alert CODE
// PARAMETER [NUMBER]", then "records N" (source records processed), "added
// N", "updated N" and "cut N" (values cut at 64,000 bytes). Status 0 when a
// pass ran, 1 when none did.
int ImportRecordsInto(const std::string& path, const std::vector<std::string>& arguments);

class DocumentSession;
// The same into a document opened already (a guest's of a shared file):
// `path` is its file when local, for the refusal of the target as its own
// source; without a session no database file can be the source.
int ImportIntoDocument(tabulo::core::DocRecord* document, const std::string& path, DocumentSession* session,
                       const std::vector<std::string>& arguments);

}  // namespace tqdb
