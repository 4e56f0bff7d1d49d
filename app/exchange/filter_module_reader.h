// The import reader of a file type that an import filter module reads: the
// module opens the source (selector 200, with the type's profile), gives the
// counts (250), the field names (201 until 303 or 350), the values (202 until
// 351) and starts again (260); closing calls 203 and lets the module go.
// Everything the module hands back is bounded before use: names to 60
// characters, counts to non-negative numbers, texts to their buffers, and a
// record or field number below 1 ends the values.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conn_profile.h"
#include "filter_module.h"
#include "import_reader.h"

namespace tabulo::exchange {

// How an open through a module ended: 0 and 0 when it opened; else the
// module's error detail (1 cancelled) or its file error.
struct FilterOpenOutcome {
  int16_t detail = 0;
  int16_t fileError = 0;
  bool opened() const { return detail == 0 && fileError == 0; }
};

class ExchangeAlerts;
// Whether the module opened the source; when not, its file error or
// detail shown (a cancel, detail 1, shows nothing).
bool FilterSourceOpened(const FilterOpenOutcome& outcome, const std::string& displayName, ExchangeAlerts& alerts);

// A field as a module defined it (reply 304), bounded by the host: the
// name as ReadFieldNames gives it, the data type and storage kind as the
// module wrote them, and a calculation's formula text (field references as
// byte 1 and a length-prefixed number), cut at the long-text capacity.
struct ModuleFieldDefinition {
  std::string name;
  uint8_t dataType = 0;
  uint8_t storageKind = 0;
  std::string formula;
  // As the module wrote them (module_field_options.h takes what may be used).
  uint16_t optionFlags = 0;
  uint16_t validationFlags = 0;
  uint8_t entryOptions[22] = {};
  // The value list's custom values (its handle's zero-terminated text, lines
  // ended by returns), when the module gave one.
  bool hasValueList = false;
  std::string valueList;
  // The definition's option text (auto-entered constant or validation
  // message, by the flags), at most 255 bytes.
  std::string optionText;
  // With the range validation flag and no value list: the validation range
  // record of the further options as the module wrote it (the lower bound's
  // text at byte 2, the upper's at 66, each a length byte and its
  // characters); module_field_options.h takes what may be used.
  bool hasRange = false;
  uint8_t range[130] = {};
};

// One entry of the numbered list a module builds in a new database (309,
// 311 each, 310): its 15 bytes as the module wrote them. Our layout: byte 0
// and byte 1 as a sort specification's first two bytes, bytes 2 to 5 the
// field's number (i32), the rest not read.
struct ModuleListEntry {
  uint8_t bytes[15] = {};
  int32_t fieldNumber() const;
};
constexpr size_t kModuleListEntryBytes = sizeof(ModuleListEntry);

// One object of a module's layout (reply 307) as the module wrote it:
// rectangle (top, left, bottom, right), object type, the 12 bytes whose
// first four are a field object's field number (a shape's pen and fill),
// the style blocks in their order (text style, number, date and time
// formats, picture word: the leading 140 bytes of a field's style), a
// text object's text (the handle's zero-terminated text, cut at 32,000
// bytes) and a picture object's picture. Our layout of a picture's handle:
// its byte count (i32), then that many bytes of QuickDraw picture data; a
// count below 12 or above 4 MB gives no picture.
struct ModuleLayoutObject {
  int16_t rect[4] = {};
  uint8_t type = 0;
  uint8_t objectBytes[12] = {};
  uint8_t style[140] = {};
  std::string text;
  std::vector<uint8_t> picture;
  int32_t fieldNumber() const;
};
// One layout item (reply 308): the 32 bytes of the block as the module
// wrote them. Our layout, a part record's: byte 1 the part's kind (0 title
// header to 8 title footer), bytes 8 and 9 its height (i16), and for a
// sub-summary (kinds 3 and 5) bytes 10 to 13 the number of its break field
// (i32); the other bytes are not read.
struct ModuleLayoutPart {
  uint8_t bytes[32] = {};
  uint8_t kind() const { return bytes[1]; }
  int16_t height() const;
  int32_t fieldNumber() const;
};
struct ModuleLayout {
  std::vector<ModuleLayoutObject> objects;
  std::vector<ModuleLayoutPart> parts;
};

// A module's replies after its field definitions in a new database (201
// until 350): the record numbers of its found set (the last 312; in
// creation order, each at least 1), the entries of the last numbered
// list it completed (309 ... 310; entries outside a list, or of a list
// never ended, are dropped) and its layouts (305, objects and parts, 306;
// objects and parts outside a layout are dropped).
struct ModuleFurtherReplies {
  std::vector<int32_t> found;
  std::vector<ModuleListEntry> listEntries;
  std::vector<ModuleLayout> layouts;
};

class FilterModuleReader : public ImportReader {
 public:
  // `profile` is the host's, made by the module (NewProfile); it outlives the reader.
  FilterModuleReader(const ImportReaderSettings& settings, std::unique_ptr<FilterModule> module,
                     importers::CConnProfile* profile, bool newDatabase);
  ~FilterModuleReader() override;

  // A new profile from the module (selector 100); null when it gave none.
  static std::unique_ptr<importers::CConnProfile> NewProfile(FilterModule& module);

  [[nodiscard]] FilterOpenOutcome OpenFile(const QVFS& file);
  importers::CConnProfile* profile() const { return profile_; }
  // The profile's display name after the open (the workbook's name).
  std::string displayName() const;

  void Close() override;
  std::vector<std::string> ReadFieldNames() override;
  void SkipToFirstRecord() override { Rewind(); }
  void Rewind() override;
  [[nodiscard]] bool Count(ImportCounts* counts) override;
  [[nodiscard]] bool NextValue(HostTransferRecord* value) override;

  // The definitions behind ReadFieldNames' names, one for each name.
  const std::vector<ModuleFieldDefinition>& fieldDefinitions() const { return definitions_; }

  // In a new database, the module's replies after the field definitions;
  // empty when it sent none (and always when no new database is built).
  ModuleFurtherReplies ReadFurtherReplies();

  uint32_t charactersReplaced() const override { return record_.charactersReplaced; }

  // The detail of the last failed count (1 cancelled, 0 none given).
  int16_t countDetail() const { return countDetail_; }
  // Keeps the profile until the reader goes, before the module is let go
  // (the profile's code is the module's).
  void KeepProfile(std::unique_ptr<importers::CConnProfile> profile) { ownedProfile_ = std::move(profile); }

 private:
  int16_t CallModule(int16_t selector);

  std::unique_ptr<FilterModule> module_;
  std::unique_ptr<importers::CConnProfile> ownedProfile_;  // goes before the module
  importers::CConnProfile* profile_;
  bool newDatabase_;
  bool open_ = false;
  bool definitionsEnded_ = false;  // 350 or a module detail came
  int16_t countDetail_ = 0;
  std::vector<ModuleFieldDefinition> definitions_;
  importers::TransCallRecord record_ = {};
  importers::HostTransferRecord transfer_ = {};
  std::string longText_;
  uint8_t shortValue_[256] = {};
};

}  // namespace tabulo::exchange
