// Stored file references on a real database file over a table of drives:
// the items built in their order, uses kept through store, retain, release
// and update, and resolution after the files have moved (together, to a
// drive of the same label, under a toggled extension, under the alternate
// name), with stop-at-not-found, a busy file, remembered files, the
// fallback beside the referring file and climbing above the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/item_list.h"
#include "core/xcore.h"
#include "editing_fixture.h"
#include "file_refs.h"
#include "stored_ref_items.h"
#include "table_volumes.h"

namespace tabulo::documents {
namespace {

using namespace tabulo::core;

// Folds the letter case of lookups. The tables are not folded themselves, so the entries of files,
// busy and open, and the file names keying shared and anywhere, must be written in capitals or
// they are never matched.
std::string Upper(std::string text) {
  // A char may be negative, and std::toupper is undefined for negative values other than EOF,
  // hence the cast.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Files whose names compare without case, as the system's do, busy files,
// short names and the two folders.
class TreeVolumes : public TableVolumes {
 public:
  bool FileExists(const std::string& path) override { return files.count(Upper(path)) != 0; }
  // Looked up by exact spelling, unlike FileExists. A path without an entry has an empty short
  // path, and references stored then get neither 'SPAT' nor 'SRPT', which is why those two appear
  // in one test alone.
  std::string ShortPath(const std::string& path) override {
    auto found = shortPaths.find(path);
    return found == shortPaths.end() ? std::string() : found->second;
  }
  std::string CurrentFolder() override { return current; }
  std::string ProgramFolder() override { return program; }
  // The path is logged before the outcome is decided, so failed and busy attempts show up in
  // trials too. Busy is checked first and does not require the path to be in files.
  int16_t TrialOpen(const std::string& path) override {
    trials.push_back(path);
    if (busy.count(Upper(path))) return -54;
    return ReferenceVolumes::TrialOpen(path);
  }
  // Drive N: stands for the one mapped drive. The three characters of "N:\" are replaced by the
  // share, so N:\D\F.TQ5 becomes \\SERVER\SHARE\D\F.TQ5.
  bool UniversalName(const std::string& path, std::string* universal) override {
    if (path.compare(0, 3, "N:\\") != 0) return false;
    *universal = "\\\\SERVER\\SHARE\\" + path.substr(3);
    return true;
  }

  std::set<std::string> busy;
  std::map<std::string, std::string> shortPaths;
  // Both end in a backslash, like the folders handed to StoreFileRef, because folder and name are
  // joined without adding one.
  std::string current = "C:\\WORK\\", program = "C:\\PROGRAM\\";
  // Grows over the whole test. Clear it before a call whose attempts are to be checked alone.
  std::vector<std::string> trials;
};

// Shares one document and one drive table among the helpers. Tests change volumes_ between storing
// and resolving to play a move of the files, while the stored references stay in doc_.
class FileRefs : public testing::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The labels matter as much as the letters: a volume path starts with the label, as in
    // SYSTEM:WORK:H.TQ5, so changing this table later moves a volume to another drive.
    volumes_.labels = {{'C', "SYSTEM"}, {'D', "DATA"}};
  }
  // The result points at doc_ and leaves shared and host at their defaults; the network tests set
  // those on the returned value.
  ReferringFile From(const std::string& path) { return ReferringFile{&doc_, path}; }

  // The reference's items in stored order, each as type=text.
  std::vector<std::string> Items(const uint8_t* key) { return StoredRefItems(&doc_, key); }
  // Gives -1 when the key has no items, so a reference that is gone can be told from one with a
  // count. A fetched list must be disposed of before returning.
  int Uses(const uint8_t* key) {
    ItemList list;
    if (!CatalogGetItems(&doc_, kCatalogFileReferences, key, &list)) return -1;
    int uses = int(list.useCount);
    ItemListDispose(&list);
    return uses;
  }
  // A reference of given items only, as an earlier release's file leaves them.
  void StoreItems(const std::vector<std::pair<const char*, std::string>>& items, uint8_t* key) {
    StoreRefItems(&doc_, items, key);
  }
  // The folder is taken by value because StoreFileRef writes through its pointer. The returned
  // first key byte lets a caller check that a key was assigned.
  uint8_t Stored(const std::string& referring, std::string folder, const std::string& name, uint8_t* key) {
    // The key must be cleared first: StoreFileRef gives back the use of the key it is passed, and
    // callers pass uninitialised arrays or keys of references that are to stay stored.
    std::memset(key, 0, 6);
    EXPECT_TRUE(StoreFileRef(From(referring), &folder, name, volumes_, key));
    return key[0];
  }

