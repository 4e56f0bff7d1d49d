// newdb and keys: the file is reached through a storage slot, as the
// application reaches it, so the listing shows what the core sees.
#include "tqdb_core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_format.h"
#include "key_listing.h"
#include "fields/field_area.h"
#include "group_access.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "os/engine_errors.h"
#include "password_list.h"
#include "storage_facade.h"
#include "tqdb_engine.h"
#include "stored_values.h"
#include "window_records.h"

#ifdef _WIN32
#include <windows.h>

#include "system_locale.h"
#include "xapp.h"
#endif

namespace tqdb {
namespace {

// A slot bound to one file for the life of a command.
class FileSlot {
 public:
  // A new object has a slot but no file. The caller fills spec() from the path and then opens or
  // creates the file through slot(), spec() and block().
  FileSlot() = default;
  ~FileSlot() {
    // A slot whose file never opened has nothing to close.
    if (tabulo::core::KindOfSlot(slot_) != tabulo::core::kSlotUnset)
      NoteCloseResult(tabulo::core::StoreCloseFile(slot_));
  }
  // Not copyable, because two objects with one slot would both close the file.
  FileSlot(const FileSlot&) = delete;
  FileSlot& operator=(const FileSlot&) = delete;
  int16_t slot() const { return slot_; }
  QVFS* spec() { return &spec_; }
  NetFileBlock* block() { return &block_; }

