// The translation lists of the mail, address and dialling calls: which cells
// are named, in which order, and the recipient limits.
#include "translation_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace thunks {
namespace {

// Checks which cells the list builders name, and in which order, by comparing entry addresses with
// those of the fixture's own fields. EntriesOf walks to the terminating null and also checks that
// the count agrees with it, so each test that uses it covers the terminator too. MessageFixture
// builds the message and its block, and the tests vary counts and pointers separately to reach the
// edge cases.
std::vector<void*> EntriesOf(TranslationList& list) {
  std::vector<void*> entries;
  for (void** entry = list.Entries(); *entry != nullptr; ++entry) entries.push_back(*entry);
  EXPECT_EQ(entries.size(), list.Count());
  return entries;
}

// A message with `recipientCount` recipients, optional originator and files.
struct MessageFixture {
  std::vector<MapiRecipDesc> recipients;
  MapiRecipDesc originator{};
  MapiFileDesc files[2]{};
  MapiMessage message{};
  SendMailBlock block{};

  // The file count and the file pointer are set independently, so a test can give one without the
  // other. The message points into this object's own members, so a copied fixture would still
  // refer to the original's records.
  MessageFixture(ULONG recipientCount, bool withOriginator, ULONG fileCount, bool withFiles)
      : recipients(recipientCount) {
    message.nRecipCount = recipientCount;
    message.lpRecips = recipientCount > 0 ? recipients.data() : nullptr;
    message.lpOriginator = withOriginator ? &originator : nullptr;
    message.nFileCount = fileCount;
    message.lpFiles = withFiles ? files : nullptr;
    block = {0x1234, reinterpret_cast<Cell>(&message), 7};
  }