  TreeVolumes volumes_;
};

TEST_F(FileRefs, ItemsAreBuiltInTheirOrder) {
  // Both files need an entry here: the short relative path below is the way from one short form to
  // the other, out of HERE and into SUB.
  volumes_.shortPaths = {{"C:\\Alpha Files\\Sub\\Long Name.TQ5", "C:\\ALPHAF~1\\SUB\\LONGNA~1.TQ5"},
                         {"C:\\Alpha Files\\Here\\R.TQ5", "C:\\ALPHAF~1\\HERE\\R.TQ5"}};
  uint8_t key[6];
  ASSERT_GT(Stored("C:\\Alpha Files\\Here\\R.TQ5", "C:\\Alpha Files\\Sub\\", "Long Name.TQ5", key), 0);
  // In the relative paths a second leading colon climbs one folder, here out of Here into Sub, and
  // the letters are capitals while 'FPTH' keeps its spelling. The name starts with its length,
  // 0x0D for 13 characters. The folder ends in a zero byte, appended separately because a string
  // made from a literal stops at the first zero.
  EXPECT_EQ(Items(key), (std::vector<std::string>{
                            "FPTH=SYSTEM:Alpha Files:Sub:Long Name.TQ5",
                            "SPAT=SYSTEM:ALPHAF~1:SUB:LONGNA~1.TQ5",
                            "RPTH=::SUB:LONG NAME.TQ5",
                            "SRPT=::SUB:LONGNA~1.TQ5",
                            std::string("NAME=\x0D") + "Long Name.TQ5",
                            std::string("WSPC=C:\\Alpha Files\\Sub\\") + '\0',
                        }));
  std::string name;
  ASSERT_TRUE(GetFileRefNamePart(&doc_, kCatalogFileReferences, key, &name));
  EXPECT_EQ(name, "Long Name.TQ5");
  // The last argument asks for the alternate name, the 'MARI' item, which storing a file does not
  // write here.
  EXPECT_FALSE(GetFileRefNamePart(&doc_, kCatalogFileReferences, key, &name, true)) << "no alternate name";
}

TEST_F(FileRefs, MissingLabelsDrivesAndFoldersLeaveItemsOut) {
  volumes_.labels.erase('D');
  // A drive without a label: no volume paths.
  uint8_t key[6];
  ASSERT_GT(Stored("D:\\A\\R.TQ5", "D:\\X\\", "F.TQ5", key), 0);
  // The literal is split after \x05 because F is a hexadecimal digit: joined, \x05F would be read
  // as one escape.
  EXPECT_EQ(Items(key), (std::vector<std::string>{"RPTH=::X:F.TQ5", "NAME=\x05" "F.TQ5",
                                                  std::string("WSPC=D:\\X\\") + '\0'}));
  // Another drive: no relative path.
  ASSERT_GT(Stored("C:\\A\\R.TQ5", "D:\\X\\", "G.TQ5", key), 0);
  // The volume path is missing as well, since D: is still without its label. That leaves the name
  // and the folder as the two items.
  EXPECT_EQ(Items(key), (std::vector<std::string>{"NAME=\x05" "G.TQ5", std::string("WSPC=D:\\X\\") + '\0'}));
  // No folder: the current one. No name: nothing stored, the key unchanged.
  std::string folder;
  // The empty folder is filled in through the pointer. Both files then lie in the same folder, so
  // the relative path is the bare name without a colon.
  ASSERT_TRUE(StoreFileRef(From("C:\\WORK\\R.TQ5"), &folder, "H.TQ5", volumes_, key));
  EXPECT_EQ(folder, "C:\\WORK\\");
  EXPECT_EQ(Items(key), (std::vector<std::string>{"FPTH=SYSTEM:WORK:H.TQ5", "RPTH=H.TQ5", "NAME=\x05" "H.TQ5",
                                                  std::string("WSPC=C:\\WORK\\") + '\0'}));
  // The snapshot shows that the refusal comes before the old key is touched; were the use given
  // back first, key would name a reference that no longer exists.
  uint8_t before[6];
  std::memcpy(before, key, 6);
  folder = "C:\\WORK\\";
  EXPECT_FALSE(StoreFileRef(From("C:\\WORK\\R.TQ5"), &folder, "", volumes_, key));
  EXPECT_EQ(std::memcmp(before, key, 6), 0);
  EXPECT_EQ(Uses(key), 1) << "a failed store keeps the old reference's use";
}

TEST_F(FileRefs, UsesFollowStoreRetainReleaseAndUpdate) {
  uint8_t first[6], second[6];
  Stored("C:\\A\\R.TQ5", "C:\\A\\", "F.TQ5", first);
  EXPECT_EQ(Uses(first), 1);
  // Retaining adds a holder without storing anything, so each retain needs a release of its own.
  ASSERT_TRUE(RetainFileRef(&doc_, first));
  EXPECT_EQ(Uses(first), 2);
  // An equal reference shares the stored one.
  Stored("C:\\A\\R.TQ5", "C:\\A\\", "F.TQ5", second);
  EXPECT_EQ(std::memcmp(first, second, 6), 0);
  EXPECT_EQ(Uses(first), 3);
  // Storing over a key gives its use back first.
  std::string folder = "C:\\B\\";
  // The key in second equals first at this point, so the shared count falls from 3 to 2 and the
  // new reference starts at 1.
  ASSERT_TRUE(StoreFileRef(From("C:\\A\\R.TQ5"), &folder, "G.TQ5", volumes_, second));
  EXPECT_NE(std::memcmp(first, second, 6), 0);
  EXPECT_EQ(Uses(first), 2);
  EXPECT_EQ(Uses(second), 1);
  // An update rewrites the items in place; the key and the uses stay.
  folder = "C:\\Moved\\";
  // Whoever holds this key sees the new file after the update, as both remaining uses share the
  // one set of items. Storing instead would have given a new key.
  ASSERT_TRUE(UpdateFileRef(From("C:\\A\\R.TQ5"), &folder, "F2.TQ5", volumes_, first));
  EXPECT_EQ(Uses(first), 2);
  EXPECT_EQ(Items(first), (std::vector<std::string>{"FPTH=SYSTEM:Moved:F2.TQ5", "RPTH=::MOVED:F2.TQ5",
                                                    "NAME=\x06" "F2.TQ5", std::string("WSPC=C:\\Moved\\") + '\0'}));
  uint8_t empty[6] = {};
  EXPECT_FALSE(UpdateFileRef(From("C:\\A\\R.TQ5"), &folder, "F2.TQ5", volumes_, empty));
  // The last use takes the reference with it.
  ASSERT_TRUE(ReleaseFileRef(&doc_, first));
  ASSERT_TRUE(ReleaseFileRef(&doc_, first));
  EXPECT_EQ(Uses(first), -1);
  EXPECT_FALSE(ReleaseFileRef(&doc_, first));
}

TEST_F(FileRefs, ResolutionFindsMovedFiles) {
  // Stored while both files lay in C:\A\B and C:\A\C, and the target's
  // drive was labelled DATA on D.
  uint8_t relative[6], volume[6], beside[6], toggled[6];
  Stored("C:\\A\\B\\R.TQ5", "C:\\A\\C\\", "F.TQ5", relative);
  // A target on another drive has no relative path. The volume path DATA:X:V.TQ5 is what leads to
  // F: once the label has moved there.
  Stored("C:\\A\\B\\R.TQ5", "D:\\X\\", "V.TQ5", volume);
  Stored("C:\\A\\B\\R.TQ5", "C:\\A\\B\\", "S.TQ5", beside);
  Stored("C:\\A\\B\\R.TQ5", "C:\\A\\B\\", "T.TQ5", toggled);
  // Now: the tree moved to E:, the DATA drive became F:, T lost its extension.
  volumes_.labels = {{'C', "SYSTEM"}, {'E', "MOVED"}, {'F', "DATA"}};
  // None of the old places is listed, so a match must come from a rebuilt path. T is listed
  // without its extension and is found by toggling it.
  volumes_.files = {"E:\\TREE\\A\\C\\F.TQ5", "F:\\X\\V.TQ5", "E:\\TREE\\A\\B\\S.TQ5", "E:\\TREE\\A\\B\\T"};
  struct Case {
    const uint8_t* key;
    const char* path;
  };
  const Case cases[] = {
      {relative, "E:\\TREE\\A\\C\\F.TQ5"},
      {volume, "F:\\X\\V.TQ5"},
      {beside, "E:\\TREE\\A\\B\\S.TQ5"},
      {toggled, "E:\\TREE\\A\\B\\T"},
  };
  for (const Case& c : cases) {
    ResolvedFileRef out;
    // The false lets the search go on past missing candidates, and the empty braces mean that no
    // remembered files are consulted.
    ASSERT_TRUE(ResolveFileRef(From("E:\\TREE\\A\\B\\R.TQ5"), kCatalogFileReferences, c.key, volumes_, false, {}, &out))
        << c.path;
    EXPECT_EQ(out.result, 0) << c.path;
    // Folders taken from a relative path come back in capitals and names in their stored spelling,
    // so the comparison ignores case.
    EXPECT_EQ(Upper(out.path()), c.path);
  }
  // The stored name's spelling is kept over the relative path's letter case.
  uint8_t mixed[6];
  Stored("C:\\A\\B\\R.TQ5", "C:\\A\\B\\", "Mixed.TQ5", mixed);
  // The entry is in capitals because the lookup folds its path; it says nothing about how the file
  // is spelled.
  volumes_.files = {"C:\\A\\B\\MIXED.TQ5"};
  ResolvedFileRef out;
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, mixed, volumes_, false, {}, &out));
  EXPECT_EQ(out.name, "Mixed.TQ5");
  // The extension toggled the other way: a stored name without one.
  uint8_t bare[6];
  Stored("C:\\A\\B\\R.TQ5", "C:\\A\\B\\", "U", bare);
  volumes_.files = {"C:\\A\\B\\U.TQ5"};
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, bare, volumes_, false, {}, &out));
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.path(), "C:\\A\\B\\U.TQ5");
}

