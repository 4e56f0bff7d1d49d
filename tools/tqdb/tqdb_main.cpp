// tqdb: command-line access to database files through the engine.
//
//   tqdb create FILE                      a new, empty database file
//   tqdb info FILE                        block count, free blocks, tree levels, cache figures
//   tqdb put FILE KEYHEX VALUEHEX         store a value (an empty value stores a bare key)
//   tqdb get FILE KEYHEX                  print the value as hex
//   tqdb get FILE -                       each key read from stdin (one a line): "KEYHEX VALUEHEX" or
//                                         "KEYHEX missing"; status 1 when any was missing
//   tqdb del FILE KEYHEX                  remove an entry (with its contents for a sub-tree)
//   tqdb walk FILE                        every entry in key order: key hex, a space, value hex
//   tqdb dump FILE BLOCK                  one block's header and entries
//   tqdb check FILE                       signature check and structural check
//   tqdb fill FILE --count N --seed S     a reproducible random workload; prints the entries left
//   tqdb putfile FILE KEYHEX PATH         store a file's contents as a (large) value
//   tqdb getfile FILE KEYHEX PATH         write a (large) value to a file
//   tqdb verify FILE                      status 0 only when sound and completely checked
//   tqdb compact FILE                     move blocks into free ones and cut the file shorter
//   tqdb rebuild FILE NEWFILE [--verbose] recover every entry that still reads into a new file; prints
//                                         the entries kept and dropped (--verbose: each dropped key);
//                                         status 4 when readable entries were dropped
//   tqdb convert OLDFILE NEWFILE          convert an old 512-byte-block file into a current file
//   tqdb newdb FILE                       a new database file with the root keys of the key schema
//   tqdb keys FILE                        the key tree, one key a line, as [5][12]
//   tqdb invert FILE                      index every record's values in the fields' word indexes
//   tqdb index FILE FIELDHEX              a field's index: value hex, shown value, records (":W"/":V" codes)
//   tqdb find FILE FIELDHEX REQUEST       the records a find request finds, then "result N"
//   tqdb find FILE [--omit] NAME=CRITERION... [--or [--omit] NAME=CRITERION...]...
//                                         find and omit requests run into the file's found set: the
//                                         records found, then "found N" and "code C"
//   tqdb fields FILE                      the fields in order with their option records
//   tqdb addfield FILE NAME KIND TYPE [REPETITIONS]   a new field, its name checked first
//   tqdb keepdates FILE FIELD             a date field stores dates as typed, not in the file's format
//   tqdb strict FILE FIELD                the field's refused values may never be taken all the same
//   tqdb calc FILE FORMULA [--field NAME] [--record N [--sort SPEC,...]] [--bytes]
//   tqdb formula FILE FIELD
//                                         a formula compiled against the fields: byte code, canonical
//                                         text and, with --record, its result for record N
//   tqdb retype FILE FIELD TYPE [--journal-only]
//                                         a field's new data type, every record converted and
//                                         indexed again through the change journal (tqdb_rules.cpp);
//                                         --journal-only stops before the records, opening finishes it
//   tqdb dropfield FILE FIELD             deletes a field unless something uses it
//   tqdb renamefield FILE FIELD NAME      a field's new name, checked as Define Fields checks it
//   tqdb repetitions FILE FIELD N         a field repeating N times
//                                         (retype, dropfield, renamefield and repetitions bring every
//                                         layout up to date and print what changed there)
//   tqdb records FILE                     every record with its field values
//   tqdb layouts FILE [--contents|--styles] every layout with its order place, hidden mark, parts and objects
//                                         (--contents: each field's key, repetitions, display, kind and type, each text's flags and text,
//                                         each picture's stored items with their sizes and an embedded object's in hex;
//                                         --styles: each field's, text's and portal's style key and record in hex)
//   tqdb setorder FILE CURRENT PLACE[-]...   the layout order rewritten as the order dialog does (tqdb_layouts.h)
//   tqdb generate FILE KIND [START] [--grid N] [--order N] [--theme PATH:POSITION] [--work FILE]
//                                         a layout made by the automatic generation (tqdb_generate.h)
//   tqdb assist FILE STEP...               the layout assistant's pages step by step, Finish generating (tqdb_generate.h)
//   tqdb picture FILE OUT.png [--layout N] [--record N] [--flags HEX] [--zoom N] [--view form|list|table]
//                                         a layout drawn offscreen with a record's values
//   tqdb pages FILE [--layout N] [--width W] [--height H] [--number-from N]
//                                         the pages a layout composes over the records
//   tqdb tableview FILE LAYOUT ACTION...  table view's header clicks, column drags and widths (tqdb_table_view.h)
//   tqdb items FILE RECORD FIELD [OUTDIR] a container value's items ("TAG SIZE"), written to OUTDIR
//   tqdb setitems FILE RECORD FIELD TAG=PATH...   a container value of items read from files
//   tqdb set FILE RECORD FIELD VALUE [REPETITION]     store a field value and commit
//                                         (RECORD: position or "new"; VALUE "@PATH" reads a file;
//                                         a container's VALUE is TYPE:DATA, one item of that type)
//   tqdb build FILE DESCRIPTION           a new database with the fields and records a text file lists
//   tqdb scripts FILE                     the scripts in order, each step as stored in hex
//   tqdb scripts FILE --lines             each step's line as the script editor lists it
//   tqdb scripts FILE --report            each step as the printed scripts show it
//   tqdb scripts FILE --pdf OUT [OPTIONS]   the printed scripts as a PDF (tqdb_report_pdf.h)
//   tqdb importscripts FILE SOURCE NAME...   scripts of SOURCE imported into FILE (tqdb_scripts.h)
//   tqdb menu FILE                        the Scripts menu's items and keys (tqdb_scripts.h)
//   tqdb trace FILE SCRIPT [OPTIONS]      the steps a run of the script reaches (tqdb_scripts.h)
//   tqdb passwords FILE TEXT=WORD...      adds passwords with their privilege words (hexadecimal)
//   tqdb access FILE PASSWORD FIELD...    the access the password's groups give to each field
//   tqdb relate FILE NAME MATCH RELATEDFILE RELATEDMATCH [--delete] [--create] [--sort FIELD[:desc|:list=A,B]]...
//        [--zone ZONE]          (--zone: the related file as one another copy hosts in ZONE)
//   tqdb related FILE RECORD NAME [FIELD...]   the records related to a record (tqdb_documents.cpp)
//   tqdb listrows FILE fields [RELATIONSHIP|-] | index FIELD | relationships | lastpage VISIBLE
//                                         the rows of the program's list sources (tqdb_lists.cpp)
//   tqdb relationships FILE               the relationships with their stored items in hex, their
//                                         ordered id list, view record and the file references' uses,
//                                         names and items (TYPE=HEX)
//   tqdb delete FILE RECORD               deletes a record with what relationships delete along
//   tqdb sort FILE SPEC...                sorts the found set (tqdb_sort.cpp)
//   tqdb lists FILE                       the found set [7] and the sorted found set [8] as stored
//   tqdb valuelists FILE                  the value lists in their order with both stored items in hex
//   tqdb addsummary FILE NAME KIND FIELD [--flag] [--second FIELD]
//   tqdb summary FILE NAME [--sort SPEC]... [--by FIELD | --running]
//   tqdb export FILE OUT FORMAT [options] FIELD...   the found set exported (tqdb_export.h)
//   tqdb import FILE SOURCE TYPE [options]   records imported from SOURCE (tqdb_import.h)
//   tqdb newfrom SOURCE TYPE [NEWFILE]       a new database file made from SOURCE (tqdb_convert.h)
//   tqdb exportorder FILE FORMAT STEP...     the export order dialogs by steps (tqdb_export_order.h)
//   tqdb copytext FILE [options]             records copied as text over a layout (tqdb_copy_text.h)
//   tqdb host FILE PORTFILE [--flush-interval TICKS]   shares FILE with guests until PORTFILE goes
//                                         (127.0.0.1 natively, the TCP/IP module under Windows); a guest's
//                                         access note at its open prints "access-note FILE GUEST BYTE",
//                                         each completed flush "flushed MS"
//   tqdb guest HOST USER FILENAME WORKDIR STEP...   a guest's steps on the shared file (tqdb_sharing.cpp)
//
// Keys are hex segments joined by '/' (a path into sub-trees). Exit status 0
// on success; otherwise non-zero with a message on stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cache/block_cache.h"
#include "file/cursor_table.h"
#include "file/database_file.h"
#include "keys/key_operations.h"
#include "tqdb_build.h"
#include "tqdb_calc.h"
#include "tqdb_containers.h"
#include "tqdb_core.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_lists.h"
#include "tqdb_export.h"
#include "tqdb_copy_text.h"
#include "tqdb_export_order.h"
#include "tqdb_convert.h"
#include "tqdb_import.h"
#include "tqdb_fields.h"
#include "tqdb_generate.h"
#include "tqdb_table_view.h"
#include "tqdb_rules.h"
#ifdef TQDB_SHARING
#include "tqdb_sharing.h"
#endif
#include "tqdb_find.h"
#include "tqdb_index.h"
#include "tqdb_layouts.h"
#include "tqdb_records.h"
#include "tqdb_report_pdf.h"
#include "tqdb_scripts.h"
#include "tqdb_sort.h"
#include "tqdb_upkeep.h"
#include "tree/entry_codec.h"
#include "tree/tree_checker.h"