  // The eight cells that any accepted, non-null message lists, in the order ListSendMail adds
  // them. Expected lists start from these.
  std::vector<void*> FixedEntries() {
    return {&block.message,          &message.lpszSubject,      &message.lpszNoteText,
            &message.lpszMessageType, &message.lpszDateReceived, &message.lpszConversationID,
            &message.lpOriginator,    &message.lpRecips};
  }
};

// Eight fixed cells and the originator's name and address make ten. The recipients cell is listed
// although its pointer is null.
TEST(SendMailList, NoRecipientsWithOriginatorListsFixedCellsThenOriginator) {
  MessageFixture fixture(0, true, 0, false);
  TranslationList list;
  ASSERT_TRUE(ListSendMail(fixture.block, list));
  std::vector<void*> expected = fixture.FixedEntries();
  expected.push_back(&fixture.originator.lpszName);
  expected.push_back(&fixture.originator.lpszAddress);
  EXPECT_EQ(EntriesOf(list), expected);
  EXPECT_EQ(list.Count(), 10u);
}

// The originator's fields come last, after the files, although its pointer cell is among the fixed
// ones. Two files are given, yet only files[0] is expected: 8 + 4 + 4 + 2 = 18 entries.
TEST(SendMailList, RecipientsThenFirstFileThenOriginatorInOrder) {
  MessageFixture fixture(2, true, 2, true);
  TranslationList list;
  ASSERT_TRUE(ListSendMail(fixture.block, list));
  std::vector<void*> expected = fixture.FixedEntries();
  for (MapiRecipDesc& recipient : fixture.recipients) {
    expected.push_back(&recipient.lpszName);
    expected.push_back(&recipient.lpszAddress);
  }
  expected.push_back(&fixture.message.lpFiles);
  expected.push_back(&fixture.files[0].lpszPathName);
  expected.push_back(&fixture.files[0].lpszFileName);
  expected.push_back(&fixture.files[0].lpFileType);
  expected.push_back(&fixture.originator.lpszName);
  expected.push_back(&fixture.originator.lpszAddress);
  EXPECT_EQ(EntriesOf(list), expected);
}

// One row of the table: the message's shape, whether ListSendMail accepts it, and the entry count
// without the terminating null.
struct CountCase {
  ULONG recipients;
  bool originator;
  ULONG fileCount;
  bool files;
  bool accepted;
  size_t entries;
};

TEST(SendMailList, EntryCountsAndTheRecipientLimit) {
  // The row at the limit gives 504 entries, one fewer than the 505 the list can hold, so nothing
  // is dropped there. The next row, with 246 recipients, must be refused before a single cell is
  // added.
  const CountCase cases[] = {
      {0, false, 0, false, true, 8},
      {1, false, 0, false, true, 10},
      {0, false, 1, false, true, 9},     // a file count without a list: the files cell only
      {0, false, 0, true, true, 8},      // a list without a count is not walked
      {0, false, 3, true, true, 12},     // only the first file is listed
      {245, true, 1, true, true, 8 + 490 + 4 + 2},
      {246, false, 0, false, false, 0},  // refused: nothing is listed
      {1000, true, 0, false, false, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.recipients << " recipients, " << c.fileCount << " files");
    MessageFixture fixture(c.recipients, c.originator, c.fileCount, c.files);
    TranslationList list;
    EXPECT_EQ(ListSendMail(fixture.block, list), c.accepted);
    EXPECT_EQ(list.Count(), c.entries);
  }
}

TEST(SendMailList, ACountWithoutARecipientListGoesOnAfterTheFixedCells) {
  MessageFixture fixture(0, true, 0, false);
  // Set after construction because the fixture ties the recipient pointer to the count: built with
  // 0 it leaves the pointer null, and only the count changes here.
  fixture.message.nRecipCount = 5;  // but no list
  TranslationList list;
  ASSERT_TRUE(ListSendMail(fixture.block, list));
  EXPECT_EQ(list.Count(), 10u);
  // Indexes 0 to 7 are the fixed cells, so index 8 shows that no recipient entries came between
  // them and the originator.
  EXPECT_EQ(list.Entries()[8], &fixture.originator.lpszName);
}

TEST(SendMailList, ANullMessageListsOnlyItsOwnCell) {
  // The message cell holds 0, but its address is not null, so the entry does not end the list
  // early.
  SendMailBlock block = {1, 0, 2};
  TranslationList list;
  ASSERT_TRUE(ListSendMail(block, list));
  EXPECT_EQ(EntriesOf(list), std::vector<void*>{&block.message});
}

TEST(AddressList, ArgumentCellsThenAtMost250Recipients) {
  struct Case {
    ULONG count;
    bool withList;
    size_t entries;
  };
  // Each recipient adds two entries to the five argument cells: 3 give 5 + 6 = 11 and 250 give
  // 505. With 300 the count stays at 505, and a null list leaves just the five.
  const Case cases[] = {{0, true, 5}, {3, false, 5}, {3, true, 11}, {250, true, 505}, {300, true, 505}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<MapiRecipDesc> recipients(c.count);
    char caption[] = "To", labels[] = "Name";
    ULONG newCount = 0;
    lpMapiRecipDesc newRecipients = nullptr;
    AddressBlock block = {reinterpret_cast<Cell>(caption),
                          1,
                          reinterpret_cast<Cell>(labels),
                          c.count,
                          c.withList ? reinterpret_cast<Cell>(recipients.data()) : 0,
                          0x8,
                          reinterpret_cast<Cell>(&newCount),
                          reinterpret_cast<Cell>(&newRecipients)};
    TranslationList list;
    ListAddress(block, list);
    std::vector<void*> entries = EntriesOf(list);
    // Fatal on a mismatch, because the range of the first five entries and the pairwise loop below
    // rely on this size.
    ASSERT_EQ(entries.size(), c.entries);
    const std::vector<void*> arguments = {&block.caption, &block.labels, &block.recipients,
                                          &block.newRecipientCount, &block.newRecipients};
    EXPECT_EQ(std::vector<void*>(entries.begin(), entries.begin() + 5), arguments);
    // Entries 5 and 6 belong to recipient 0, entries 7 and 8 to recipient 1, and so on, which (i -
    // 5) / 2 turns back into the recipient's index.
    for (size_t i = 5; i < entries.size(); i += 2) {
      EXPECT_EQ(entries[i], &recipients[(i - 5) / 2].lpszName);
      EXPECT_EQ(entries[i + 1], &recipients[(i - 5) / 2].lpszAddress);
    }
  }
}

}  // namespace
}  // namespace thunks
