// tqdb's commands over field definitions: changing a field's data type or
// its repetitions through the change journal (every record converted and
// indexed again), renaming it and deleting it after its uses were asked
// about. Every layout of the file follows the change, as Define Fields
// leaves them (the counts are printed). Opening the file first finishes a
// change journal an earlier command left behind.
#pragma once
#include <string>

namespace tqdb {

// TYPE: 1 text, 2 number, 3 date, 4 time, 5 container. With journalOnly
// the change is recorded and flushed and the command stops before the
// record pass, leaving the file as a run cut off there leaves it.
int RetypeField(const std::string& path, const std::string& field, int type, bool journalOnly = false);
int DropField(const std::string& path, const std::string& field);
int RenameField(const std::string& path, const std::string& field, const std::string& name);
// A field repeating `repetitions` times (1: not repeating).
int SetRepetitions(const std::string& path, const std::string& field, int repetitions);

}  // namespace tqdb
