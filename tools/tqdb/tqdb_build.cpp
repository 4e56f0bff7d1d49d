// tqdb build: a whole database from a description file, in one run.
//
//   # a comment
//   field NAME TYPE [global] [reps N] [range LOW HIGH] [notempty]
//                            TYPE: text, number, date, time or container;
//                            a range refuses entered values outside it,
//                            notempty an empty one (once the records are
//                            written)
//   numbers DECIMAL THOUSANDS
//                            the file's decimal mark and thousands separator
//                            (one character each), before the records
//   calc NAME TYPE [stored] = FORMULA
//                            a calculation field (TYPE text, number, date or
//                            time), as tqdb calc types formulas; unstored
//                            unless marked, a stored one computed for every
//                            record once the records are written
//   summary NAME KIND FIELD  a summary field (KIND 1 to 7, as tqdb addsummary)
//   record V1|V2|...         one value per field, in the order of the fields;
//                            an empty value leaves the field empty; "V1;V2"
//                            fills the repetitions of a repeating field; a
//                            container's value is TYPE:DATA, reference:PATH
//                            (a JPEG or GIF file referred to) or movie:PATH
//                            (tqdb set)
//   layout ... / part ... / field ... / text ... / rect ...
//                            layouts (see tqdb_layouts.h), written once the
//                            fields and records are
//   relate NAME MATCH RELATEDFILE RELATEDMATCH [options]
//                            a relationship, as tqdb relate ("-" for the file
//                            itself); layouts name it in portals and fields
//                            (a related field by its name in the related
//                            file), calc formulas as "NAME::FIELD"; "%20"
//                            in a word stands for a space
//   otherlist NAME FILE LIST a value list that uses the value list LIST of
//                            FILE (beside this file); field lines name it
//                            with "list NAME"
//   styled RECORD FIELD START:FACE:SIZE:RRGGBB,... TEXT
//                            stores TEXT into FIELD of record RECORD (from 1)
//                            with its own style runs: each from its START
//                            byte, its FACE the letters b, i, u (or "-"),
//                            its point SIZE and colour
//   lookup FIELD RELATIONSHIP SOURCE
//                            FIELD copies SOURCE of the related record;
//                            records given before the line keep their values
//   password TEXT [WORD]     a password with its privilege word (hexadecimal;
//                            0x27FF, the entire file, when left out)
//   group NAME PASSWORD...   a group holding the passwords named (and no
//                            other; given before the layouts); every field
//                            and layout gives it full access unless an
//                            access line says otherwise
//   access GROUP read|none FIELD
//                            the group's passwords may only read FIELD, or
//                            not see it at all
//   sharing multi|single [PLUGIN...]
//                            the file opened multi-user or kept to one copy,
//                            and the plug-ins turned on for it (four-character
//                            ids: QWEB the web plug-in); before the layouts
//   websetup STYLE [form LAYOUT] [table LAYOUT] [search LAYOUT] [sort MODE]
//            [sortfields FIELD,...]
//                            the web setup of automatic web publishing
//                            (tqdb_layouts.h), written after the layouts
//                            (the line may stand anywhere)
//   printsetup [standard] [black PRINTER]
//                            the file's own print options: printed with
//                            standard colours, and on PRINTER (its name)
//                            in black only; the line may stand anywhere
//   script NAME              a script, listed in the scripts menu
//   hidden-script NAME       a script kept out of the scripts menu
//   step CODE FLAGS [field=NAME[-N]] [layout=NAME] [script=NAME] [file=NAME]
//        [choice=TAG:NUMBER] [imports=NAME,...] [sorts=SPEC,...]
//        [finds=TERM,...] [exports=FIELD,...] [groupby=FIELD,...]
//        [exportformat=CODE,CHARSET,FORMATTED] [profile=HEX] [pagesetup=SCALE,ORIENTATION]
//        [block=HEX] [second=HEX]
//        [item=HEX [itemfield=OFFSET:NAME...]] [text=TEXT | calc=TEXT]
//                            a step at the end of the last script: its code,
//                            its flags (0x... for hexadecimal), the field,
//                            layout or earlier script it names, the file it
//                            refers to (beside this one), its choice
//                            block, the import order kept with the script
//                            (each column's field, "-" a column left out),
//                            the sort order, find requests and export order
//                            kept with it (as the sort, find and export
//                            commands take them), the group-by fields of
//                            that export order, the export setting kept
//                            with it (type, "%20" for a space, character
//                            set 0 to 3, 1 for formatted output), the
//                            import filter module's profile kept with it
//                            (its stored bytes), the print options kept
//                            with it (scale, portrait or landscape),
//                            the bytes of its option block at 6 or of its
//                            second block at 22 as given (length byte first),
//                            its attached text or calculation (the rest of
//                            the line, "\\r" a line break) or item (its
//                            bytes as given, a field's value key written
//                            at OFFSET for each itemfield)
//   button LAYOUT OBJECT CODE FLAGS [script=NAME | key=HEX]
//                            the group (objgroup) starting at OBJECT (0-based)
//                            of layout LAYOUT (1-based) made a button with that
//                            step: its option bits (0x... for hexadecimal) and
//                            its parameter key, a script's id or the bytes given
//                            (length byte first); applied once the scripts are
//   opening-script NAME / closing-script NAME
//                            the script (of a script line) the file's settings
//                            perform when it opens / closes
//
// The file always gets its password list, empty when no password line is
// given, as the program writes it into every new file.
// Values are stored as typed (dates and times in the file's own formats).
#include "tqdb_build.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "tqdb_calc.h"
#include "tqdb_core.h"
#include "tqdb_documents.h"
#include "tqdb_engine.h"
#include "tqdb_fields.h"
#include "tqdb_layouts.h"
#include "tqdb_records.h"
#include "tqdb_scripts.h"
#include "tqdb_sort.h"

