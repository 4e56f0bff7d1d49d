// WebRequestParms: one parsed web request. The request parser fills it from
// the pairs of a URL, form or DDE request, the HTTP layer adds what it knows
// of the client, and the actions, the reply writers and the access guards
// read it. Texts are fixed-size buffers: anything longer than a field's
// capacity is cut. Stored texts are in the Macintosh character set. The
// record lives on the host's thread and is emptied after every request.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "char_buffer.h"
#include "request_item.h"

namespace tabulo::web {

enum WebAction : int32_t {
  kActionNone = 0,
  kActionFind = 1,
  kActionFindAll = 2,
  kActionNew = 3,
  kActionEdit = 4,
  kActionDelete = 5,
  kActionView = 6,
  kActionDuplicate = 7,
  kActionImage = 8,
  kActionDatabaseNames = 9,
  kActionLayoutNames = 10,
  kActionScriptNames = 11,
  kActionHomepage = 12,
  kActionOpenDatabase = 13,
  kActionCloseDatabase = 14,
  kActionProductInfo = 16,
};

constexpr int kTokenCount = 10;
constexpr int32_t kDefaultMaximum = 25;
constexpr int32_t kAllRecords = 2147483647;
// The record ID text: room for longer texts than any ID, so that a longer
// one is refused rather than cut into another record's ID.
constexpr int kRecordIdTextCapacity = 255;

using TextList = std::vector<CharBuffer>;

class WebRequestParms {
 public:
  WebRequestParms();
  // For the Web Security guard's search of its own database.
  WebRequestParms(const char* databaseName, const char* layoutName);
  WebRequestParms(const WebRequestParms&) = delete;
  WebRequestParms& operator=(const WebRequestParms&) = delete;

  void Clear();

  void SetToken(int n, const CharBuffer& text);
  const CharBuffer& GetToken(int n) const;
  bool HasToken(int n) const { return n >= 0 && n < kTokenCount && tokens[n] != nullptr; }

  const RequestItem* GetFindItem(int n) const;
  const RequestItem* GetSortItem(int n) const;
  void SetLastSortOrder(int order);
  void SetLastSortValueList(const CharBuffer& name);
  void SetLastSortLanguage(int language);

  bool GetFindValues(const CharBuffer& name, CharBuffer& out) const;
  uint32_t GetFindOperator(const CharBuffer& name) const;
  int CollectFieldValues(bool repeating, const CharBuffer& name, TextList& out) const;

  void ParseCookies(const CharBuffer& header);
  const CharBuffer* GetCookie(const CharBuffer& name) const;

  CharBuffer& GetClientHostName();

  // Whether the format name is the given lower-case word in any letter case
  // ("-raw", "-qvp_xml", ...).
  bool FormatNameIs(const char* lowerWord) const;

  void SetContentType(const CharBuffer& text) { SetOptional(contentType, text); }
  void SetStyleHref(const CharBuffer& text) { SetOptional(styleHref, text); }
  void SetStyleType(const CharBuffer& text) { SetOptional(styleType, text); }
  void SetXMLFragment(const CharBuffer& text) { SetOptional(xmlFragment, text); }

  int32_t action = kActionNone;
  uint32_t logicalOperator = kLogicalAnd;
  CharBuffer databaseName{255, 0};
  CharBuffer layoutName{63, 0};
  CharBuffer clientUserName{32, 0};
  CharBuffer clientPassword{32, 0};
  CharBuffer formatFileName{255, 0};
  CharBuffer clientHostName{255, 0};
  CharBuffer clientAddress{32, 0};
  uint32_t clientIPv4Address = 0;
  CharBuffer clientType{255, 0};
  std::unique_ptr<CharBuffer> tokens[kTokenCount];
  CharBuffer databasePassword{32, 0};
  CharBuffer errorFormatFileName{255, 0};
  TextList errorNumbers;
  CharBuffer mailHost{63, 0};
  CharBuffer mailSender{129, 0};
  CharBuffer mailSubject{255, 0};
  CharBuffer mailFormatFileName{255, 0};
  TextList recipients;
  TextList copyRecipients;
  TextList blindCopyRecipients;
  std::map<CharBuffer, CharBuffer> cookies;
  CharBuffer formatFieldName{63, 0};
  CharBuffer errorFormatFieldName{63, 0};
  CharBuffer mailFormatFieldName{63, 0};
  std::unique_ptr<CharBuffer> contentType;
  std::unique_ptr<CharBuffer> styleHref;
  std::unique_ptr<CharBuffer> styleType;
  std::unique_ptr<CharBuffer> xmlFragment;
  TextList scriptsBeforeFind;
  TextList scriptsBeforeSort;
  TextList scriptsAfterAction;
  std::vector<RequestItem> findItems;
  std::vector<RequestItem> sortItems;
  CharBuffer recordId{kRecordIdTextCapacity, 0};
  // The whole count: a record changed more than 32,767 times is still edited.
  int32_t modificationCount = -1;
  uint8_t modificationCountGiven = 0;
  int32_t skip = 0;
  int32_t maximum = kDefaultMaximum;
  uint8_t normalise = 1;

 private:
  static void SetOptional(std::unique_ptr<CharBuffer>& field, const CharBuffer& text);
};

// A text of a list: a growing copy, so that list elements are never cut.
CharBuffer ListText(const CharBuffer& text);

}  // namespace tabulo::web
