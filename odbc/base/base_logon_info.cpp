// SQLGetInfo and the internal reading of information items: answers that
// depend on other items or on the connection come first, then the driver's
// table and the tables linked behind it, then the base layer's. The cursor
// capability words, built at connect time from the cursor attribute items,
// say which positioned operations the base layer must emulate.
#include <cstring>

#include "base_logon_connection.h"
#include "base_out_string.h"

namespace {

constexpr uint16_t kInfoThreadMode = 1028;
// SQLGetInfoA swaps this number and the next for the standard item before it calls getInfo.
// Internal callers of getInfo must use the standard item, since no translation happens there.
constexpr uint16_t kInfoKeywordsAlias = 1011;
constexpr uint16_t kInfoFileUsageAlias = 65002;
constexpr size_t kDriverStringSize = 1024;

// Pairs the bit a driver reports in a SQL_CA1 mask with the bit kept in the capability word. The
// emulated bit is not stored, because it is the native bit shifted by kEmulatedShift.
struct CapabilityOperation {
  uint32_t ca1Bit;
  uint32_t nativeBit;
};

// The operations that have an emulated form, with their SQL_CA1 bits.
constexpr CapabilityOperation kEmulatedOperations[] = {
    {SQL_CA1_POS_UPDATE, kCapPosUpdate},   {SQL_CA1_POS_DELETE, kCapPosDelete},
    {SQL_CA1_POS_REFRESH, kCapRefresh},    {SQL_CA1_POS_POSITION, kCapPosition},
    {SQL_CA1_BULK_ADD, kCapBulkAdd},       {SQL_CA1_LOCK_NO_CHANGE, kCapLockNoChange},
    {SQL_CA1_BOOKMARK, kCapBookmarks},
};

// True when the operation works at all, whoever carries it out. For kCapPosUpdate (0x1) the test
// mask is 0x10001.
bool hasNativeOrEmulated(uint32_t word, uint32_t nativeBit) {
  return (word & (nativeBit | (nativeBit << kEmulatedShift))) != 0;
}

void setText(BaseInfoValue& value, std::string text) {
  value.type = kInfoText;
  value.number = 0;
  value.text = std::move(text);
}

// Clears the text as well, so a reused value cannot carry an old string into getInfoChar, which
// looks only at the text.
void setNumber(BaseInfoValue& value, BaseInfoValType type, uint32_t number) {
  value.type = type;
  value.number = number;
  value.text.clear();
}

}  // namespace

// The base layer has nothing to ask, so an item that ends up here fails with HYC00 unless the
// driver overrides the hook.
QeStatus BaseLogonConnection::getAskedForInfo(uint16_t, BaseInfoValue&) {
  addOdbcError(kStateHYC00);
  return kQeFailure;
}

// Tells an item's type without reading its value. Only the base table is searched, after the fixed
// cases, so a type given in a driver table does not show here; kInfoNone means the item is
// unknown.
BaseInfoValType BaseLogonConnection::findInfoType(uint16_t infoType) const {
  switch (infoType) {
    case SQL_DATABASE_NAME: case SQL_DBMS_VER: case SQL_USER_NAME: return kInfoText;
    case SQL_DEFAULT_TXN_ISOLATION:
    case SQL_NUMERIC_FUNCTIONS:
    case SQL_STRING_FUNCTIONS:
    case SQL_SYSTEM_FUNCTIONS:
    case SQL_TIMEDATE_FUNCTIONS:
    case SQL_TXN_ISOLATION_OPTION:
      return kInfoLong;
    case SQL_MAX_COLUMN_NAME_LEN: case SQL_MAX_TABLE_NAME_LEN: case SQL_MAX_USER_NAME_LEN: return kInfoShort;
    default: break;
  }
  const BaseInfoEntry* entry = baseFindInfoEntry(baseInfoTable(), infoType);
  return entry != nullptr ? entry->valueType : kInfoNone;
}

