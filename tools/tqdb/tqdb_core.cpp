// newdb and keys: the file is reached through a storage slot, as the
// application reaches it, so the listing shows what the core sees.
#include "tqdb_core.h"

#include <cstdio>
#include <cstdlib>

#include "key_listing.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "password_list.h"
#include "storage_facade.h"
#include "tqdb_engine.h"

namespace tqdb {
namespace {

// A slot bound to one file for the life of a command.
class FileSlot {
 public:
  FileSlot() = default;
  ~FileSlot() { tabulo::core::StoreCloseFile(slot_); }
  FileSlot(const FileSlot&) = delete;
  FileSlot& operator=(const FileSlot&) = delete;
  int16_t slot() const { return slot_; }
  QVFS* spec() { return &spec_; }
  NetFileBlock* block() { return &block_; }

 private:
  QVFS spec_ = {};
  NetFileBlock block_ = {};
  tabulo::core::NodeCursor cursor_;  // freed after the file is closed
  int16_t slot_ = cursor_.slot();
};

}  // namespace

namespace {

int CreateDatabase(const std::string& path, bool stampRelease) {
  FileSlot file;
  if (!SpecFromPath(path, file.spec())) return Fail("bad file name " + path);
  if (!tabulo::core::StoreCreateFile(file.slot(), file.spec(), file.block()))
    return Fail("cannot create " + path + " (error " + std::to_string(tabulo::core::StoreLastResult) + ")");
  tabulo::core::WriteNewFileRootKeys(file.slot());
  if (stampRelease) {
    // The program opens only files that name the release that made them.
    static const uint8_t kCreationVersionKey[] = {4, 1, 2, 1, 5};
    static const uint8_t kThisRelease[] = {7, 'P', 'r', 'o', ' ', '5', '.', '0'};
    tabulo::core::StorePut(file.slot(), kCreationVersionKey, kThisRelease);
  }
  return 0;
}

}  // namespace

int NewDatabase(const std::string& path) { return CreateDatabase(path, false); }

int NewReleaseDatabase(const std::string& path) { return CreateDatabase(path, true); }

int WritePasswordList(const std::string& path, const std::vector<std::pair<std::string, uint16_t>>& passwords) {
  FileSlot file;
  if (!SpecFromPath(path, file.spec())) return Fail("bad file name " + path);
  if (!tabulo::core::StoreOpenFile(file.slot(), file.spec(), file.block(), 0, 0))
    return Fail("cannot open " + path + " (error " + std::to_string(tabulo::core::StoreLastResult) + ")");
  tabulo::passwords::PasswordDocument document;
  document.fileSlot = file.slot();
  tabulo::passwords::EnsurePasswordList(&document);
  for (const auto& [password, privileges] : passwords)
    if (!tabulo::passwords::CreatePassword(&document, password, privileges, nullptr))
      return Fail("cannot add the password " + password);
  return 0;
}

int AddPasswords(const std::string& path, const std::vector<std::string>& items) {
  std::vector<std::pair<std::string, uint16_t>> passwords;
  for (const std::string& item : items) {
    const size_t equals = item.rfind('=');
    char* end = nullptr;
    const unsigned long word = equals == std::string::npos ? 0 : std::strtoul(item.c_str() + equals + 1, &end, 16);
    if (equals == std::string::npos || end == item.c_str() + equals + 1 || *end != '\0' || word > 0xFFFF)
      return Fail("expected TEXT=WORD (hexadecimal): " + item);
    passwords.emplace_back(item.substr(0, equals), uint16_t(word));
  }
  return WritePasswordList(path, passwords);
}

int ListDatabaseKeys(const std::string& path) {
  FileSlot file;
  if (!SpecFromPath(path, file.spec())) return Fail("bad file name " + path);
  if (!tabulo::core::StoreOpenFile(file.slot(), file.spec(), file.block(), 0, 1))
    return Fail("cannot open " + path + " (error " + std::to_string(tabulo::core::StoreLastResult) + ")");
  std::fputs(tabulo::core::ListKeys(file.slot()).c_str(), stdout);
  return 0;
}

}  // namespace tqdb