namespace tqdb {
namespace {

constexpr int kUsageError = 2;

int Usage() {
  std::fprintf(stderr,
               "usage: tqdb create FILE | info FILE | put FILE KEYHEX VALUEHEX | get FILE KEYHEX|- |\n"
               "            del FILE KEYHEX | walk FILE | dump FILE BLOCK | check FILE |\n"
               "            fill FILE --count N --seed S | putfile FILE KEYHEX PATH | getfile FILE KEYHEX PATH |\n"
               "            verify FILE | compact FILE | rebuild FILE NEWFILE [--verbose] | convert OLDFILE NEWFILE |\n"
               "            newdb FILE | keys FILE | invert FILE | index FILE FIELDHEX |\n"
               "            find FILE FIELDHEX REQUEST | find FILE [--omit] NAME=CRITERION... [--or ...] |\n"
               "            layouts FILE [--contents|--styles] | setorder FILE CURRENT PLACE[-]... | defaults FILE | generate FILE KIND [START] [options] | assist FILE STEP... | picture FILE OUT.png [options] | pages FILE [options] |\n"
               "            fields FILE | addfield FILE NAME KIND TYPE [REPETITIONS] |\n"
               "            retype FILE FIELD TYPE [--journal-only] | dropfield FILE FIELD |\n"
               "            renamefield FILE FIELD NAME | repetitions FILE FIELD N |\n"
               "            calc FILE FORMULA [--field NAME] [--record N [--sort SPEC,...]] [--bytes] | formula FILE FIELD |\n"
               "            records FILE |\n"
               "            set FILE RECORD FIELD VALUE [REPETITION] | build FILE DESCRIPTION |\n"
               "            passwords FILE TEXT=WORD... | access FILE PASSWORD FIELD... |\n"
               "            items FILE RECORD FIELD [OUTDIR] | setitems FILE RECORD FIELD TAG=PATH... |\n"
               "            relate FILE NAME MATCH RELATEDFILE RELATEDMATCH [options] | related FILE RECORD NAME [FIELD...] |\n"
               "            relationships FILE | listrows FILE fields [RELATIONSHIP|-] | index FIELD | relationships | lastpage N |\n"
               "            delete FILE RECORD | sort FILE SPEC... | tableview FILE LAYOUT ACTION... | lists FILE | valuelists FILE |\n"
               "            addsummary FILE NAME KIND FIELD [options] |\n"
               "            summary FILE NAME [options] | export FILE OUT FORMAT [options] FIELD... |\n"
               "            import FILE SOURCE TYPE [options] | newfrom SOURCE TYPE [NEWFILE] | exportorder FILE FORMAT STEP... |\n"
               "            copytext FILE [options]\n");
  return kUsageError;
}

int OpenOrFail(OpenDatabase& database, const std::string& path, bool readOnly) {
  int16_t error = database.Open(path, readOnly);
  if (error != kEngineNoErr) return Fail("cannot open " + path + ": " + ErrorText(error));
  return 0;
}

int Create(const std::string& path) {
  OpenDatabase database;
  int16_t error = database.Create(path);
  return error == kEngineNoErr ? 0 : Fail("cannot create " + path + ": " + ErrorText(error));
}

int Info(const std::string& path) {
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, true)) return failed;
  tabulo::engine::TreeFigures figures;
  std::string problem = tabulo::engine::CheckTree(database.file(), &figures);
  tabulo::engine::CacheFigures cache = tabulo::engine::GetCacheFigures();
  std::printf("blocks %d\nfree blocks %d\nlevels %d\nfile bytes %lld\n", figures.blockCount, figures.freeBlocks,
              figures.levels, (long long)(figures.blockCount + 2) * 1024);
  std::printf("cache buffers %d of %d, %lld hits, %lld misses, %lld writes\n", cache.buffers, cache.capacity,
              (long long)cache.hits, (long long)cache.misses, (long long)cache.writes);
  if (!problem.empty()) std::printf("damaged: %s\n", problem.c_str());
  return 0;
}