// Reads a one-character answer. An empty text, and also a numeric item, gives '\0' with success,
// so callers must compare with the exact character they mean.
QeStatus BaseLogonConnection::getInfoChar(uint16_t infoType, char& character) {
  BaseInfoValue value;
  if (getInfo(infoType, value) != kQeSuccess) return kQeFailure;
  character = value.text.empty() ? '\0' : value.text[0];
  return kQeSuccess;
}

// Gives the answer as the base layer itself needs it; changes meant for the application are made
// afterwards in adjustInfoForOutput. In the switch, return means the answer was derived here,
// while break hands the item on to the ordinary lookup below.
QeStatus BaseLogonConnection::getInfo(uint16_t infoType, BaseInfoValue& value) {
  // Goes through getInfo again rather than to the tables, so the flags and WorkArounds that alter
  // a length count here too. The length items have no case in the switch, so the nesting stops
  // there. A length that cannot be read fails the item that depends on it.
  auto zeroLength = [this](uint16_t lengthItem, bool& isZero) -> QeStatus {
    BaseInfoValue length;
    if (getInfo(lengthItem, length) != kQeSuccess) return kQeFailure;
    isZero = length.number == 0;
    return kQeSuccess;
  };
  bool isZero = false;
  switch (infoType) {
    case SQL_DATA_SOURCE_NAME:
      setText(value, dataSourceName());
      return kQeSuccess;
    case SQL_DATABASE_NAME:
      // Without this WorkAround the name is looked up as usual, even when catalog names have
      // length zero.
      if ((workArounds_ & kWaEmptyQualifierItems) == 0) break;
      if (zeroLength(SQL_MAX_CATALOG_NAME_LEN, isZero) != kQeSuccess) return kQeFailure;
      if (!isZero) break;
      setText(value, std::string());
      return kQeSuccess;
    case SQL_ACCESSIBLE_PROCEDURES:
    case SQL_PROCEDURES:
    case SQL_PROCEDURE_TERM:
      if (zeroLength(SQL_MAX_PROCEDURE_NAME_LEN, isZero) != kQeSuccess) return kQeFailure;
      if (!isZero) break;
      // A procedure name length of zero means no procedures: the term becomes empty and the two
      // yes/no items become "N", whatever the tables say.
      setText(value, infoType == SQL_PROCEDURE_TERM ? "" : "N");
      return kQeSuccess;
    case SQL_OWNER_TERM:
    case SQL_OWNER_USAGE:
      if (zeroLength(SQL_MAX_SCHEMA_NAME_LEN, isZero) != kQeSuccess) return kQeFailure;
      if (!isZero) break;
      if (infoType == SQL_OWNER_TERM) setText(value, std::string());
      else setNumber(value, kInfoLong, 0);
      return kQeSuccess;
    case SQL_QUALIFIER_NAME_SEPARATOR:
    case SQL_QUALIFIER_TERM:
    case SQL_QUALIFIER_USAGE:
    case SQL_QUALIFIER_LOCATION:
      if (zeroLength(SQL_MAX_CATALOG_NAME_LEN, isZero) != kQeSuccess) return kQeFailure;
      if (!isZero) break;
      // The type matters as much as the zero, because SQLGetInfoA picks the number of bytes it
      // writes from it: four for the usage mask, two for the location.
      if (infoType == SQL_QUALIFIER_USAGE) setNumber(value, kInfoLong, 0);
      else if (infoType == SQL_QUALIFIER_LOCATION) setNumber(value, kInfoShort, 0);
      else setText(value, std::string());
      return kQeSuccess;
    // These two items are computed from the capability words and never read from a table. Before
    // buildCapabilityWords has run the words are zero, and so is the answer.
    case SQL_LOCK_TYPES:
    case SQL_POS_OPERATIONS: {
      uint32_t answer = 0;
      for (BaseCursorKind kind : {kCursorDynamic, kCursorKeyset, kCursorStatic}) {
        uint32_t word = capabilities_[kind];
        if (word == 0) continue;
        if (infoType == SQL_LOCK_TYPES) {
          if (hasNativeOrEmulated(word, kCapLockNoChange)) answer |= SQL_LCK_NO_CHANGE;
          // Exclusive lock and unlock have no emulated form, so only the native bit is tested.
          if ((word & kCapLockExclusive) != 0) answer |= SQL_LCK_EXCLUSIVE;
          if ((word & kCapUnlock) != 0) answer |= SQL_LCK_UNLOCK;
        } else {
          if (hasNativeOrEmulated(word, kCapPosDelete)) answer |= SQL_POS_DELETE;
          if (hasNativeOrEmulated(word, kCapPosition)) answer |= SQL_POS_POSITION;
          if (hasNativeOrEmulated(word, kCapPosUpdate)) answer |= SQL_POS_UPDATE;
          if (hasNativeOrEmulated(word, kCapBulkAdd)) answer |= SQL_POS_ADD;
          if (hasNativeOrEmulated(word, kCapRefresh)) answer |= SQL_POS_REFRESH;
        }
      }
      // Forward-only cursors contribute just the add operation; buildCapabilityWords gives their
      // word no bits for the other positioned operations.
      if (infoType == SQL_POS_OPERATIONS && hasNativeOrEmulated(capabilities_[kCursorForwardOnly], kCapBulkAdd))
        answer |= SQL_POS_ADD;
      setNumber(value, kInfoLong, answer);
      return kQeSuccess;
    }
    case SQL_QUOTED_IDENTIFIER_CASE: {
      char quote = 0;
      if (getInfoChar(SQL_IDENTIFIER_QUOTE_CHAR, quote) != kQeSuccess) return kQeFailure;
      // In ODBC a single blank as quote character means that quoted identifiers are not supported,
      // so their case has no meaning and 0 is given. An empty text arrives as '\0' and takes the
      // ordinary lookup.
      if (quote != ' ') break;
      setNumber(value, kInfoShort, 0);
      return kQeSuccess;
    }
    case SQL_OJ_CAPABILITIES: {
      char outerJoins = 0;
      if (getInfoChar(SQL_OUTER_JOINS, outerJoins) != kQeSuccess) return kQeFailure;
      if (outerJoins != 'N') break;
      setNumber(value, kInfoLong, 0);
      return kQeSuccess;
    }
    case kInfoThreadMode:
      setNumber(value, kInfoShort, static_cast<uint32_t>(threadMode()));
      return kQeSuccess;
    case SQL_CATALOG_NAME:
      if (zeroLength(SQL_MAX_CATALOG_NAME_LEN, isZero) != kQeSuccess) return kQeFailure;
      setText(value, isZero ? "N" : "Y");
      return kQeSuccess;
    default:
      break;
  }
  // Sends every item not answered above to the driver's hook, past the rules and tables below.
  // That includes the length items read by zeroLength.
  if (hasFlag(kFlagEveryInfoAsked)) return getAskedForInfo(infoType, value);
  // Comes before the table lookup, so 249 also wins over kWaNoQualifierLength, which is applied
  // only in getInfoFromTables.
  if (infoType == SQL_MAX_CATALOG_NAME_LEN && hasFlag(kFlagUseLongQualifiers)) {
    setNumber(value, kInfoShort, 249);
    return kQeSuccess;
  }
  if (infoType == SQL_SCROLL_CONCURRENCY &&
      (driverInfo_ == nullptr || baseFindInfoEntry(*driverInfo_, infoType) == nullptr)) {
    // One of the two native current-of flags is enough for the answer 3; with neither it is 9.
    bool lockable = hasFlag(kFlagNativeCurrentOfUpdate) || hasFlag(kFlagNativeCurrentOfDelete);
    setNumber(value, kInfoLong, lockable ? 3u : 9u);
    return kQeSuccess;
  }
  return getInfoFromTables(infoType, value);
}