TEST_F(FileRefs, TheAlternateNameAndTheFoldersAreTried) {
  // A converted reference: name, alternate name and folder only.
  uint8_t key[6];
  // 'MARI' holds the alternate name in the same form as 'NAME', a length byte and then the
  // characters. With no path items, the search has just the stored folder and the two default
  // folders to go by.
  StoreItems({{"NAME", std::string("\x05") + "N.TQ5"}, {"MARI", std::string("\x05") + "N.TQ3"},
              {"WSPC", std::string("D:\\OLD\\") + '\0'}},
             key);
  // The main name is absent from the stored folder, so success here needs the alternate one.
  volumes_.files = {"D:\\OLD\\N.TQ3"};
  ResolvedFileRef out;
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.path(), "D:\\OLD\\N.TQ3");
  // The program's folder, then the current folder.
  volumes_.files = {"C:\\WORK\\N.TQ5", "C:\\PROGRAM\\N.TQ5"};
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  EXPECT_EQ(out.path(), "C:\\PROGRAM\\N.TQ5");
  volumes_.files = {"C:\\WORK\\N.TQ5"};
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  EXPECT_EQ(out.path(), "C:\\WORK\\N.TQ5");
  // Items that are not well-formed are not used: the name's length byte
  // must cover it, a folder must end in its terminator.
  StoreItems({{"NAME", std::string("\x07") + "N.TQ5"}, {"WSPC", std::string("C:\\WORK\\")}}, key);
  EXPECT_FALSE(ResolveFileRef(From("C:\\A\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
}

TEST_F(FileRefs, StopsFallsBackAndRemembers) {
  uint8_t key[6];
  Stored("C:\\A\\B\\R.TQ5", "C:\\A\\C\\", "F.TQ5", key);
  // The sole copy lies in the program's folder, a late candidate, which separates stopping early
  // from going on.
  volumes_.files = {"C:\\PROGRAM\\F.TQ5"};
  ResolvedFileRef out;
  // Stopping at the first missing candidate: its relative place, -43.
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, key, volumes_, true, {}, &out));
  EXPECT_EQ(out.result, -43);
  EXPECT_EQ(out.path(), "C:\\A\\C\\F.TQ5");
  // One attempt proves that stopping comes before the toggled extension is tried as well.
  EXPECT_EQ(volumes_.trials, (std::vector<std::string>{"C:\\A\\C\\F.TQ5"}));
  // Going on: found in the program's folder.
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.path(), "C:\\PROGRAM\\F.TQ5");
  // Nowhere: the name beside the referring file.
  volumes_.files.clear();
  // True means that a place was worked out, not that a file was opened. Callers must look at
  // result, which is -43 here.
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  EXPECT_EQ(out.result, -43);
  EXPECT_EQ(out.path(), "C:\\A\\B\\F.TQ5");
  // A busy file ends the search where it is.
  volumes_.busy = {"C:\\A\\C\\F.TQ5"};
  // A second copy waits in the program's folder. Going on past the busy file would open that one
  // instead of the file meant.
  volumes_.files = {"C:\\A\\C\\F.TQ5", "C:\\PROGRAM\\F.TQ5"};
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  EXPECT_EQ(out.result, -54);
  EXPECT_EQ(out.path(), "C:\\A\\C\\F.TQ5");
  // Remembered files decide first, by name without regard to case.
  auto remembered = [](const std::string& name, std::string* path) {
    if (Upper(name) != "F.TQ5") return Remembered::kNothing;
    *path = "E:\\ELSEWHERE\\F.TQ5";
    return Remembered::kOpened;
  };
  // The relative candidate is still busy and the remembered path is not in files, yet it is taken:
  // neither table is consulted before the callback's answer.
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, remembered, &out));
  EXPECT_EQ(out.path(), "E:\\ELSEWHERE\\F.TQ5");
  auto failed = [](const std::string&, std::string*) { return Remembered::kFailed; };
  // Drops the attempts of the earlier calls, so the emptiness check below speaks for this call
  // alone.
  volumes_.trials.clear();
  EXPECT_FALSE(ResolveFileRef(From("C:\\A\\B\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, failed, &out));
  // A failure still leaves the name, so that the caller can say which file was meant, but no
  // folder.
  EXPECT_EQ(out.folder, "");
  EXPECT_EQ(out.name, "F.TQ5");
  EXPECT_TRUE(volumes_.trials.empty()) << "a file that failed is not tried again";
}

TEST_F(FileRefs, ClimbingAboveTheRootFindsNoFolder) {
  uint8_t key[6];
  // Five colons climb four folders, while the referring file is just one folder deep.
  StoreItems({{"RPTH", ":::::X:F.TQ5"}}, key);
  // This file would be found if climbing stopped at the root instead of failing, so its presence
  // makes the test able to tell the two apart.
  volumes_.files = {"C:\\X\\F.TQ5"};
  ResolvedFileRef out;
  EXPECT_FALSE(ResolveFileRef(From("C:\\A\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  EXPECT_EQ(out.result, -120);
  // With a name, the fallback beside the referring file follows.
  StoreItems({{"RPTH", ":::::X:F.TQ5"}, {"NAME", std::string("\x05") + "F.TQ5"}}, key);
  ASSERT_TRUE(ResolveFileRef(From("C:\\A\\R.TQ5"), kCatalogFileReferences, key, volumes_, false, {}, &out));
  // The fallback replaces the -120 of the failed climb with -43, and the call now returns true.
  EXPECT_EQ(out.result, -43);
  EXPECT_EQ(out.path(), "C:\\A\\F.TQ5");
  uint8_t empty[6] = {};
  EXPECT_FALSE(ResolveFileRef(From("C:\\A\\R.TQ5"), kCatalogFileReferences, empty, volumes_, false, {}, &out));
}

// The network as the references see it: zones, shared documents, nodes and
// their files; every question is logged.
class TableNetwork : public ReferenceNetwork {
 public:
  bool Active() override { return active; }
  std::string OwnZone() override { return ownZone; }
  // Matched by exact path, without folding case, and not entered in asked.
  bool RecordedZone(const std::string& path, std::string* zone, std::string* name) override {
    auto found = recorded.find(path);
    if (found == recorded.end()) return false;
    *zone = found->second.first;
    *name = found->second.second;
    return true;
  }
  bool OpenDocumentAt(const std::string& path) override {
    asked.push_back("open " + path);
    return open.count(Upper(path)) != 0;
  }
  // A filled localPath means that this copy has the document open itself; an empty one means that
  // remote describes another host's document.
  bool SharedDocumentNamed(const std::string& name, RemoteFile* remote, std::string* localPath) override {
    asked.push_back("shared " + name);
    auto found = shared.find(Upper(name));
    if (found == shared.end()) return false;
    *localPath = found->second.first;
    *remote = found->second.second;
    return true;
  }
  // Entries are joined as node/NAME, with the node's spelling exact and the file name in capitals.
  bool FindOnNode(RemoteFile* file) override {
    asked.push_back("node " + file->nodeName + " " + file->fileName);
    return onNode.count(file->nodeName + "/" + Upper(file->fileName)) != 0;
  }
  std::vector<NodeWithFiles> ZoneNodes(std::string* zone) override {
    asked.push_back("zone " + *zone);
    // Indexing adds an empty list for an unknown zone, so such a zone simply has no nodes.
    return zones[*zone];
  }
  // The zone is logged but does not limit the match. On success only the node name is filled in.
  bool FindFileHost(RemoteFile* file) override {
    asked.push_back("anywhere " + file->zoneName + " " + file->fileName);
    auto found = anywhere.find(Upper(file->fileName));
    if (found == anywhere.end()) return false;
    file->nodeName = found->second;
    return true;
  }

  bool active = true;
  std::string ownZone = "Office";
  std::map<std::string, std::pair<std::string, std::string>> recorded;
  std::set<std::string> open;
  std::map<std::string, std::pair<std::string, RemoteFile>> shared;
  std::set<std::string> onNode;
  std::map<std::string, std::vector<NodeWithFiles>> zones;
  std::map<std::string, std::string> anywhere;
  // The order is part of what the tests compare. Active, OwnZone and RecordedZone leave no entry,
  // so an empty list means that no search was made.
  std::vector<std::string> asked;
};

NodeWithFiles NodeOffering(const std::string& node, const std::string& file) {
  NodeWithFiles made;
  made.name = node;
  made.address[0] = 7;
  made.files.push_back({file, 0});
  return made;
}

TEST_F(FileRefs, ASharedReferringFileRecordsTheZoneOfEachDatabaseItNames) {
  TableNetwork network;
  // The recorded name differs from the file's own, so the table can show which goes where: paths
  // keep HELD.TQ5, and 'NAME' takes Held Copy.TQ5 when the referring file is shared.
  network.recorded["C:\\A\\HELD.TQ5"] = {"Sales", "Held Copy.TQ5"};
  // GONE.TQ5 is left out on purpose: a target that does not exist is still given this copy's zone.
  volumes_.files = {"C:\\A\\HELD.TQ5", "C:\\A\\PLAIN.TQ5"};
  struct Case {
    const char* name;
    bool shared;
    std::vector<std::string> tail;  // the items after 'RPTH'
  } cases[] = {
      // The target's own sharing block gives its zone and the name guests see.
      {"HELD.TQ5", true, {"ZONE=\x05Sales", "NAME=\x0DHeld Copy.TQ5", "WSPC=C:\\A\\" + std::string(1, '\0')}},
      // Without one, this copy's zone.
      {"PLAIN.TQ5", true, {"ZONE=\x06Office", "NAME=\x09PLAIN.TQ5", "WSPC=C:\\A\\" + std::string(1, '\0')}},
      {"GONE.TQ5", true, {"ZONE=\x06Office", "NAME=\x08GONE.TQ5", "WSPC=C:\\A\\" + std::string(1, '\0')}},
      // A file nobody else sees records no zone.
      {"HELD.TQ5", false, {"NAME=\x08HELD.TQ5", "WSPC=C:\\A\\" + std::string(1, '\0')}},
  };
  for (const Case& each : cases) {
    ReferringFile from = From("C:\\A\\R.TQ5");
    from.shared = each.shared;
    std::string folder = "C:\\A\\";
    uint8_t key[6] = {};
    ASSERT_TRUE(StoreFileRef(from, &folder, each.name, volumes_, key, &network)) << each.name;
    std::vector<std::string> items = Items(key);
    // Guards the iterator arithmetic below, which skips the two path items.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0], std::string("FPTH=SYSTEM:A:") + each.name);
    EXPECT_EQ(items[1], std::string("RPTH=") + each.name);
    EXPECT_EQ(std::vector<std::string>(items.begin() + 2, items.end()), each.tail) << each.name << each.shared;
  }
}

TEST_F(FileRefs, ARemoteReferenceIsReadBackOnlyWithABoundedZone) {
  RemoteFile file;
  file.fileName = "Far.TQ5";
  file.zoneName = "Sales";
  ItemList items;
  ItemListClear(&items);
  ASSERT_TRUE(BuildRemoteFileRefItems(file, &items));
  uint8_t key[6] = {};
  ASSERT_TRUE(CatalogPutItems(&doc_, kCatalogFileReferences, key, &items, CatalogStore::kShare,
                              ContentIndex::kKeep));
  ItemListDispose(&items);
  // The name comes before the zone here, the reverse of a local reference with a zone, so readers
  // must find items by type and not by position.
  EXPECT_EQ(Items(key), (std::vector<std::string>{"NAME=\x07" "Far.TQ5", "ZONE=\x05Sales"}));
  RemoteFile read;
  ASSERT_TRUE(GetRemoteFileRefSpec(&doc_, kCatalogFileReferences, key, &read));
  EXPECT_EQ(read.fileName, "Far.TQ5");
  EXPECT_EQ(read.zoneName, "Sales");
  // The node is not among the stored items, so name and address come back blank and the host has
  // to be found again on the network.
  EXPECT_EQ(read.nodeName, "");
  EXPECT_EQ(std::count(read.nodeAddress, read.nodeAddress + 36, 0), 36);
  const std::string name = std::string("\x07") + "Far.TQ5";
  struct Case {
    std::string zone;
    bool used;
  } cases[] = {
      {std::string(1, char(32)) + std::string(32, 'z'), true},
      {std::string(1, char(33)) + std::string(33, 'z'), false},  // over 32 characters
      {std::string(1, char(5)) + "Sale", false},                 // length byte past the item
      {std::string(), false},
  };
  // The bound counts the characters after the length byte: 32 pass and 33 fail. A zone of 4
  // characters under a length byte of 5 is refused rather than read past its end, and so is an
  // item with no length byte.
  for (const Case& each : cases) {
    StoreItems({{"NAME", name}, {"ZONE", each.zone}}, key);
    EXPECT_EQ(GetRemoteFileRefSpec(&doc_, kCatalogFileReferences, key, &read), each.used) << each.zone.size();
  }
  StoreItems({{"ZONE", std::string("\x05Sales")}}, key);
  EXPECT_FALSE(GetRemoteFileRefSpec(&doc_, kCatalogFileReferences, key, &read)) << "no name";
  // Building applies the same limit as reading, so a zone that could not be read back is refused
  // before it is stored.
  file.zoneName = std::string(33, 'z');
  ItemListClear(&items);
  EXPECT_FALSE(BuildRemoteFileRefItems(file, &items));
  ItemListDispose(&items);
}

TEST_F(FileRefs, TheNetworkIsAskedAfterTheLocalCandidates) {
  RemoteFile host;
  host.nodeName = "Host A";
  host.zoneName = "Office";
  // The last local candidate (the current folder, the extension toggled) is
  // looked for among the open documents before the whole network is asked.
  const std::string kLastTried = "open C:\\WORK\\F";
  RemoteFile guestCopy;
  guestCopy.fileName = "F.TQ5";
  guestCopy.nodeName = "Host B";
  struct Case {
    const char* what;
    bool active;
    bool guest;
    std::string zone;  // the reference's 'ZONE' item, empty for none
    std::function<void(TableNetwork&, TreeVolumes&)> arrange;
    int16_t result;
    std::string found;  // a local path, or "node/name" for a remote file
    std::vector<std::string> asked;
  } cases[] = {
      {"busy, open here", true, false, "", [](TableNetwork& n, TreeVolumes& v) {
         // Busy because this copy has it open: finding it among the open documents turns -54 into
         // 0.
         v.files = {"C:\\A\\C\\F.TQ5"};
         v.busy = {"C:\\A\\C\\F.TQ5"};
         n.open = {"C:\\A\\C\\F.TQ5"};
       }, 0, "C:\\A\\C\\F.TQ5", {"open C:\\A\\C\\F.TQ5"}},
      {"busy, open without the extension", true, false, "", [](TableNetwork& n, TreeVolumes& v) {
         v.files = {"C:\\A\\C\\F.TQ5"};
         v.busy = {"C:\\A\\C\\F.TQ5"};
         n.open = {"C:\\A\\C\\F"};
       }, 0, "C:\\A\\C\\F", {"open C:\\A\\C\\F.TQ5", "open C:\\A\\C\\F"}},
      {"busy, not open: stays busy", true, false, "", [](TableNetwork&, TreeVolumes& v) {
         // The third question repeats the first. It is the check of the last candidate, and the
         // search ended on the busy file.
         v.files = {"C:\\A\\C\\F.TQ5"};
         v.busy = {"C:\\A\\C\\F.TQ5"};
       }, -54, "C:\\A\\C\\F.TQ5", {"open C:\\A\\C\\F.TQ5", "open C:\\A\\C\\F", "open C:\\A\\C\\F.TQ5"}},
      {"a guest document of the name", true, false, "", [&](TableNetwork& n, TreeVolumes&) {
         // The empty local path marks the document as another host's, so the result is remote.
         n.shared["F.TQ5"] = {"", guestCopy};
       }, 0, "Host B/F.TQ5", {"shared F.TQ5"}},
      {"a document this copy shares", true, false, "", [](TableNetwork& n, TreeVolumes&) {
         n.shared["F.TQ5"] = {"E:\\SHARED\\F.TQ5", RemoteFile()};
       }, 0, "E:\\SHARED\\F.TQ5", {"shared F.TQ5"}},
      {"a guest's own host, the other name", true, true, "", [](TableNetwork& n, TreeVolumes&) {
         // Only the toggled name is on the host, so both names must be asked there, the stored one
         // first.
         n.onNode = {"Host A/F"};
       }, 0, "Host A/F", {"shared F.TQ5", "node Host A F.TQ5", "node Host A F"}},
      {"a guest's host without it, then anywhere", true, true, "", [](TableNetwork& n, TreeVolumes&) {
         n.anywhere["F.TQ5"] = "Host C";
       }, 0, "Host C/F.TQ5", {"shared F.TQ5", "node Host A F.TQ5", "node Host A F", kLastTried, "anywhere * F.TQ5"}},
      {"another zone's node", true, false, "Sales", [](TableNetwork& n, TreeVolumes&) {
         // The node offers the name in small letters. It matches without regard to case, and the
         // result keeps the reference's spelling.
         n.zones["Sales"] = {NodeOffering("Host D", "f.tq5")};
       }, 0, "Host D/F.TQ5", {"shared F.TQ5", "zone Sales"}},
      {"another zone without it", true, false, "Sales", [](TableNetwork& n, TreeVolumes&) {
         // Host C has the file, but a reference bound to another zone is not widened to the whole
         // network when that zone lacks it.
         n.zones["Sales"] = {NodeOffering("Host D", "G.TQ5")};
         n.anywhere["F.TQ5"] = "Host C";
       }, -43, "C:\\A\\B\\F.TQ5", {"shared F.TQ5", "zone Sales", kLastTried}},
      {"this copy's zone: anywhere", true, false, "Office", [](TableNetwork& n, TreeVolumes&) {
         // The zone equals ownZone, so its nodes are not listed; the wider search runs after the
         // local candidates, with * for the zone.
         n.anywhere["F.TQ5"] = "Host C";
       }, 0, "Host C/F.TQ5", {"shared F.TQ5", kLastTried, "anywhere * F.TQ5"}},
      {"any zone, nowhere", true, false, "*", [](TableNetwork&, TreeVolumes&) {}, -43, "C:\\A\\B\\F.TQ5",
       {"shared F.TQ5", kLastTried, "anywhere * F.TQ5"}},
      {"no zone, not a guest: no search", true, false, "", [](TableNetwork& n, TreeVolumes&) {
         // Host C would answer, but without a zone or a host the question is never put.
         n.anywhere["F.TQ5"] = "Host C";
       }, -43, "C:\\A\\B\\F.TQ5", {"shared F.TQ5", kLastTried}},
      {"no transport", false, false, "Office", [](TableNetwork& n, TreeVolumes&) {
         n.anywhere["F.TQ5"] = "Host C";
       }, -43, "C:\\A\\B\\F.TQ5", {}},
  };
  for (const Case& each : cases) {
    uint8_t key[6];
    std::vector<std::pair<const char*, std::string>> items = {{"RPTH", "::C:F.TQ5"},
                                                              {"NAME", std::string("\x05") + "F.TQ5"}};
    // The length byte goes in front, as a zone without it would not be accepted.
    if (!each.zone.empty()) items.push_back({"ZONE", std::string(1, char(each.zone.size())) + each.zone});
    StoreItems(items, key);
    TableNetwork network;
    network.active = each.active;
    // A fresh table for each case, so that files and busy entries of the case before do not leak
    // in.
    volumes_ = TreeVolumes();
    volumes_.labels = {{'C', "SYSTEM"}};
    each.arrange(network, volumes_);
    ReferringFile from = From("C:\\A\\B\\R.TQ5");
    // The host pointer alone makes the referring file a guest's, and host outlives the loop.
    if (each.guest) from.host = &host;
    ResolvedFileRef out;
    ASSERT_TRUE(ResolveFileRef(from, kCatalogFileReferences, key, volumes_, false, {}, &out, &network)) << each.what;
    EXPECT_EQ(out.result, each.result) << each.what;
    const std::string found = out.remote ? out.hosted.nodeName + "/" + out.name : out.path();
    // A guest's fallback is the program's folder.
    const std::string expected = each.guest && each.result == -43 ? "C:\\PROGRAM\\F.TQ5" : each.found;
    EXPECT_EQ(found, expected) << each.what;
    EXPECT_EQ(network.asked, each.asked) << each.what;
  }
}

TEST(UniversalPath, UniversalPathsStandAndMappedDrivesAreAsked) {
  TreeVolumes volumes;
  std::string universal;
  // TreeVolumes answers for N: alone, so success here shows that a path already in universal form
  // is accepted without its help.
  ASSERT_TRUE(GetUniversalPath("\\\\HOST\\S\\F.TQ5", volumes, &universal));
  EXPECT_EQ(universal, "\\\\HOST\\S\\F.TQ5");
  ASSERT_TRUE(GetUniversalPath("N:\\D\\F.TQ5", volumes, &universal));
  EXPECT_EQ(universal, "\\\\SERVER\\SHARE\\D\\F.TQ5");
  EXPECT_FALSE(GetUniversalPath("C:\\D\\F.TQ5", volumes, &universal));
}

}  // namespace
}  // namespace tabulo::documents
