// Document addresses given on the command line.
#include <gtest/gtest.h>

#include "document_address.h"

namespace tabulo::documents {
namespace {

// Brackets or quotes around the address are removed, but an opening "<" without its ">" is
// refused. A "+" in the file name is read as a space and an empty host becomes "*". An "@" ends a
// password only before the slash, so "pw@x" after it is a file name.
TEST(DocumentAddress, Table) {
  // The longest password and host that are kept: cases with more characters expect the excess
  // dropped, and the one with both at full length expects nothing lost.
  const std::string p31(31, 'p'), h32(32, 'h');
  struct Case {
    std::string text;
    bool ok;
    std::string host, file, password;
    bool hasPassword;
  } cases[] = {
      {"<URL:QVP5://pw@host/My+File.TQ5>", true, "host", "My File.TQ5", "pw", true},
      {"QVP5://host/Accounts.TQ5", true, "host", "Accounts.TQ5", "", false},
      {"qvp5://Host/a", true, "Host", "a", "", false},
      {"\"QVP5:///Any+File\"", true, "*", "Any File", "", false},
      {"QVP5:///pw@x", true, "*", "pw@x", "", false},
      {"url:QVP5://h/f", true, "h", "f", "", false},
      {"QVP5://" + p31 + "X@host/f", true, "host", "f", p31, true},
      {"QVP5://" + h32 + "XYZ/f", true, h32, "f", "", false},
      {"QVP5://" + p31 + "@" + h32 + "/f", true, h32, "f", p31, true},
      {"QVP5://host-without-slash", false, "", "", "", false},
      {"http://host/file", false, "", "", "", false},
      {"Sample.TQ5", false, "", "", "", false},
      {"<QVP5://h/f", false, "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DocumentAddress address;
    ASSERT_EQ(ParseDocumentAddress(c.text, &address), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.fileName, c.file);
    EXPECT_EQ(address.password, c.password);
    EXPECT_EQ(address.hasPassword, c.hasPassword);
  }
}

TEST(DocumentAddress, NeverOpenedAtStartup) {
  for (const char* name : {"QVPRO50.DLL", "filter.flt", "Import.Imp", "net.NET", "x.qvx"})
    EXPECT_TRUE(IsNeverOpenedAtStartup(name)) << name;
  // A bare "dll" or "NET" has no dot and so no extension, and "A.DL" is one letter short of a
  // listed one.
  for (const char* name : {"Sample.TQ5", "dll", "A.DL", "notes.txt", "NET"})
    EXPECT_FALSE(IsNeverOpenedAtStartup(name)) << name;
}

}  // namespace
}  // namespace tabulo::documents