// The first entry found wins: the driver's table, then those linked through next, then the base
// table. An entry of type kInfoNone still ends the search, and the item is handled as if it had no
// entry.
QeStatus BaseLogonConnection::getInfoFromTables(uint16_t infoType, BaseInfoValue& value) {
  const BaseInfoEntry* entry = nullptr;
  for (const BaseInfoTable* table = driverInfo_; table != nullptr && entry == nullptr; table = table->next)
    entry = baseFindInfoEntry(*table, infoType);
  if (entry == nullptr) entry = baseFindInfoEntry(baseInfoTable(), infoType);
  BaseInfoValType type = entry != nullptr ? entry->valueType : kInfoNone;
  switch (type) {
    case kInfoTextList: {
      std::string joined;
      // The list ends with a null pointer. Items are joined with nothing between them, so any
      // separator must be part of the items.
      for (const char* const* item = entry->list; item != nullptr && *item != nullptr; ++item) joined += *item;
      setText(value, std::move(joined));
      return kQeSuccess;
    }
    case kInfoAsked:
      return getAskedForInfo(infoType, value);
    case kInfoNone:
      // Without a table entry the name comes from what the connection holds, and is empty rather
      // than an error when nothing is held.
      if (infoType == SQL_DATABASE_NAME) {
        setText(value, databaseName_ != nullptr ? *databaseName_ : std::string());
        return kQeSuccess;
      }
      if (infoType == SQL_USER_NAME) {
        setText(value, userId_ != nullptr ? *userId_ : std::string());
        return kQeSuccess;
      }
      // The schema name length stands in for the user name length. The type is set again because
      // the schema item may have come with another one.
      if (infoType == SQL_MAX_USER_NAME_LEN) {
        if (getInfo(SQL_MAX_SCHEMA_NAME_LEN, value) != kQeSuccess) return kQeFailure;
        value.type = kInfoShort;
        return kQeSuccess;
      }
      addOdbcError(kStateHYC00);
      return kQeFailure;
    case kInfoDriverString: {
      // For this type the entry's number is a resource id, not an answer. The buffer starts
      // zeroed, so the text is empty if nothing is written to it.
      char buffer[kDriverStringSize] = {0};
      getDriverResourceStr(static_cast<uint16_t>(entry->number), buffer);
      setText(value, buffer);
      return kQeSuccess;
    }
    case kInfoText:
      setText(value, entry->text != nullptr ? entry->text : "");
      return kQeSuccess;
    default:
      setNumber(value, type, entry->number);
      // A zero set here also reaches every zeroLength test on the catalog length.
      // SQL_CATALOG_NAME, for example, then answers "N" and the qualifier terms become empty.
      if (infoType == SQL_MAX_CATALOG_NAME_LEN && (workArounds_ & kWaNoQualifierLength) != 0) {
        setNumber(value, kInfoShort, 0);
      }
      // A table value of 0 becomes 1 for the base layer's own use, and adjustInfoForOutput turns
      // it back into 0 for the application.
      if (infoType == SQL_MAX_DRIVER_CONNECTIONS && value.number == 0 && (workArounds_ & kWaZeroConnectionsIsOne) != 0)
        value.number = 1;
      return kQeSuccess;
  }
}