int Put(const std::string& path, const std::string& keyHex, const std::string& valueHex) {
  std::string key, value;
  if (!PathFromHex(keyHex, &key)) return Fail("bad key " + keyHex);
  if (!FromHex(valueHex, &value)) return Fail("bad value " + valueHex);
  if (value.size() > size_t(kMaxInBlockValue)) return Fail("value longer than " + std::to_string(kMaxInBlockValue));
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, false)) return failed;
  int32_t length = int32_t(value.size());
  int16_t error = LocalPut(database.id(), reinterpret_cast<const uint8_t*>(key.data()),
                           reinterpret_cast<const uint8_t*>(value.data()), &length);
  // The entry is stored only once it is on the disk: closing writes it.
  int16_t closed = database.Close();
  if (error == kEngineNoErr) error = closed;
  if (error != kEngineNoErr) return Fail("cannot put " + keyHex + ": " + ErrorText(error));
  return 0;
}

// The value of one key as `get` prints it; false when there is none.
bool ValueText(int16_t id, const std::string& key, std::string* text) {
  static uint8_t value[70000];
  int32_t length = 0;
  if (!LocalGet(id, reinterpret_cast<const uint8_t*>(key.data()), value, &length)) return false;
  if (length == 0) *text = value[0] == 2 ? "(sub-tree)" : "";
  else *text = ToHex(value, size_t(length));
  return true;
}