namespace tqdb {
namespace {

int DataTypeOf(const std::string& word) {
  static const char* const kTypes[] = {"text", "number", "date", "time", "container"};
  for (int i = 0; i < 5; ++i)
    if (word == kTypes[i]) return i + 1;
  return 0;
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> values;
  std::string::size_type start = 0;
  for (;;) {
    auto bar = separator ? text.find(separator, start) : std::string::npos;
    values.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return values;
    start = bar + 1;
  }
}

std::vector<std::string> SplitValues(const std::string& text) { return SplitOn(text, '|'); }

}  // namespace

// A button line's words after "button", its script found by name.
// The table: a 16-bit count, then per run its start, line height, ascent,
// font 0, face word, size and 16-bit colour components.
bool StyleRunTable(const std::string& text, std::string* table) {
  std::vector<uint16_t> words;
  std::vector<int32_t> starts;
  std::istringstream list(text);
  for (std::string run; std::getline(list, run, ',');) {
    unsigned start = 0, size = 0, colour = 0;
    char face[8] = {0};
    if (std::sscanf(run.c_str(), "%u:%7[biu-]:%u:%6x", &start, face, &size, &colour) != 4 || size == 0 ||
        size > 255)
      return false;
    uint16_t bits = 0;
    for (const char* c = face; *c; ++c) bits |= *c == 'b' ? 0x0100 : *c == 'i' ? 0x0200 : *c == 'u' ? 0x0400 : 0;
    starts.push_back(int32_t(start));
    const uint16_t red = uint16_t(((colour >> 16) & 0xFF) * 257), green = uint16_t(((colour >> 8) & 0xFF) * 257),
                   blue = uint16_t((colour & 0xFF) * 257);
    words.insert(words.end(), {uint16_t(size + 3), uint16_t(size), 0, bits, uint16_t(size), red, green, blue});
  }
  if (starts.empty()) return false;
  const uint16_t count = uint16_t(starts.size());
  table->assign(reinterpret_cast<const char*>(&count), 2);
  for (size_t i = 0; i < starts.size(); ++i) {
    table->append(reinterpret_cast<const char*>(&starts[i]), 4);
    table->append(reinterpret_cast<const char*>(&words[8 * i]), 16);
  }
  return true;
}

std::string StyleRunText(const std::string& table) {
  int16_t count = 0;
  if (table.size() < 2) return "";
  std::memcpy(&count, table.data(), 2);
  if (count <= 0 || table.size() < 2 + size_t(count) * 20) return "";
  std::string text;
  for (int16_t i = 0; i < count; ++i) {
    const char* run = table.data() + 2 + 20 * size_t(i);
    int32_t start = 0;
    uint16_t words[8];
    std::memcpy(&start, run, 4);
    std::memcpy(words, run + 4, 16);
    std::string face;
    if (words[3] & 0x0100) face += 'b';
    if (words[3] & 0x0200) face += 'i';
    if (words[3] & 0x0400) face += 'u';
    char one[64];
    std::snprintf(one, sizeof one, "%s%d:%s:%u:%02X%02X%02X", i ? "," : "", int(start), face.empty() ? "-" : face.c_str(),
                  unsigned(words[4]), unsigned(words[5] >> 8), unsigned(words[6] >> 8), unsigned(words[7] >> 8));
    text += one;
  }
  return text;
}

int WriteButtonLine(const std::string& path, const std::string& where, const std::string& line) {
  std::istringstream in(line);
  int layout = 0, object = 0, code = 0;
  std::string flags, parameter;
  if (!(in >> layout >> object >> code >> flags)) return Fail(where + "expected: button LAYOUT OBJECT CODE FLAGS");
  in >> parameter;
  uint8_t key[6] = {0};
  if (parameter.rfind("script=", 0) == 0) {
    std::string name = parameter.substr(7);
    for (std::string::size_type at; (at = name.find("%20")) != std::string::npos;) name.replace(at, 3, " ");
    tabulo::scripts_dialog::ScriptKey id{};
    {
      DocumentSession session;
      tabulo::core::DocRecord* document = session.Open(path);
      if (document == nullptr || !ScriptIdNamed(document, name, &id)) return Fail(where + "no script " + name);
    }
    std::memcpy(key, id.data(), size_t(id[0]) + 1);
  } else if (parameter.rfind("key=", 0) == 0) {
    std::string bytes;
    if (!FromHex(parameter.substr(4), &bytes) || bytes.empty() || bytes.size() > sizeof key)
      return Fail(where + "bad key");
    std::memcpy(key, bytes.data(), bytes.size());
  } else if (!parameter.empty()) {
    return Fail(where + "expected script=NAME or key=HEX");
  }
  return WriteButton(path, layout, object, int16_t(code), uint32_t(std::strtoul(flags.c_str(), nullptr, 0)), key);
}

int BuildDatabase(const std::string& path, const std::string& descriptionPath) {
  std::ifstream description(descriptionPath);
  if (!description) return Fail("cannot read " + descriptionPath);
  std::remove(path.c_str());
  if (int status = NewReleaseDatabase(path)) return status;
  // Without its format record a file cannot be searched by value (find
  // answers 400) nor opened read-only.
  if (int status = WriteNewFileFormats(path)) return status;
  std::vector<std::string> fields;
  std::vector<int> repeats;
  std::vector<std::pair<std::string, std::string>> layoutLines;
  std::vector<std::pair<std::string, std::string>> storedCalcs;  // name, formula
  std::vector<std::string> valuesRequired;
  std::vector<std::pair<std::string, uint16_t>> passwords;
  std::vector<GroupLines> groups;
  struct SharingLine {
    bool multiUser = false;
    std::vector<std::string> plugIns;
  };
  std::optional<SharingLine> sharing;
  std::string webSetup;
  struct PrintSetupLine {
    bool standard = false;
    std::string blackOn;
  };
  std::optional<PrintSetupLine> printSetup;
  std::vector<ScriptLines> scripts;
  std::vector<std::pair<std::string, std::string>> buttonLines;
  std::string openingScript, closingScript;
  RelationKeys relations;
  RelatedFiles relatedFiles;
  int records = 0, lineNumber = 0;
  // Consecutive record lines share one opening of the file; any other line
  // closes it first, as its command opens the file by its path.
  std::unique_ptr<RecordValueWriter> writer;
  std::string line;
  while (std::getline(description, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("record ", 0) != 0) writer.reset();
    std::string where = descriptionPath + ":" + std::to_string(lineNumber) + ": ";
    // Scripts may follow the layouts.
    if (line.rfind("script ", 0) == 0) {
      if (line.size() <= 7) return Fail(where + "expected: script NAME");
      scripts.push_back(ScriptLines{line.substr(7), {}});
    } else if (line.rfind("hidden-script ", 0) == 0) {
      if (line.size() <= 14) return Fail(where + "expected: hidden-script NAME");
      scripts.push_back(ScriptLines{line.substr(14), {}, false});
    } else if (line.rfind("opening-script ", 0) == 0) {
      openingScript = line.substr(15);
    } else if (line.rfind("closing-script ", 0) == 0) {
      closingScript = line.substr(15);
    } else if (line.rfind("button ", 0) == 0) {
      buttonLines.emplace_back(where, line.substr(7));
    } else if (line.rfind("websetup ", 0) == 0) {
      webSetup = line;
    } else if (line.rfind("printsetup", 0) == 0) {
      std::istringstream in(line.substr(10));
      printSetup.emplace();
      for (std::string word; in >> word;) {
        if (word == "standard") printSetup->standard = true;
        else if (word == "black" && in >> printSetup->blackOn) continue;
        else return Fail(where + "expected: printsetup [standard] [black PRINTER]");
      }
    } else if (line.rfind("step ", 0) == 0) {
      if (scripts.empty()) return Fail(where + "a step needs a script line before it");
      scripts.back().steps.push_back(line.substr(5));
    } else if (!layoutLines.empty() || line.rfind("layout ", 0) == 0) {
      layoutLines.emplace_back(where, line);
    } else if (line.rfind("field ", 0) == 0) {
      // NAME may hold spaces: the type is the last word before the options.
      std::istringstream in(line.substr(6));
      std::vector<std::string> words;
      for (std::string word; in >> word;) words.push_back(word);
      int kind = 1, repetitions = 1;
      size_t end = words.size();
      std::string low, high;
      bool notEmpty = false;
      for (;;) {
        if (end >= 1 && words[end - 1] == "notempty") {
          notEmpty = true;
          --end;
        } else if (end >= 3 && words[end - 3] == "range") {
          low = words[end - 2];
          high = words[end - 1];
          end -= 3;
        } else if (end >= 1 && words[end - 1] == "global") {
          kind = 5;
          --end;
        } else if (end >= 2 && words[end - 2] == "reps") {
          repetitions = std::atoi(words[end - 1].c_str());
          end -= 2;
        } else {
          break;
        }
      }
      std::string name, typeWord = end >= 2 ? words[end - 1] : "";
      for (size_t i = 0; i + 1 < end; ++i) name += (i ? " " : "") + words[i];
      int type = DataTypeOf(typeWord);
      if (type == 0 || name.empty()) return Fail(where + "expected: field NAME text|number|date|time|container");
      if (int status = AddField(path, name, kind, type, repetitions)) return status;
      if (!low.empty())
        if (int status = SetFieldRange(path, name, low, high)) return status;
      // Records are written a field at a time: the check applies once they are.
      if (notEmpty) valuesRequired.push_back(name);
      fields.push_back(name);
      repeats.push_back(repetitions);
    } else if (line.rfind("calc ", 0) == 0) {
      // NAME may hold spaces: the type is the word before " = ".
      auto equals = line.find(" = ");
      std::istringstream in(line.substr(5, equals == std::string::npos ? std::string::npos : equals - 5));
      std::vector<std::string> words;
      for (std::string word; in >> word;) words.push_back(word);
      const bool stored = !words.empty() && words.back() == "stored";
      if (stored) words.pop_back();
      std::string name;
      for (size_t i = 0; i + 1 < words.size(); ++i) name += (i ? " " : "") + words[i];
      int type = words.empty() ? 0 : DataTypeOf(words.back());
      if (equals == std::string::npos || name.empty() || type == 0 || type == 5)
        return Fail(where + "expected: calc NAME text|number|date|time [stored] = FORMULA");
      if (!stored) {
        if (int status = AddCalcField(path, name, type, line.substr(equals + 3))) return status;
      } else {
        // A field of the type now, its formula once the records hold their values.
        if (int status = AddField(path, name, 1 /* standard */, type, 1)) return status;
        storedCalcs.emplace_back(name, line.substr(equals + 3));
      }
    } else if (line.rfind("relate ", 0) == 0) {
      std::istringstream in(line.substr(7));
      std::vector<std::string> words;
      for (std::string word; in >> word;) words.push_back(WithSpaces(word));
      uint8_t key[256] = {};
      if (words.size() < 4) return Fail(where + "expected: relate NAME MATCH RELATEDFILE RELATEDMATCH [options]");
      if (int status = DefineRelation(path, words, key)) return status;
      relations[words[0]] = std::vector<uint8_t>(key, key + key[0] + 1);
      relatedFiles[words[0]] = words[2] == "-" ? std::string() : FolderOf(path) + words[2];
    } else if (line.rfind("otherlist ", 0) == 0) {
      std::istringstream in(line.substr(10));
      std::string name, file, list;
      if (!(in >> name >> file >> list)) return Fail(where + "expected: otherlist NAME FILE LIST");
      if (int status = DefineOtherFileList(path, name, file, list)) return status;
    } else if (line.rfind("lookup ", 0) == 0) {
      std::istringstream in(line.substr(7));
      std::vector<std::string> words;
      for (std::string word; in >> word;) words.push_back(word);
      if (words.size() != 3) return Fail(where + "expected: lookup FIELD RELATIONSHIP SOURCE");
      if (int status = DefineLookup(path, words)) return status;
    } else if (line.rfind("numbers ", 0) == 0) {
      std::istringstream in(line.substr(8));
      std::string decimal, thousands;
      in >> decimal >> thousands;
      if (decimal.size() != 1 || thousands.size() != 1 || records > 0)
        return Fail(where + "expected: numbers DECIMAL THOUSANDS, before the records");
      if (int status = WriteNumberSeparators(path, decimal[0], thousands[0])) return status;
    } else if (line.rfind("password ", 0) == 0) {
      std::istringstream in(line.substr(9));
      std::string text, word = "27FF";
      in >> text >> word;
      char* end = nullptr;
      unsigned long privileges = std::strtoul(word.c_str(), &end, 16);
      if (text.empty() || *end != 0 || privileges == 0 || privileges > 0xFFFF)
        return Fail(where + "expected: password TEXT [WORD]");
      passwords.emplace_back(text, uint16_t(privileges));
    } else if (line.rfind("sharing ", 0) == 0) {
      std::istringstream in(line.substr(8));
      std::string mode;
      in >> mode;
      sharing.emplace();
      for (std::string id; in >> id;) sharing->plugIns.push_back(id);
      sharing->multiUser = mode == "multi";
      if (mode != "multi" && mode != "single") return Fail(where + "expected: sharing multi|single [PLUGIN...]");
    } else if (line.rfind("group ", 0) == 0) {
      std::istringstream in(line.substr(6));
      GroupLines group;
      in >> group.name;
      for (std::string password; in >> password;) group.passwords.push_back(password);
      if (group.name.empty()) return Fail(where + "expected: group NAME PASSWORD...");
      groups.push_back(group);
    } else if (line.rfind("access ", 0) == 0) {
      std::istringstream in(line.substr(7));
      std::string group, access, field;
      in >> group >> access;
      std::getline(in >> std::ws, field);
      GroupLines* named = nullptr;
      for (GroupLines& g : groups) named = g.name == group ? &g : named;
      if (named == nullptr || (access != "read" && access != "none") || field.empty())
        return Fail(where + "expected: access GROUP read|none FIELD, after the group's line");
      named->fieldAccess.emplace_back(field, access);
    } else if (line.rfind("summary ", 0) == 0) {
      // NAME and FIELD may hold spaces: KIND is the number between them.
      std::istringstream words(line.substr(8));
      std::vector<std::string> arguments(1);
      for (std::string word; words >> word;) {
        bool kind = arguments.size() == 1 && std::isdigit(static_cast<unsigned char>(word[0]));
        if (kind || arguments.size() == 2) arguments.push_back(word);
        else arguments.back() += (arguments.back().empty() ? "" : " ") + word;
      }
      if (arguments.size() != 3 || arguments[0].empty()) return Fail(where + "expected: summary NAME KIND FIELD");
      if (int status = AddSummaryField(path, arguments)) return status;
    } else if (line.rfind("record ", 0) == 0) {
      std::vector<std::string> values = SplitValues(line.substr(7));
      if (values.size() > fields.size()) return Fail(where + "more values than fields");
      bool created = false;
      for (size_t i = 0; i < values.size(); ++i) {
        std::vector<std::string> parts = SplitOn(values[i], repeats[i] > 1 ? ';' : '\0');
        for (size_t r = 0; r < parts.size() && r < size_t(repeats[i]); ++r) {
          if (parts[r].empty()) continue;
          std::string record = created ? std::to_string(records) : "new";
          if (!writer) writer = std::make_unique<RecordValueWriter>(path);
          if (int status = writer->Set(record, fields[i], parts[r], int(r + 1))) return status;
          if (!created) ++records;
          created = true;
        }
      }
    } else if (line.rfind("styled ", 0) == 0) {
      std::istringstream styled(line.substr(7));
      std::string record, field, runs, text;
      styled >> record >> field >> runs;
      std::getline(styled >> std::ws, text);
      std::string table;
      if (record.empty() || field.empty() || text.empty() || !StyleRunTable(runs, &table))
        return Fail(where + "expected: styled RECORD FIELD START:FACE:SIZE:RRGGBB,... TEXT");
      if (!writer) writer = std::make_unique<RecordValueWriter>(path);
      if (int status = writer->SetStyled(record, field, text, table, kRunsSetFaceSizeColour)) return status;
    } else {
      return Fail(where + "expected a field, summary, record or layout line");
    }
  }
  writer.reset();
  for (const auto& [name, formula] : storedCalcs)
    if (int status = MakeStoredCalc(path, name, formula)) return status;
  for (const std::string& name : valuesRequired)
    if (int status = RequireValue(path, name)) return status;
  if (int status = WriteLayouts(path, layoutLines, relations, relatedFiles)) return status;
  if (int status = WritePasswordList(path, passwords)) return status;
  if (int status = WriteGroups(path, groups)) return status;
  if (int status = WriteScripts(path, scripts, openingScript, closingScript)) return status;
  for (const auto& [where, button] : buttonLines)
    if (int status = WriteButtonLine(path, where, button)) return status;
  if (sharing)
    if (int status = WriteSharing(path, sharing->multiUser, sharing->plugIns)) return status;
  if (printSetup)
    if (int status = WritePrintSetup(path, printSetup->standard, printSetup->blackOn)) return status;
  if (!webSetup.empty())
    if (int status = WriteWebSetup(path, webSetup)) return status;
  std::printf("%zu fields, %d records\n", fields.size(), records);
  return 0;
}

}  // namespace tqdb