// Changes an answer for the application only. buildCapabilityWords reads through getInfo and must
// not see these additions, or it would take emulated operations for native ones.
QeStatus BaseLogonConnection::adjustInfoForOutput(uint16_t infoType, BaseInfoValue& value) {
  bool emulatedBookmarks = false;
  for (BaseCursorKind kind : {kCursorDynamic, kCursorKeyset, kCursorStatic})
    if ((capabilities_[kind] & (kCapBookmarks << kEmulatedShift)) != 0) emulatedBookmarks = true;
  // Native operations are already in the driver's mask, so only emulated ones are added. A cursor
  // kind that is not offered has the word 0 and gains nothing.
  auto addEmulated = [&](uint32_t word) {
    for (const CapabilityOperation& operation : kEmulatedOperations)
      if ((word & (operation.nativeBit << kEmulatedShift)) != 0) value.number |= operation.ca1Bit;
    // SQLBulkOperations reaches bookmarked rows as SQLSetPos reaches rows
    // of the rowset.
    if (!hasNativeOrEmulated(word, kCapBookmarks)) return;
    // Native and emulated parts may mix: native update (0x1) with emulated bookmarks (0x400000) is
    // enough to report update by bookmark.
    if (hasNativeOrEmulated(word, kCapPosUpdate)) value.number |= SQL_CA1_BULK_UPDATE_BY_BOOKMARK;
    if (hasNativeOrEmulated(word, kCapPosDelete)) value.number |= SQL_CA1_BULK_DELETE_BY_BOOKMARK;
    if (hasNativeOrEmulated(word, kCapRefresh)) value.number |= SQL_CA1_BULK_FETCH_BY_BOOKMARK;
  };
  switch (infoType) {
    case SQL_MAX_DRIVER_CONNECTIONS:
      // Either WorkAround is enough, so with kWaOneConnectionIsZero a 1 that stands in the
      // driver's table is shown as 0 too.
      if (value.number == 1 && (workArounds_ & (kWaOneConnectionIsZero | kWaZeroConnectionsIsOne)) != 0)
        value.number = 0;
      break;
    case SQL_FETCH_DIRECTION:
      if (emulatedBookmarks) value.number |= SQL_FD_FETCH_BOOKMARK;
      break;
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
      // The application is told close, while internal callers of getInfo still read delete.
      if (value.number == SQL_CB_DELETE && (workArounds_ & kWaDeleteIsClose) != 0) value.number = SQL_CB_CLOSE;
      break;
    case SQL_BOOKMARK_PERSISTENCE:
      if (emulatedBookmarks) value.number |= 0x50;
      break;
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1: addEmulated(capabilities_[kCursorDynamic]); break;
    case SQL_KEYSET_CURSOR_ATTRIBUTES1: addEmulated(capabilities_[kCursorKeyset]); break;
    case SQL_STATIC_CURSOR_ATTRIBUTES1: addEmulated(capabilities_[kCursorStatic]); break;
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1:
      if ((capabilities_[kCursorForwardOnly] & (kCapBulkAdd << kEmulatedShift)) != 0) value.number |= SQL_CA1_BULK_ADD;
      break;
    default:
      break;
  }
  return kQeSuccess;
}