// Many keys in one open: a check of thousands of keys need not open the
// file thousands of times.
int GetEach(const std::string& path) {
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, true)) return failed;
  int status = 0;
  char line[512];
  while (std::fgets(line, sizeof line, stdin)) {
    std::string keyHex(line);
    while (!keyHex.empty() && (keyHex.back() == '\n' || keyHex.back() == '\r')) keyHex.pop_back();
    if (keyHex.empty()) continue;
    std::string key, text;
    if (!PathFromHex(keyHex, &key)) return Fail("bad key " + keyHex);
    if (ValueText(database.id(), key, &text)) {
      std::printf("%s %s\n", keyHex.c_str(), text.c_str());
    } else {
      std::printf("%s missing\n", keyHex.c_str());
      status = 1;
    }
  }
  return status;
}

int Get(const std::string& path, const std::string& keyHex) {
  if (keyHex == "-") return GetEach(path);
  std::string key;
  if (!PathFromHex(keyHex, &key)) return Fail("bad key " + keyHex);
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, true)) return failed;
  std::string text;
  if (!ValueText(database.id(), key, &text)) return Fail("no entry " + keyHex);
  std::printf("%s\n", text.c_str());
  return 0;
}

int Delete(const std::string& path, const std::string& keyHex) {
  std::string key;
  if (!PathFromHex(keyHex, &key)) return Fail("bad key " + keyHex);
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, false)) return failed;
  if (!LocalDelete(database.id(), reinterpret_cast<const uint8_t*>(key.data()))) return Fail("no entry " + keyHex);
  return 0;
}

// Walks the sub-tree a cursor stands in; `prefix` is the path so far. The
// top level starts after the file's signature entry (the empty key).
int64_t WalkCursor(int16_t cursor, const std::string& prefix, bool topLevel, bool print) {
  uint8_t key[70], value[70000];
  int32_t length = 0;
  bool more;
  if (topLevel) {
    static const uint8_t kFirstKey[3] = {2, 1, 0};
    more = LocalGet(cursor, kFirstKey, value, &length);
    if (more) {
      key[1] = 1;
      key[2] = 0;
    } else {
      more = LocalNext(cursor, key, value, &length);
    }
  } else {
    more = LocalNext(cursor, key, value, &length);
  }
  int64_t count = 0;
  int16_t inner = 0;
  for (; more; more = LocalNext(cursor, key, value, &length)) {
    ++count;
    std::string name = prefix + ToHex(key + 2, key[1]);
    bool subTree = length == 0 && value[0] == 2;
    if (print) std::printf("%s%s %s\n", name.c_str(), subTree ? "/" : "", ToHex(value, size_t(length)).c_str());
    if (subTree) {
      if (!inner) LocalGetNewId(&inner);
      LocalSetPtr(cursor, inner);
      count += WalkCursor(inner, name + "/", false, print);
    }
  }
  if (inner) LocalFreeId(inner);
  return count;
}