 private:
  QVFS spec_ = {};
  NetFileBlock block_ = {};
  tabulo::core::NodeCursor cursor_;  // freed after the file is closed
  // Taken from cursor_, so it must stay declared below it: members are initialized in the order of
  // their declaration.
  int16_t slot_ = cursor_.slot();
};

// Opens the file for a command that writes it; non-zero (reported) when it cannot.
int OpenForWriting(FileSlot* file, const std::string& path) {
  // The slot belongs to the caller's FileSlot, which closes the file when the command returns,
  // whether it succeeded or failed.
  if (!SpecFromPath(path, file->spec())) return Fail("bad file name " + path);
  if (!tabulo::core::StoreOpenFile(file->slot(), file->spec(), file->block(), 0, 0))
    return Fail("cannot open " + path + " (error " + std::to_string(tabulo::core::StoreLastResult) + ")");
  return 0;
}

// The key of the field named; false when the file has no such field.
bool FieldKeyByName(int16_t slot, const std::string& name, uint8_t* fieldKey) {
  // The length has to fit in the one byte in front of the name.
  if (name.size() > 255) return false;
  tabulo::core::FieldDocument fields{slot, slot, 0, 0, false, false};
  uint8_t nameText[256];
  nameText[0] = uint8_t(name.size());
  std::memcpy(nameText + 1, name.data(), name.size());
  // A name that is not free belongs to a field, and the same call fills fieldKey with its key. The
  // caller must not use fieldKey after a false result.
  return !tabulo::core::IsFieldNameFree(&fields, nameText, fieldKey);
}

}  // namespace

namespace {

// Shared by NewDatabase and NewReleaseDatabase, which differ only in the stamp. The root keys go
// in first, then the stamp, and the file closes when the function returns.
int CreateDatabase(const std::string& path, bool stampRelease) {
  FileSlot file;
  if (!SpecFromPath(path, file.spec())) return Fail("bad file name " + path);
  if (!tabulo::core::StoreCreateFile(file.slot(), file.spec(), file.block()))
    return Fail("cannot create " + path + " (error " + std::to_string(tabulo::core::StoreLastResult) + ")");
  if (int16_t error = tabulo::core::WriteNewFileRootKeys(file.slot()))
    return Fail("cannot write the first keys of " + path + ": " + EngineErrorText(error));
  if (stampRelease) {
    // The program opens only files that name the release that made them.
    static const uint8_t kCreationVersionKey[] = {4, 1, 2, 1, 5};
    // Starts with its length: 7 for the seven characters that follow. A longer or shorter release
    // name needs that byte changed with it.
    static const uint8_t kThisRelease[] = {7, 'P', 'r', 'o', ' ', '5', '.', '0'};
    if (int16_t error = tabulo::core::StorePut(file.slot(), kCreationVersionKey, kThisRelease))
      return Fail("cannot stamp the release into " + path + ": " + EngineErrorText(error));
  }
  return 0;
}

}  // namespace

// Leaves the release stamp out; a file that the program itself is to open comes from
// NewReleaseDatabase.
int NewDatabase(const std::string& path) { return CreateDatabase(path, false); }

// Call it before reading texts from the resources. Where there is no Windows library to load it
// succeeds without doing anything.
bool UseResourceLibrary() {
#ifdef _WIN32
  // A null name gives the handle of the running executable, which the framework is attached to
  // before the library is loaded.
  XFrameworkLibraryAttach(::GetModuleHandleA(nullptr));
  return XLoadResourceLibrary() != nullptr;
#else
  return true;
#endif
}

namespace {

// The file's format record: the system's (the plain one natively), with the
// given number separators when they are not 0.
int StoreFileFormats(const std::string& path, char decimal, char thousands) {
#ifdef _WIN32
  // The texts of the formats come from the resource library.
  if (!UseResourceLibrary()) return Fail("the resource library is missing");
  TFileFormatRec record = tabulo::shell::SystemFileFormatRecord();
#else
  TFileFormatRec record = PlainFileFormat();  // no system locale to read
#endif
  // A separator of 0 leaves the one already in the record, so either can be changed without the
  // other.
  if (decimal) record.decimalSeparator = uint8_t(decimal);
  if (thousands) record.thousandsSeparator = uint8_t(thousands);
  // The file is opened only after the record is complete, so a missing resource library leaves it
  // untouched.
  FileSlot file;
  if (!SpecFromPath(path, file.spec())) return Fail("bad file name " + path);
  if (!tabulo::core::StoreOpenFile(file.slot(), file.spec(), file.block(), 0, 0))
    return Fail("cannot open " + path + " (error " + std::to_string(tabulo::core::StoreLastResult) + ")");
  // Stored after its length byte, so that the value as read (length first)
  // is the record itself, as the program stores it.
  static const uint8_t kFormatRecordKey[] = {4, 1, 2, 1, 13};
  if (int16_t error = tabulo::core::StorePut(file.slot(), kFormatRecordKey, reinterpret_cast<const uint8_t*>(&record)))
    return Fail("cannot store the file formats in " + path + ": " + EngineErrorText(error));
  return 0;
}

}  // namespace

// The two zeros keep both separators of the base record.
int WriteNewFileFormats(const std::string& path) { return StoreFileFormats(path, 0, 0); }

// Stores a whole new format record, not just the separators: the other settings come from the
// system or plain record, not from what the file held.
int WriteNumberSeparators(const std::string& path, char decimal, char thousands) {
  return StoreFileFormats(path, decimal, thousands);
}

std::string WithSpaces(const std::string& word) {
  std::string text = word;
  // The search goes on one place after the blank just put in, which cannot begin another match.
  // "a%20b" becomes "a b", and "%20%20" becomes two blanks.
  for (size_t at = text.find("%20"); at != std::string::npos; at = text.find("%20", at + 1)) text.replace(at, 3, " ");
  return text;
}

int NewReleaseDatabase(const std::string& path) { return CreateDatabase(path, true); }

int WritePasswordList(const std::string& path, const std::vector<std::pair<std::string, uint16_t>>& passwords) {
  FileSlot file;
  if (int status = OpenForWriting(&file, path)) return status;
  tabulo::passwords::PasswordDocument document;
  document.fileSlot = file.slot();
  // Comes before the first password is added, so that there is a list to add it to.
  if (int16_t error = tabulo::passwords::EnsurePasswordList(&document))
    return Fail(std::string("cannot make the password list: ") + EngineErrorText(error));
  // Stops at the first password that is refused; those added before it are not taken back here.
  for (const auto& [password, privileges] : passwords)
    if (int16_t error = tabulo::passwords::CreatePassword(&document, password, privileges, nullptr))
      return Fail("cannot add the password " + password + ": " + EngineErrorText(error));
  return 0;
}

int WriteSharing(const std::string& path, bool multiUser, const std::vector<std::string>& plugIns) {
  namespace shell = tabulo::shell;
  static const uint8_t kWindowRecordKey[] = {4, 1, 2, 1, 6};
  FileSlot file;
  if (int status = OpenForWriting(&file, path)) return status;
  // The stored record is the starting point, and the default is made only when the file has none.
  // The rest of the window's settings are kept that way.
  shell::StoredWindowRecord record{};
  if (!shell::GetStoredWindowRecord(file.slot(), kWindowRecordKey, &record))
    shell::MakeDefaultWindowRecord({{0, 0, 480, 640}, false, true}, &record);
  // Changes the exclusive bit alone: cleared for a shared file, set for a single user, with the
  // other flags left as they were.
  record.docFlags = multiUser ? record.docFlags & ~uint32_t(shell::kDocExclusive)
                              : record.docFlags | uint32_t(shell::kDocExclusive);
  if (int16_t error = shell::PutStoredWindowRecord(file.slot(), kWindowRecordKey, record))
    return Fail(std::string("cannot store the window record: ") + EngineErrorText(error));
  for (const std::string& id : plugIns) {
    if (id.size() != 4) return Fail("a plug-in id has four characters: " + id);
    // Byte 0 counts the five bytes after it: a 4 and then the id's characters. "ABCD" gives 5, 4,
    // 'A', 'B', 'C', 'D'.
    const uint8_t key[6] = {5, 4, uint8_t(id[0]), uint8_t(id[1]), uint8_t(id[2]), uint8_t(id[3])};
    // Makes the settings path if the file does not have it yet. The id is then stored as a key
    // below it, with no value.
    tabulo::core::NodeCursor settings(file.slot(), tabulo::core::kViewSetupPathKey,
                                      tabulo::core::NodeCursor::Missing::kCreate);
    if (!settings.open()) return Fail(std::string("cannot open the settings: ") + EngineErrorText(settings.error()));
    if (int16_t error = tabulo::core::StorePutKey(settings.slot(), key))
      return Fail("cannot turn on the plug-in " + id + ": " + EngineErrorText(error));
  }
  return 0;
}

int WriteGroups(const std::string& path, const std::vector<GroupLines>& groups) {
  namespace pw = tabulo::passwords;
  // With no groups the file is not even opened, so no checksum is written either.
  if (groups.empty()) return 0;
  FileSlot file;
  if (int status = OpenForWriting(&file, path)) return status;
  pw::PasswordDocument document;
  document.fileSlot = file.slot();
  for (const GroupLines& group : groups) {
    // Filled by CreateGroup and then used for the memberships and the field access of this group.
    uint8_t groupKey[256] = {};
    if (int16_t error = pw::CreateGroup(&document, group.name, groupKey))
      return Fail("cannot make the group " + group.name + ": " + EngineErrorText(error));
    // The names are all turned into keys before a membership is changed, so an unknown password is
    // refused first.
    std::vector<pw::OwnedKey> members;
    for (const std::string& password : group.passwords) {
      pw::PasswordEntry entry;
      pw::OwnedKey key;
      if (!pw::FindPasswordEntry(file.slot(), password, &entry, key.get()))
        return Fail("the group " + group.name + " names no password " + password);
      members.push_back(key);
    }
    // The first group takes in every password: only those named stay.
    for (const pw::OwnedKey& password : pw::PasswordKeys(file.slot())) {
      // Goes over every password in the list, not only the named ones, because the others have to
      // be taken out. With A, B and C in the list and only B named, A and C are set to false and B
      // to true.
      bool named = false;
      for (const pw::OwnedKey& member : members) named = named || tabulo::core::KeyCompare(member.get(), password.get());
      if (int16_t error = pw::SetGroupMember(&document, password.get(), groupKey, named))
        return Fail("cannot store the group " + group.name + ": " + EngineErrorText(error));
    }
    for (const auto& [name, access] : group.fieldAccess) {
      tabulo::core::StoreKey fieldKey;
      if (!FieldKeyByName(file.slot(), name, fieldKey)) return Fail("the group " + group.name + " names no field " + name);
      // Only "read" gives read-only access; another word means no access. Fields that are not
      // listed get no code written here.
      if (int16_t error = pw::SaveObjectGroupCode(file.slot(), pw::FieldPath(fieldKey).get(), groupKey,
                                                  access == "read" ? pw::kReadOnlyAccess : pw::kNoAccess))
        return Fail("cannot store the group " + group.name + ": " + EngineErrorText(error));
    }
  }
  // Runs once, after the last group, so that it sees the list in its final state. A new step that
  // changes passwords or groups belongs before it.
  if (int16_t error = pw::StorePasswordChecksum(file.slot()))
    return Fail(std::string("cannot store the password list's checksum: ") + EngineErrorText(error));
  return 0;
}

// Reports what a password may do with the fields. The order is fixed: find the entry, make it the
// document's current password, compute the access, and only then ask about each field.
int PrintFieldAccess(const std::string& path, const std::string& password, const std::vector<std::string>& fields) {
  namespace pw = tabulo::passwords;
  FileSlot file;
  if (int status = OpenForWriting(&file, path)) return status;
  pw::PasswordDocument document;
  document.fileSlot = file.slot();
  pw::PasswordEntry entry;
  pw::OwnedKey key;
  if (!pw::FindPasswordEntry(file.slot(), password, &entry, key.get())) return Fail("no password " + password);
  // Puts the entry in place as the current, matched password. ComputeFieldAccess is given nothing
  // but the document, so this has to be filled in before it is called.
  document.current.privileges = entry.Privileges();
  document.current.matched = true;
  // Salt and hash are copied as one block, so the two must lie next to each other in both places.
  std::memcpy(document.current.saltAndHash, entry.SaltAndHash(), pw::kSaltBytes + pw::kHashBytes);
  // A field whose index language is not installed here stops the walk
  // (2014) as in the program; the fields before it are computed.
  if (pw::ComputeFieldAccess(&document) == 1) return Fail("the password left the list");
  for (const std::string& name : fields) {
    tabulo::core::StoreKey fieldKey;
    if (!FieldKeyByName(file.slot(), name, fieldKey)) return Fail("no field " + name);
    static const char* const kCodes[] = {"none", "full", "read"};
    // The code is the index into kCodes: 0 prints "none", 1 "full" and 2 "read". Anything higher
    // prints "?" instead of reading past the table.
    const uint8_t code = pw::CanAccessField(&document, fieldKey);
    std::printf("%s %s\n", name.c_str(), code < 3 ? kCodes[code] : "?");
  }
  return 0;
}

int AddPasswords(const std::string& path, const std::vector<std::string>& items) {
  std::vector<std::pair<std::string, uint16_t>> passwords;
  for (const std::string& item : items) {
    // The last "=" splits the item, so a password may contain one: "a=b=C0" is the password "a=b"
    // with the word 0xC0.
    const size_t equals = item.rfind('=');
    char* end = nullptr;
    const unsigned long word = equals == std::string::npos ? 0 : std::strtoul(item.c_str() + equals + 1, &end, 16);
    // The test for a missing "=" must come first, because end is still null then. The rest refuse
    // a word without digits, one with characters left over and one above 16 bits.
    if (equals == std::string::npos || end == item.c_str() + equals + 1 || *end != '\0' || word > 0xFFFF)
      return Fail("expected TEXT=WORD (hexadecimal): " + item);
    passwords.emplace_back(item.substr(0, equals), uint16_t(word));
  }
  // Reached only when each item has been read, so one bad item means that the file is not opened
  // at all.
  return WritePasswordList(path, passwords);
}

int ListDatabaseKeys(const std::string& path) {
  FileSlot file;
  if (!SpecFromPath(path, file.spec())) return Fail("bad file name " + path);
  // Opens the file itself instead of through OpenForWriting, which passes 0 where this passes 1 as
  // the last argument.
  if (!tabulo::core::StoreOpenFile(file.slot(), file.spec(), file.block(), 0, 1))
    return Fail("cannot open " + path + " (error " + std::to_string(tabulo::core::StoreLastResult) + ")");
  std::fputs(tabulo::core::ListKeys(file.slot()).c_str(), stdout);
  return 0;
}

}  // namespace tqdb