SQLRETURN BaseLogonConnection::SQLGetInfoA(SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                                           SQLSMALLINT* stringLength) {
  standardEntrance(SQL_API_SQLGETINFO);
  if (infoType == SQL_DRIVER_NAME) {
    baseOutString(getDllName(), value, bufferLength, stringLength);
    return standardExit(SQL_SUCCESS);
  }
  // The grave accent replaces the quote character only in this function; getInfo still returns the
  // looked-up character to internal callers.
  if (infoType == SQL_IDENTIFIER_QUOTE_CHAR && (workArounds2_ & kWa2GraveQuote) != 0) {
    baseOutString("`", value, bufferLength, stringLength);
    return standardExit(SQL_SUCCESS);
  }
  uint16_t asked = infoType;
  if (asked == kInfoKeywordsAlias) asked = SQL_KEYWORDS;
  if (asked == kInfoFileUsageAlias) asked = SQL_FILE_USAGE;
  BaseInfoValue answer;
  if (getInfo(asked, answer) != kQeSuccess) return standardExit(SQL_ERROR);
  adjustInfoForOutput(asked, answer);
  switch (answer.type) {
    case kInfoShort: {
      // Numbers are copied bytewise, so the caller's buffer need not be aligned, and bufferLength
      // is not consulted. The length is stored even when value is null.
      auto number = static_cast<SQLUSMALLINT>(answer.number);
      if (value != nullptr) memcpy(value, &number, sizeof number);
      if (stringLength != nullptr) *stringLength = sizeof number;
      break;
    }
    case kInfoLong:
    case kInfoLength: {
      SQLUINTEGER number = answer.number;
      if (value != nullptr) memcpy(value, &number, sizeof number);
      if (stringLength != nullptr) *stringLength = sizeof number;
      break;
    }
    default:
      baseOutString(answer.text, value, bufferLength, stringLength);
      break;
  }
  return standardExit(SQL_SUCCESS);
}