int Walk(const std::string& path) {
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, true)) return failed;
  // A damaged tree would end the walk early, and short output would pass
  // for the whole file.
  std::string problem = tabulo::engine::CheckTree(database.file());
  if (!problem.empty()) return Fail("damaged: " + problem + " (rebuild the file)");
  WalkCursor(database.id(), "", true, true);
  return 0;
}

int Dump(const std::string& path, const std::string& blockText) {
  char* end = nullptr;
  long number = std::strtol(blockText.c_str(), &end, 10);
  if (!end || *end || number < 1) return Fail("bad block number " + blockText);
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, true)) return failed;
  CacheBuffer* root = tabulo::engine::ReadBlock(database.file(), 1);
  if (!root || number > root->nextBlock) return Fail("no block " + blockText);
  CacheBuffer* block = tabulo::engine::ReadBlock(database.file(), int32_t(number));
  if (!block) return Fail("cannot read block " + blockText);
  std::printf("block %ld level %d prev %d next %d first %d used %d\n", number, block->level, block->prevBlock,
              block->nextBlock, block->firstEntryPos, block->bytesUsed);
  tabulo::engine::Entry entry;
  static const char* const kKinds[] = {"", "key", "begin", "end"};
  for (int pos = 1; pos <= block->bytesUsed && block->level >= 0; pos = entry.next) {
    if (!tabulo::engine::DecodeEntry(block, pos, &entry)) return Fail("entry at " + std::to_string(pos) + " does not decode");
    std::printf("%4d %s%s %s", pos, pos < block->firstEntryPos ? "prefix " : "", kKinds[entry.kind],
                ToHex(entry.key, entry.keyLength).c_str());
    if (entry.hasValue) std::printf(" = %s", ToHex(block->data + entry.valuePos, size_t(entry.valueLength)).c_str());
    std::printf("\n");
  }
  return 0;
}

int Check(const std::string& path) {
  QVFS spec;
  if (!SpecFromPath(path, &spec)) return Fail("bad file name " + path);
  unsigned char version[256];
  int16_t error = LocalHBCheck(&spec, version);
  if (error != kEngineNoErr) return Fail("not a database file this engine can use: " + ErrorText(error));
  OpenDatabase database;
  error = database.Open(path, true);
  if (error == kErrNotDatabase)
    return Fail("damaged: the root, the first leaf or the file's length is not sound (rebuild the file)");
  if (error != kEngineNoErr) return Fail("cannot open " + path + ": " + ErrorText(error));
  std::string problem = tabulo::engine::CheckTree(database.file());
  if (!problem.empty()) return Fail("damaged: " + problem);
  std::printf("sound, version %.*s\n", version[0], reinterpret_cast<char*>(version + 1));
  return 0;
}

int Fill(const std::string& path, long count, unsigned long seed) {
  OpenDatabase database;
  if (int failed = OpenOrFail(database, path, false)) return failed;
  std::mt19937 random{uint32_t(seed)};
  uint32_t keySpace = count > 1 ? uint32_t(count) : 1;
  for (long i = 0; i < count; ++i) {
    uint32_t number = random() % keySpace;
    uint8_t key[6] = {5, 4, uint8_t(number >> 24), uint8_t(number >> 16), uint8_t(number >> 8), uint8_t(number)};
    if (random() % 10 < 7) {
      uint8_t value[64];
      int32_t length = int32_t(1 + random() % 48);
      for (int32_t b = 0; b < length; ++b) value[b] = uint8_t(random());
      if (EngineErr error = LocalPut(database.id(), key, value, &length))
        return Fail("put refused: " + ErrorText(error));
    } else {
      LocalDelete(database.id(), key);
    }
  }
  std::printf("%lld\n", (long long)WalkCursor(database.id(), "", true, false));
  return 0;
}

