// Translation libraries: loading, the in-place and copying forms, and the
// diagnostics of a library that reports a problem.
#include <cstring>

#include "logon_fixture.h"

using Translation = LogonFixture;

namespace {

// Integer attributes travel in the pointer argument itself, so the value is cast and no storage
// has to outlive the call.
SQLPOINTER option(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }

}  // namespace

TEST_F(Translation, WithoutALibraryTextIsCopied) {
  char in[] = "abc";
  EXPECT_EQ(connection.toDriver(SQL_CHAR, in, 3), kQeSuccess);
  EXPECT_STREQ(in, "abc");
  // Two bytes cannot hold the three of "abc". The copy fills both with "ab", leaves no terminator
  // and reports length 2, the bytes written rather than the bytes needed. That is why memcmp is
  // used below. Truncation counts as success and leaves warning 01004 in the list.
  char out[2] = {0};
  SQLINTEGER length = -1;
  BaseErrorList list;
  QeErrorKeeper::setErrorList(&list);
  EXPECT_EQ(connection.toDataSource(SQL_CHAR, in, 3, out, 2, &length), kQeSuccess);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(memcmp(out, "ab", 2), 0);
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(static_cast<BaseError*>(list.at(0))->sqlState(), "01004");
  // The list is a local, so the keeper has to let go of it before it is destroyed.
  QeErrorKeeper::giveUpErrorList();
}

TEST_F(Translation, LoadedLibraryTranslatesBothWays) {
  // The profile entry must be in place before connecting, since the connect is what loads the
  // library.
  profile.sources["Sales"]["TranslationDLL"] = TABULO_TRANSLATION_LIBRARY;
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  ASSERT_TRUE(connection.hasTranslationLibrary());
  char text[] = "MiXed";
  // This form translates in place, so the upper-case text is the input to the copying call below,
  // which turns it back to lower case in a separate buffer.
  ASSERT_EQ(connection.toDriver(SQL_CHAR, text, 5), kQeSuccess);
  EXPECT_STREQ(text, "MIXED");
  char out[8] = {0};
  SQLINTEGER length = 0;
  ASSERT_EQ(connection.toDataSource(SQL_CHAR, text, 5, out, sizeof out, &length), kQeSuccess);
  EXPECT_EQ(std::string(out, static_cast<size_t>(length)), "mixed");
  char name[512] = {0};
  SQLINTEGER nameLength = 0;
  ASSERT_EQ(connection.SQLGetConnectAttrA(SQL_ATTR_TRANSLATE_LIB, name, sizeof name, &nameLength), SQL_SUCCESS);
  EXPECT_STREQ(name, TABULO_TRANSLATION_LIBRARY);
  char cut[4] = {0};
  EXPECT_EQ(connection.SQLGetConnectAttrA(SQL_ATTR_TRANSLATE_LIB, cut, sizeof cut, &nameLength),
            SQL_SUCCESS_WITH_INFO);
  // Although the name was cut to fit four bytes, the length is that of the whole name, so a caller
  // can size a second buffer from it.
  EXPECT_EQ(nameLength, static_cast<SQLINTEGER>(strlen(TABULO_TRANSLATION_LIBRARY)));
}

TEST_F(Translation, LibraryMessagesAndWrongLengthsAreErrors) {
  ASSERT_EQ(driverConnect("DSN=Sales"), SQL_SUCCESS);
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TRANSLATE_LIB, const_cast<char*>(TABULO_TRANSLATION_LIBRARY),
                                          SQL_NTS),
            SQL_SUCCESS);
  BaseErrorList list;
  QeErrorKeeper::setErrorList(&list);
  char text[] = "abc";
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TRANSLATE_OPTION, option(1), 0), SQL_SUCCESS);
  // Installed again after the attribute call, so that the error from toDriver lands in this list
  // whichever one that call left current.
  QeErrorKeeper::setErrorList(&list);
  EXPECT_EQ(connection.toDriver(SQL_CHAR, text, 3), kQeFailure);
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(list.at(0)->text(), "Error using translation DLL.  option refused.");
  // Emptied so that the count of 1 below covers the second failure alone.
  list.clear();
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TRANSLATE_OPTION, option(2), 0), SQL_SUCCESS);
  QeErrorKeeper::setErrorList(&list);
  // With option 2 the library itself raises no message. The connection rejects the result because
  // an in-place translation must return as many bytes as it was given, here 3.
  EXPECT_EQ(connection.toDriver(SQL_CHAR, text, 3), kQeFailure);
  ASSERT_EQ(list.count(), 1u);
  EXPECT_EQ(list.at(0)->text(), "Error using translation DLL.  Output buffer size not equal to input buffer size.");
  QeErrorKeeper::giveUpErrorList();
  ASSERT_EQ(connection.SQLSetConnectAttrA(SQL_ATTR_TRANSLATE_LIB, const_cast<char*>(""), SQL_NTS), SQL_SUCCESS);
  EXPECT_FALSE(connection.hasTranslationLibrary());
}