// Builds one word per cursor kind from the driver's attribute masks. Each operation in
// kEmulatedOperations gets either its native or its emulated bit. A scrollable kind whose mask has
// only SQL_CA1_POS_UPDATE ends up as 0x7E0001 if it has no row counts: update native, the other
// six emulated.
void BaseLogonConnection::buildCapabilityWords() {
  for (uint32_t& word : capabilities_) word = 0;
  struct Kind {
    BaseCursorKind kind;
    uint16_t attributes1;
    uint16_t attributes2;
  };
  const Kind scrollable[] = {
      {kCursorDynamic, SQL_DYNAMIC_CURSOR_ATTRIBUTES1, SQL_DYNAMIC_CURSOR_ATTRIBUTES2},
      {kCursorStatic, SQL_STATIC_CURSOR_ATTRIBUTES1, SQL_STATIC_CURSOR_ATTRIBUTES2},
      {kCursorKeyset, SQL_KEYSET_CURSOR_ATTRIBUTES1, SQL_KEYSET_CURSOR_ATTRIBUTES2},
  };
  // An item that cannot be read counts as a kind the driver does not offer.
  auto mask = [this](uint16_t item) -> uint32_t {
    BaseInfoValue value;
    // Remembers the number of diagnostics, so that those added by a failed read are taken off
    // again and a missing optional item leaves no error behind.
    size_t before = errorList().count();
    if (getInfo(item, value) != kQeSuccess) {
      while (errorList().count() > before) errorList().removeLast();
      return 0;
    }
    return value.number;
  };
  auto nativeOrEmulated = [](uint32_t ca1Mask, const CapabilityOperation& operation) {
    return (ca1Mask & operation.ca1Bit) != 0 ? operation.nativeBit : operation.nativeBit << kEmulatedShift;
  };
  for (const Kind& kind : scrollable) {
    uint32_t ca1 = mask(kind.attributes1);
    // The word stays 0, which the rest of the class reads as a kind that is not offered; nothing
    // is emulated for it.
    if (ca1 == 0) continue;
    uint32_t word = 0;
    for (const CapabilityOperation& operation : kEmulatedOperations) word |= nativeOrEmulated(ca1, operation);
    if ((ca1 & SQL_CA1_LOCK_EXCLUSIVE) != 0) word |= kCapLockExclusive;
    if ((ca1 & SQL_CA1_LOCK_UNLOCK) != 0) word |= kCapUnlock;
    if ((mask(kind.attributes2) & (SQL_CA2_CRC_EXACT | SQL_CA2_CRC_APPROXIMATE)) != 0) word |= kCapRowCountsKnown;
    capabilities_[kind.kind] = word;
  }
  // Must follow the loop, because the bookmark choice below looks at the finished words of the
  // scrollable kinds.
  uint32_t forward = mask(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1);
  if (forward != 0) {
    uint32_t word = nativeOrEmulated(forward, {SQL_CA1_BULK_ADD, kCapBulkAdd});
    word |= nativeOrEmulated(forward, {SQL_CA1_LOCK_NO_CHANGE, kCapLockNoChange});
    // Bookmarks on a forward-only cursor are emulated only when some scrollable kind exists;
    // otherwise neither bit is set.
    if ((forward & SQL_CA1_BOOKMARK) != 0) word |= kCapBookmarks;
    else if (capabilities_[kCursorDynamic] != 0 || capabilities_[kCursorStatic] != 0 || capabilities_[kCursorKeyset] != 0)
      word |= kCapBookmarks << kEmulatedShift;
    if ((forward & SQL_CA1_LOCK_EXCLUSIVE) != 0) word |= kCapLockExclusive;
    if ((forward & SQL_CA1_LOCK_UNLOCK) != 0) word |= kCapUnlock;
    capabilities_[kCursorForwardOnly] = word;
  }
  char readOnly = 0;
  if (getInfoChar(SQL_DATA_SOURCE_READ_ONLY, readOnly) == kQeSuccess && readOnly == 'Y') {
    // Keeps the sixteen native bits and, of the emulated ones, only bookmarks (0x40 shifted to
    // 0x400000), so no emulated update, delete or add remains on a read-only source. The word
    // 0x7E0001 becomes 0x400001.
    for (uint32_t& word : capabilities_) word &= 0x40FFFF;
  }
}