// calc FILE FORMULA, then "--field NAME", "--record N", "--sort SPEC,..."
// and "--bytes" in any order.
int RunCalc(const std::string& path, int argc, char** argv) {
  std::string field;
  std::vector<std::string> sorts;
  long record = 0;
  bool bytes = false;
  for (int i = 4; i < argc; i += 2) {
    if (std::strcmp(argv[i], "--bytes") == 0) {
      bytes = true;
      --i;  // a flag without a value
      continue;
    }
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--field") == 0) {
      field = argv[i + 1];
    } else if (std::strcmp(argv[i], "--record") == 0) {
      char* end = nullptr;
      record = std::strtol(argv[i + 1], &end, 10);
      if (!end || *end || record < 1 || record > INT32_MAX) return Usage();
    } else if (std::strcmp(argv[i], "--sort") == 0) {
      const std::string specs = argv[i + 1];
      for (size_t start = 0; start <= specs.size();) {
        size_t comma = specs.find(',', start);
        if (comma == std::string::npos) comma = specs.size();
        if (comma > start) sorts.push_back(specs.substr(start, comma - start));
        start = comma + 1;
      }
    } else {
      return Usage();
    }
  }
  if (!sorts.empty() && record == 0) return Usage();
  return CompileCalc(path, argv[3], field, int32_t(record), bytes, sorts);
}

