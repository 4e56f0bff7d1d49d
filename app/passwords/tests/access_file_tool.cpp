// Makes and checks database files with an access model, for the test that
// reads them back with `tqdb walk` and Python's hashlib and zlib:
//
//   access_file_tool make FILE    passwords "Admin" (entire file) and "clerk"
//                                 (open and print); group "Sales" holding clerk,
//                                 read-only on field 1, no access to layout 2
//   access_file_tool kill FILE    adds a password, flushes, and is killed as
//                                 the define passwords dialog could be
//   access_file_tool verify FILE  prints "list sound" or "list damaged"
//   access_file_tool iterations   prints the hash's round count
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "core_assembly.h"
#include "fields/field_area.h"
#include "group_access.h"
#include "key_schema.h"
#include "node_cursor.h"
#include "password_list.h"
#include "storage_engine.h"

namespace {

using namespace tabulo;
using namespace tabulo::passwords;

// Makes, alters or checks one database file from the command line, so that other programs can read
// the result. The main function starts the core with the services put together here, turns the
// path into a file spec and opens or creates the file in a cursor's slot. That slot is all Make,
// Kill and the list check need to reach the file. The exit status is 0 for success, 1 for a step
// that failed and 2 for bad arguments; a damaged list still exits with 0, so a caller has to read
// the printed line.
core::CoreServices Services(const core::ShellServices* shell) {
  core::CoreServices services;
  services.shell = shell;
  services.registry = &core::PlatformAppRegistry();
  services.indexLanguageMap = core::EveryIndexLanguage();
  services.relationships = &core::NoRelationships();
  services.containerUses = &core::NoContainerUses();
  services.recordState = &core::NoRecordStateHooks();
  services.plugInNotices = &core::NoPlugInNotices();
  services.recordDisplay = &core::NoRecordDisplay();
  services.network = &core::NoNetwork();
  services.hostedRequests = core::NoHostedRequests();
  services.documentFiles = &core::NoDocumentFiles();
  services.summaryValues = core::NoSummaryValues();
  services.valueListItems = core::NoValueLists();
  return services;
}

// Splits at the last slash and leaves the slash with the folder: "/tmp/a.TQ5" gives "/tmp/" and
// "a.TQ5", and a bare name gives an empty folder. A name over 255 bytes is refused because its
// length has to fit the one-byte nameLength.
bool SpecOf(const std::string& path, QVFS* spec) {
  // The copies below write no terminator. Zeroing first, with the folder held shorter than its
  // buffer, leaves a zero after the folder text.
  std::memset(spec, 0, sizeof *spec);
  size_t separator = path.find_last_of('/');
  std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  if (name.empty() || name.size() > 255 || folder.size() >= sizeof spec->folder) return false;
  spec->nameLength = uint8_t(name.size());
  std::memcpy(spec->name, name.data(), name.size());
  std::memcpy(spec->folder, folder.data(), folder.size());
  return true;
}

int16_t AddField(int16_t slot, uint8_t n) {
  core::FieldDocument fields{};
  fields.localSlot = slot;
  fields.mainSlot = slot;
  TFieldDefinition definition{};
  definition.storageKind = core::kStandardField;
  definition.dataType = core::kTextType;
  definition.access = 1;
  definition.repetitions = 1;
  return core::PutFieldDef(&fields, core::KeyOfByte(n), definition);
}

int16_t AddLayout(int16_t slot, uint8_t n) {
  // The first byte is the length of the text after it.
  const uint8_t name[4] = {3, 'L', 'a', 'y'};
  return core::StorePut(slot, Joined(LayoutPath(core::KeyOfByte(n)).get(), core::KeyOfByte(1)).get(), name);
}

// Each call answers 0 when done, so the chains stop at the first error. Fields and layouts come
// before the group because creating a group enters the objects that exist by then.
int Make(int16_t slot) {
  if (core::WriteNewFileRootKeys(slot) || AddField(slot, 1) || AddField(slot, 2) || AddLayout(slot, 1) ||
      AddLayout(slot, 2))
    return 1;
  PasswordDocument document;
  document.fileSlot = slot;
  OwnedKey admin, clerk, sales;
  // Both passwords exist when Sales is made, and the first group takes in every password. Admin is
  // therefore taken out again, which leaves clerk as the only member.
  if (CreatePassword(&document, "Admin", kFullAccessWord, admin.get()) ||
      CreatePassword(&document, "clerk", kOpenPrivilege | kPrintPrivilege, clerk.get()) ||
      CreateGroup(&document, "Sales", sales.get()) || SetGroupMember(&document, admin.get(), sales.get(), false) ||
      SaveObjectGroupCode(slot, FieldPath(core::KeyOfByte(1)).get(), sales.get(), kReadOnlyAccess) ||
      SaveObjectGroupCode(slot, LayoutPath(core::KeyOfByte(2)).get(), sales.get(), kNoAccess))
    return 1;
  return VerifyPasswordList(slot) ? 0 : 1;
}

int Kill(int16_t slot) {
  PasswordDocument document;
  document.fileSlot = slot;
  // The flush has to come before the signal: SIGKILL cannot be caught, so neither the close nor
  // the core's shutdown in main will run.
  if (CreatePassword(&document, "temp", kOpenPrivilege, nullptr) || core::StoreFlushAll()) return 1;
  std::fflush(stdout);
  std::raise(SIGKILL);
  // Reached only if the signal could not be raised, so it counts as a failure.
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "iterations") {
    std::printf("%u\n", unsigned(kPasswordHashIterations));
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: access_file_tool make|kill|verify FILE\n");
    return 2;
  }
  std::string command = argv[1];
  // Static, so the pointer passed to the core stays valid until after StopCore.
  static core::ShellServices shell = core::StandInShellServices();
  if (core::StartCore(Services(&shell)).error != 0) return 1;
  QVFS spec;
  NetFileBlock block = {};
  if (!SpecOf(argv[2], &spec)) return 2;
  int result = 2;
  {
    // The block ends the cursor's life before StopCore runs.
    core::NodeCursor file;
    bool opened = command == "make" ? core::StoreCreateFile(file.slot(), &spec, &block)
                                    : core::StoreOpenFile(file.slot(), &spec, &block, 0, command == "verify" ? 1 : 0);
    if (!opened) {
      std::fprintf(stderr, "access_file_tool: cannot open %s\n", argv[2]);
      result = 1;
    } else if (command == "make") {
      result = Make(file.slot());
    } else if (command == "kill") {
      result = Kill(file.slot());
    } else if (command == "verify") {
      std::printf("list %s\n", VerifyPasswordList(file.slot()) ? "sound" : "damaged");
      result = 0;
    }
    const int16_t closed = opened ? core::StoreCloseFile(file.slot()) : int16_t(0);
    if (closed != 0) {
      std::printf("close failed %d\n", int(closed));
      // A failed close spoils a success but does not replace an earlier error status.
      if (result == 0) result = 1;
    }
  }
  core::StopCore();
  return result;
}
