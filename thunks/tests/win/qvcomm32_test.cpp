// QVCOMM32 under the stand-in kernel: registration of the 16-bit library
// beside it, and for every export the call index, the argument block and
// the translation list that reach the 16-bit side, with each listed pointer
// translated during the call and given back afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "recording_library.h"
#include "translation_list.h"

namespace thunks_test {
namespace {

using DialPhone1 = DWORD(WINAPI*)(LPSTR, LPSTR);
using NoArguments = DWORD(WINAPI*)();
using SendMail = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG);
using Address = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc,
                               FLAGS, ULONG, LPULONG, lpMapiRecipDesc*);
using FreeBuffer = ULONG(WINAPI*)(LPVOID);
using FontAvailable = DWORD(WINAPI*)(const char*, int32_t, int32_t, int32_t, int32_t);

// Gives the signed byte distance of each cell in [first, first + count) from `base`, in list
// order. The range is not checked against the vector, so callers first make sure that the list is
// long enough.
std::string Offsets(const char* name, const std::vector<void*>& cells, size_t first, size_t count,
                    const void* base) {
  std::string line = std::string("offsets ") + name;
  for (size_t i = first; i < first + count; ++i)
    line += " " + std::to_string(static_cast<const char*>(cells[i]) - static_cast<const char*>(base));
  return line;
}

// With no library installed, registration answers 0, DllMain passes that on as its result, and so
// LoadLibraryA gives null.
TEST(CommunicationThunksWithoutASixteenBitSide, RegisterBesideThemselvesAndDoNotLoad) {
  RemoveRecordingLibrary();
  ThunkServicesClearJournal();
  const std::string path = BesideTestProgram("QVCOMM32.DLL");
  EXPECT_EQ(LoadLibraryA(path.c_str()), nullptr);
  std::string folder = path.substr(0, path.size() - std::strlen("QVCOMM32.DLL"));
  // DllMain uppercases the module path before it derives the 16-bit path, so the folder is
  // expected in capitals while the library's own name keeps its mixed case.
  CharUpperA(&folder[0]);
  const std::string expected = "UTRegister module=QVCOMM32.DLL library=\"" + folder +
                               "qvcomm16.DLL\" init=#2 proc=#3 callback=null buffer=null -> 0\n";
  const std::string journal = Journal();
  // Only the start of the journal is compared, so later entries do not matter. `substr` shortens
  // its count when the journal is shorter than expected, and the comparison then fails instead of
  // throwing.
  EXPECT_EQ(journal.substr(0, expected.size()), expected) << journal;
}

// Each test gets a freshly loaded QVCOMM32. The recorder has to be installed before the load,
// because DllMain registers while the library attaches and the load fails if registration does.
class CommunicationThunks : public testing::Test {
 protected:
  void SetUp() override {
    InstallRecordingLibrary("qvcomm16.DLL");
    module_ = LoadLibraryA(BesideTestProgram("QVCOMM32.DLL").c_str());
    ASSERT_NE(module_, nullptr);
    // Drops the registration entries, so a test that searches the journal sees only what its own
    // calls wrote.
    ThunkServicesClearJournal();
    // The byte count is a global of the recorder that outlives a test. Without this reset, a count
    // left by one test could make the recorder read past the end of a smaller block in the next.
    RecordBlockBytes(0);
  }
  void TearDown() override {
    // googletest runs TearDown even when the assertion in SetUp failed, so the handle may still be
    // null here.
    if (module_ != nullptr) FreeLibrary(module_);
    // The entry is written by DllMain on detach, so the check has to follow FreeLibrary.
    EXPECT_NE(Journal().find("UTUnRegister module=QVCOMM32.DLL"), std::string::npos);
    RemoveRecordingLibrary();
    // A count above zero would mean that some call left a pointer mapped to a 16:16 address.
    EXPECT_EQ(ThunkServicesMappingCount(), 0u);
  }
  template <typename Call>
  Call Export(const char* name) {
    // The exports are looked up by their decorated stdcall names, in which the number after @ is
    // the size of the arguments in bytes. `Call` must match that signature, since the cast hides
    // any mismatch.
    Call call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    EXPECT_NE(call, nullptr) << name;
    return call;
  }
  // The one call recorded since `before`, checked for its index.
  const RecordedCall& OnlyCallSince(size_t before, DWORD index) {
    // The reference returned below points into the recorder's vector. The next recorded call may
    // move its elements, so finish with it before calling another export.
    EXPECT_EQ(RecordedCalls().size(), before + 1);
    const RecordedCall& call = RecordedCalls().back();
    EXPECT_EQ(call.index, index);
    return call;
  }