int Run(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1], path = argv[2];
  if (command == "create" && argc == 3) return Create(path);
  if (command == "info" && argc == 3) return Info(path);
  if (command == "put" && argc == 5) return Put(path, argv[3], argv[4]);
  if (command == "put" && argc == 4) return Put(path, argv[3], "");
  if (command == "get" && argc == 4) return Get(path, argv[3]);
  if (command == "del" && argc == 4) return Delete(path, argv[3]);
  if (command == "walk" && argc == 3) return Walk(path);
  if (command == "dump" && argc == 4) return Dump(path, argv[3]);
  if (command == "check" && argc == 3) return Check(path);
  if (command == "putfile" && argc == 5) return PutFile(path, argv[3], argv[4]);
  if (command == "getfile" && argc == 5) return GetFile(path, argv[3], argv[4]);
  if (command == "verify" && argc == 3) return Verify(path);
  if (command == "compact" && argc == 3) return Compact(path);
  if (command == "rebuild" && argc == 4) return RebuildFile(path, argv[3], false);
  if (command == "rebuild" && argc == 5 && std::strcmp(argv[4], "--verbose") == 0) return RebuildFile(path, argv[3], true);
  if (command == "convert" && argc == 4) return Convert(path, argv[3]);
  if (command == "newdb" && argc == 3) return NewDatabase(path);
  if (command == "keys" && argc == 3) return ListDatabaseKeys(path);
  if (command == "invert" && argc == 3) return InvertAll(path);
  if (command == "index" && argc == 4) return ListIndex(path, argv[3]);
  std::string unused;
  if (command == "find" && argc == 5 && FromHex(argv[3], &unused)) return RunFind(path, argv[3], argv[4]);
  if (command == "find" && argc >= 4) return RunFindRequestsOn(path, std::vector<std::string>(argv + 3, argv + argc));
  if (command == "fields" && argc == 3) return ListFieldsOf(path);
  if (command == "keepdates" && argc == 4) return KeepDatesAsTyped(path, argv[3]);
  if (command == "strict" && argc == 4) return MakeValidationStrict(path, argv[3]);
  if (command == "calc" && argc >= 4) return RunCalc(path, argc, argv);
  if (command == "formula" && argc == 4) return ShowFieldFormula(path, argv[3]);
  if (command == "addfield" && (argc == 6 || argc == 7))
    return AddField(path, argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argc == 7 ? std::atoi(argv[6]) : 1);
  if (command == "retype" && argc == 5) return RetypeField(path, argv[3], std::atoi(argv[4]));
  if (command == "retype" && argc == 6 && std::strcmp(argv[5], "--journal-only") == 0)
    return RetypeField(path, argv[3], std::atoi(argv[4]), true);
  if (command == "dropfield" && argc == 4) return DropField(path, argv[3]);
  if (command == "renamefield" && argc == 5) return RenameField(path, argv[3], argv[4]);
  if (command == "repetitions" && argc == 5) return SetRepetitions(path, argv[3], std::atoi(argv[4]));
  if (command == "records" && argc == 3) return ListRecords(path);
  if (command == "layouts" && argc == 3) return ListLayouts(path);
  if (command == "defaults" && argc == 3) return ListDefaultFormats(path);
  if (command == "setorder" && argc >= 5) return SetLayoutOrder(path, std::vector<std::string>(argv + 3, argv + argc));
  if (command == "layouts" && argc == 4 && std::strcmp(argv[3], "--contents") == 0) return ListLayouts(path, true);
  if (command == "layouts" && argc == 4 && std::strcmp(argv[3], "--styles") == 0)
    return ListLayouts(path, false, true);
  if (command == "build" && argc == 4) return BuildDatabase(path, argv[3]);
  if (command == "scripts" && argc == 3) return ListScripts(path);
  if (command == "scripts" && argc == 4 && std::strcmp(argv[3], "--lines") == 0) return ListScriptLines(path);
  if (command == "scripts" && argc == 4 && std::strcmp(argv[3], "--report") == 0) return ListScriptReport(path);
  if (command == "scripts" && argc >= 5 && std::strcmp(argv[3], "--pdf") == 0)
    return WriteScriptsReportPdf(path, std::vector<std::string>(argv + 4, argv + argc));
  if (command == "menu" && argc == 3) return ListScriptsMenu(path);
  if (command == "importscripts" && argc >= 5)
    return ImportScriptsFrom(path, argv[3], std::vector<std::string>(argv + 4, argv + argc));
  if (command == "set" && (argc == 6 || argc == 7))
    return SetRecordField(path, argv[3], argv[4], argv[5], argc == 7 ? std::atoi(argv[6]) : 1);
  std::vector<std::string> rest(argv + 3, argv + argc);
  if (command == "items" && (argc == 5 || argc == 6)) return ListContainerItems(path, argv[3], argv[4], argc == 6 ? argv[5] : "");
  if (command == "setitems" && argc >= 6)
    return SetContainerItems(path, argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
  if (command == "passwords" && argc >= 4) return AddPasswords(path, rest);
  if (command == "trace" && argc >= 4) return TraceScript(path, rest);
  if (command == "access" && argc >= 5)
    return PrintFieldAccess(path, rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()));
  if (command == "picture" && argc >= 4) return DrawLayoutPicture(path, rest);
  if (command == "pages") return ListComposedPages(path, rest);
  if (command == "generate" && argc >= 4) return GenerateLayout(path, rest);
  if (command == "assist") return RunAssistant(path, rest);
  if (command == "relate" && argc >= 7) return DefineRelation(path, rest);
  if (command == "related" && argc >= 5) return ListRelated(path, rest);
  if (command == "relationships") return ListRelationships(path);
  if (command == "listrows") return ListRows(path, rest);
  if (command == "delete" && argc == 4) return DeleteRecord(path, argv[3]);
  if (command == "sort" && argc >= 4) return SortRecordsOf(path, rest);
  if (command == "tableview" && argc >= 4) return RunTableView(path, rest);
  if (command == "lists" && argc == 3) return ListFoundAndSorted(path);
  if (command == "valuelists") return ListValueLists(path);
  if (command == "addsummary" && argc >= 6) return AddSummaryField(path, rest);
  if (command == "summary" && argc >= 4) return Summarize(path, rest);
  if (command == "export" && argc >= 5) return ExportRecordsOf(path, rest);
  if (command == "import" && argc >= 5) return ImportRecordsInto(path, rest);
  if (command == "newfrom" && argc >= 4) return ConvertForeignFile(path, rest);
  if (command == "exportorder" && argc >= 4) return RunExportOrder(path, rest);
  if (command == "copytext") return CopyRecordsText(path, rest);
#ifdef TQDB_SHARING
  if (command == "host" && argc == 4) return HostFile(path, argv[3], 0);
  if (command == "host" && argc == 6 && std::strcmp(argv[4], "--flush-interval") == 0)
    return HostFile(path, argv[3], uint32_t(std::strtoul(argv[5], nullptr, 10)));
  if (command == "guest" && argc >= 6) return RunGuest(std::vector<std::string>(argv + 2, argv + argc));
#endif
  if (command == "fill" && argc == 7 && std::strcmp(argv[3], "--count") == 0 && std::strcmp(argv[5], "--seed") == 0)
    return Fill(path, std::atol(argv[4]), std::strtoul(argv[6], nullptr, 10));
  return Usage();
}

}  // namespace
}  // namespace tqdb

int main(int argc, char** argv) {
  if (argc < 2) return tqdb::Usage();
  if (!tqdb::StartEngine()) {
    std::fprintf(stderr, "tqdb: the engine could not start\n");
    return 1;
  }
  int status = tqdb::Run(argc, argv);
  tqdb::StopEngine();
  return tqdb::ExitStatus(status);
}
