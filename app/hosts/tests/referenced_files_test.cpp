// The list of files a document opened on its own behalf.
#include <gtest/gtest.h>

#include <string>

#include "referenced_files.h"

namespace tabulo::hosts {
namespace {

// Checks that ReferencedFiles matches names regardless of case, keeps the first node for a name,
// and spares nodes holding a document unless forgetting is forced. Name turns a string into the
// length-prefixed bytes the list takes, and the addresses of gDocuments serve as distinct document
// pointers that the tests compare.
struct Name {
  explicit Name(const std::string& text) {
    // The first byte is the length, so "Orders.TQ5" is stored as 10 and then its ten characters; a
    // name can have at most 255.
    bytes[0] = uint8_t(text.size());
    text.copy(reinterpret_cast<char*>(bytes) + 1, text.size());
  }
  uint8_t bytes[256] = {};
};

int gDocuments[3];

TEST(ReferencedFiles, RememberingANameTwiceKeepsTheFirstNode) {
  ReferencedFiles files;
  files.RememberReferencedFile(&gDocuments[0], Name("Orders.TQ5").bytes);
  files.RememberReferencedFile(&gDocuments[1], Name("ORDERS.tq5").bytes);
  EXPECT_EQ(files.Count(), 1u);
  void* document = nullptr;
  ASSERT_TRUE(files.FindReferencedFile(Name("orders.TQ5").bytes, &document));
  EXPECT_EQ(document, &gDocuments[0]);
  // A name that is only the beginning of a stored one is no match.
  EXPECT_FALSE(files.FindReferencedFile(Name("Orders.TQ").bytes, &document));
}

TEST(ReferencedFiles, AccentsStillCount) {
  ReferencedFiles files;
  files.RememberReferencedFile(nullptr, Name("Caf\x8E").bytes);  // an accented e
  // Starts non-null, so the null found below proves that the lookup wrote the node's empty
  // document.
  void* document = &gDocuments[0];
  EXPECT_TRUE(files.FindReferencedFile(Name("CAF\x83").bytes, &document));  // the capital one
  EXPECT_EQ(document, nullptr);
  EXPECT_FALSE(files.FindReferencedFile(Name("Cafe").bytes, &document));
}

TEST(ReferencedFiles, ForgettingSparesNodesThatHoldADocumentUnlessForced) {
  ReferencedFiles files;
  files.RememberReferencedFile(&gDocuments[0], Name("A").bytes);
  files.RememberReferencedFile(nullptr, Name("B").bytes);
  files.ForgetReferencedFile(Name("a").bytes, false);
  EXPECT_EQ(files.Count(), 2u);
  files.ForgetReferencedFile(Name("b").bytes, false);
  EXPECT_EQ(files.Count(), 1u);
  files.ForgetReferencedFile(Name("a").bytes, true);
  EXPECT_EQ(files.Count(), 0u);
}

TEST(ReferencedFiles, ForgettingEverywhereTouchesEveryDocument) {
  ReferencedFiles first, second;
  first.RememberReferencedFile(nullptr, Name("Gone").bytes);
  second.RememberReferencedFile(nullptr, Name("GONE").bytes);
  second.RememberReferencedFile(&gDocuments[2], Name("Kept").bytes);
  // Kept survives because its name differs.
  ForgetReferencedFileEverywhere({&first, &second}, Name("gone").bytes);
  EXPECT_EQ(first.Count(), 0u);
  EXPECT_EQ(second.Count(), 1u);
}

}  // namespace
}  // namespace tabulo::hosts