  HMODULE module_ = nullptr;
};

// Covers the exports whose blocks hold nothing but pointer cells, or that pass no block at all.
// Indexes 2, 3 and 8 carry larger records and have tests of their own.
TEST_F(CommunicationThunks, CallsWithoutPointerRecordsPassTheirCellsOrNothing) {
  char number[] = "555-0100", name[] = "Office";
  char buffer[16] = "buffer";
  struct Case {
    const char* name;
    DWORD index;
    std::vector<const void*> arguments;  // what each listed cell stands for
  };
  // The indexes must agree with the CallIndex values in qvcomm32.cpp, and the arguments stand in
  // the order in which the export lists its cells.
  const Case cases[] = {
      {"_DialPhone1@8", 0, {number, name}},    {"_DialPhone2@0", 1, {}},
      {"_MAPIFreeBuffer@4", 4, {buffer}},      {"_QV32_ATMProperlyLoaded@0", 5, {}},
      {"_QV32_ATMForceExactWidth@0", 6, {}},   {"_QV32_ATMClearAllForce@0", 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = RecordedCalls().size();
    // Asks for exactly the size of the block: two cells for index 0, one for index 4, and none for
    // the calls without arguments.
    RecordBlockBytes(c.arguments.size() * sizeof(thunks::Cell));
    DWORD answer = 0;
    // A stdcall function removes its own arguments from the stack, so each export must be called
    // through the type with its true parameter list.
    if (c.index == 0) answer = Export<DialPhone1>(c.name)(number, name);
    else if (c.index == 4) answer = Export<FreeBuffer>(c.name)(buffer);
    else answer = Export<NoArguments>(c.name)();
    EXPECT_EQ(answer, kUniversalAnswerBase + c.index);
    const RecordedCall& call = OnlyCallSince(before, c.index);
    // The cells held 16:16 addresses during the call. The recorder turned them back into flat
    // ones, which must be the very pointers passed in.
    EXPECT_EQ(call.flatAddress, c.arguments);
    if (c.arguments.empty()) {
      EXPECT_EQ(call.block, nullptr);
      continue;
    }
    // The listed cells must be the block's own, side by side and in order, and not copies of them.
    for (size_t i = 0; i < call.cells.size(); ++i)
      EXPECT_EQ(call.cells[i], static_cast<const char*>(call.block) + i * sizeof(thunks::Cell));
    std::string line = std::string("block ") + c.name + " " + Hex(call.blockBytes.data(), call.blockBytes.size());
    // The addresses follow in decimal so that a reader of the line can pack them again and compare
    // the result with the hex bytes.
    for (const void* argument : c.arguments) line += " " + std::to_string(reinterpret_cast<uintptr_t>(argument));
    WriteLayoutLine(line);
  }
}

// A message with two recipients, an originator and two files.
struct Message {
  char subject[8] = "Invoice", note[12] = "Attached", type[4] = "IPM", date[20] = "1996/05/01 10:00";
  char conversation[4] = "c1", names[3][8] = {"Ann", "Bob", "Me"};
  char addresses[3][16] = {"SMTP:ann@x", "SMTP:bob@x", "SMTP:me@x"};
  char path[16] = "C:\\INVOICE.TQ5", fileName[12] = "INVOICE.TQ5", second[8] = "C:\\B";
  // These records point into the arrays above and at one another. A copied Message would still
  // point into the original, so use it where it was built.
  MapiRecipDesc recipients[2] = {};
  MapiRecipDesc originator = {};
  MapiFileDesc files[2] = {};
  MapiMessage message = {};
  Message() {
    for (int i = 0; i < 2; ++i) recipients[i] = {0, MAPI_TO, names[i], addresses[i], 0, nullptr};
    originator = {0, MAPI_ORIG, names[2], addresses[2], 0, nullptr};
    // In MAPI a position of all ones says that the attachment has no set place in the text. The
    // null file type is deliberate input: its cell is still expected in the list.
    files[0] = {0, 0, ~0u, path, fileName, nullptr};
    // The second file is there to show that only the first file's pointers are listed.
    files[1] = {0, 0, ~0u, second, nullptr, nullptr};
    message = {0, subject, note, type, date, conversation, 0, &originator, 2, recipients, 2, files};
  }
};

// One message with every kind of pointer fixes both the content and the order of the list: block
// cell, message fields, recipients, first file, originator.
TEST_F(CommunicationThunks, SendMailListsTheMessageRecipientsFirstFileAndOriginator) {
  Message m;
  const size_t before = RecordedCalls().size();
  RecordBlockBytes(sizeof(thunks::SendMailBlock));
  // The answer is 100 + index 2. The session 0xABCD has no cell in the block, so only window,
  // message and flags can be seen on the other side.
  EXPECT_EQ(Export<SendMail>("_MAPISendMail@20")(0xABCD, 0x1234, &m.message, 0x8, 0), 102u);
  const RecordedCall& call = OnlyCallSince(before, 2);
  // The message cell is the block's second: window, message, flags.
  char* block = static_cast<char*>(const_cast<void*>(call.block));
  // There are 18 entries: the block's message cell, seven message fields, two for each of two
  // recipients, the file array pointer with three fields of the first file, and two for the
  // originator.
  const std::vector<void*> expectedCells = {
      block + sizeof(thunks::Cell), &m.message.lpszSubject, &m.message.lpszNoteText,
      &m.message.lpszMessageType, &m.message.lpszDateReceived, &m.message.lpszConversationID,
      &m.message.lpOriginator, &m.message.lpRecips,
      &m.recipients[0].lpszName, &m.recipients[0].lpszAddress,
      &m.recipients[1].lpszName, &m.recipients[1].lpszAddress,
      &m.message.lpFiles, &m.files[0].lpszPathName, &m.files[0].lpszFileName, &m.files[0].lpFileType,
      &m.originator.lpszName, &m.originator.lpszAddress};
  EXPECT_EQ(call.cells, expectedCells);
  // Matches the cells above one for one. The null entry is the first file's type, which must come
  // through the translation as null.
  const std::vector<const void*> expectedFlat = {
      &m.message, m.subject, m.note, m.type, m.date, m.conversation, &m.originator, m.recipients,
      m.names[0], m.addresses[0], m.names[1], m.addresses[1], m.files, m.path, m.fileName,
      nullptr, m.names[2], m.addresses[2]};
  EXPECT_EQ(call.flatAddress, expectedFlat);
  // Every pointer is the caller's own again.
  EXPECT_EQ(m.message.lpszSubject, m.subject);
  // The cells held 16:16 addresses during the call, so equality here shows that they were put
  // back, in nested records too.
  EXPECT_EQ(m.recipients[1].lpszAddress, m.addresses[1]);
  EXPECT_EQ(m.originator.lpszName, m.names[2]);
  WriteLayoutLine("block send_mail " + Hex(call.blockBytes.data(), call.blockBytes.size()) + " " +
                  std::to_string(0x1234) + " " + std::to_string(reinterpret_cast<uintptr_t>(&m.message)) +
                  " 8");
  // The starting positions follow the list order checked above. Position 0 is the block's own
  // cell, and position 12, the file array pointer, is left out because it belongs to the message
  // and not to a file record.
  WriteLayoutLine(Offsets("message", call.cells, 1, 7, &m.message));
  WriteLayoutLine(Offsets("recipients", call.cells, 8, 4, m.recipients));
  WriteLayoutLine(Offsets("file", call.cells, 13, 3, m.files));
  WriteLayoutLine(Offsets("originator", call.cells, 16, 2, &m.originator));
}

// Tests both sides of the limit: 246 recipients are refused before the thunk procedure is reached,
// while 245 go through.
TEST_F(CommunicationThunks, SendMailRefusesMoreThan245RecipientsWithoutCalling) {
  std::vector<MapiRecipDesc> many(246);
  MapiMessage message = {};
  message.nRecipCount = 246;
  message.lpRecips = many.data();
  const size_t before = RecordedCalls().size();
  EXPECT_EQ(Export<SendMail>("_MAPISendMail@20")(0, 0, &message, 0, 0), static_cast<ULONG>(-1));
  // The refusal must leave the record count alone, which is also why `before` can serve again for
  // the second call.
  EXPECT_EQ(RecordedCalls().size(), before);
  EXPECT_EQ(Journal().find("UT call"), std::string::npos);
  message.nRecipCount = 245;
  EXPECT_EQ(Export<SendMail>("_MAPISendMail@20")(0, 0, &message, 0, 0), 102u);
  // Eight fixed cells and two for each recipient make 498. The recipients' null names and
  // addresses are listed all the same, while the absent originator and files add nothing.
  EXPECT_EQ(OnlyCallSince(before, 2).cells.size(), 8u + 2 * 245);
}

TEST_F(CommunicationThunks, SendMailWithoutRecipientsListsFixedCellsAndOriginator) {
  Message m;
  m.message.nRecipCount = 0;
  m.message.lpRecips = nullptr;
  // `lpFiles` still points at the array, so this shows that the count, and not the pointer,
  // decides whether file cells are listed.
  m.message.nFileCount = 0;
  const size_t before = RecordedCalls().size();
  EXPECT_EQ(Export<SendMail>("_MAPISendMail@20")(0, 0, &m.message, 0, 0), 102u);
  const RecordedCall& call = OnlyCallSince(before, 2);
  // Eight fixed cells, among them the null recipient pointer, and then the two of the originator.
  ASSERT_EQ(call.cells.size(), 10u);
  EXPECT_EQ(call.cells[8], &m.originator.lpszName);
  EXPECT_EQ(call.cells[9], &m.originator.lpszAddress);
  // The line end in the search text keeps a count such as 100 from matching.
  EXPECT_NE(Journal().find("UT call 2 cells=10\n"), std::string::npos);
}

TEST_F(CommunicationThunks, AddressPassesEightCellsAndListsAtMost250Recipients) {
  char caption[] = "Address Book", labels[] = "To";
  ULONG newCount = 0;
  lpMapiRecipDesc newRecipients = nullptr;
  // One count below the limit of 250 and one above it.
  for (ULONG count : {3u, 300u}) {
    SCOPED_TRACE(count);
    std::vector<MapiRecipDesc> recipients(count);
    std::vector<std::string> names(count);
    for (ULONG i = 0; i < count; ++i) {
      names[i] = "R" + std::to_string(i);
      // Both vectors already have their final size, so the strings stay where they are and these
      // pointers hold throughout the call.
      recipients[i].lpszName = &names[i][0];
    }
    const size_t before = RecordedCalls().size();
    RecordBlockBytes(sizeof(thunks::AddressBlock));
    EXPECT_EQ(Export<Address>("_MAPIAddress@44")(0x77, 0x99, caption, 1, labels, count,
                                                 recipients.data(), 0x2, 0, &newCount,
                                                 &newRecipients),
              103u);
    const RecordedCall& call = OnlyCallSince(before, 3);
    const ULONG listed = count < 250 ? count : 250;
    // Three recipients give 5 + 6 = 11 cells. 300 are cut to 250 and give 505.
    ASSERT_EQ(call.cells.size(), 5u + 2 * listed);
    const char* block = static_cast<const char*>(call.block);
    // Cells 1, 3 and 5 hold the field count, the recipient count and the flags. They are plain
    // numbers and must not be translated.
    const size_t argumentCells[] = {0, 2, 4, 6, 7};  // caption, labels, recipients, out count, out list
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(call.cells[i], block + argumentCells[i] * sizeof(thunks::Cell));
    // The name cell of the last listed recipient: position 9 for three recipients, and position
    // 503, recipient 249 counted from 0, for 300.
    EXPECT_EQ(call.flatAddress[5 + 2 * (listed - 1)], recipients[listed - 1].lpszName);
    // The line carries the caller's full count, 300 in the second round, although only 250
    // recipients were listed.
    WriteLayoutLine("block address " + Hex(call.blockBytes.data(), call.blockBytes.size()) + " " +
                    std::to_string(reinterpret_cast<uintptr_t>(caption)) + " 1 " +
                    std::to_string(reinterpret_cast<uintptr_t>(labels)) + " " + std::to_string(count) +
                    " " + std::to_string(reinterpret_cast<uintptr_t>(recipients.data())) + " 2 " +
                    std::to_string(reinterpret_cast<uintptr_t>(&newCount)) + " " +
                    std::to_string(reinterpret_cast<uintptr_t>(&newRecipients)));
  }
}

TEST_F(CommunicationThunks, FontAvailablePacksTheSharedRecord) {
  static const char kName[] = "Times";
  // Four different values, one of them negative, so that swapped fields or a lost sign would show
  // in the layout line.
  const int32_t a = 0x00120190, b = 0x1FF, c = -3, d = 0x40;
  const size_t before = RecordedCalls().size();
  RecordBlockBytes(sizeof(thunks::AtmFontRecord));
  EXPECT_EQ(Export<FontAvailable>("_QV32_ATMFontAvailable@20")(kName, a, b, c, d), 108u);
  const RecordedCall& call = OnlyCallSince(before, 8);
  // The export keeps one static list and adds its cell only while the list is empty, so a single
  // entry is right however often it has been called.
  ASSERT_EQ(call.cells.size(), 1u);
  // The font name opens the record, so its cell and the block share one address.
  EXPECT_EQ(call.cells[0], call.block);
  EXPECT_EQ(call.flatAddress[0], static_cast<const void*>(kName));
  WriteLayoutLine("atm_record " + std::to_string(reinterpret_cast<uintptr_t>(kName)) + " " +
                  std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                  std::to_string(d) + " " + Hex(call.blockBytes.data(), call.blockBytes.size()));
}

}  // namespace
}  // namespace thunks_test
