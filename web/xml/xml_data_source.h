// What the XML grammars print, read through one interface: a table of
// fields, the records of the reply with their values, facts about the
// database and layout, and the request's style-sheet and fragment options.
// WebParmsDataSource presents the result of a request; the name lists and
// the product facts are one-field (or one-record) tables over the adapter,
// which answers every operation with a neutral default. Any grammar can so
// print any source.
//
// Strings are in the host's Macintosh character set; the encoder turns them
// into UTF-8 as they are written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "request_access.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

using StringList = std::vector<std::string>;

class XMLDataSource {
 public:
  virtual ~XMLDataSource() = default;
  virtual int16_t GetErrorCode() = 0;
  virtual std::string GetDatabaseName() = 0;
  virtual int32_t GetTotalRecordCount() = 0;
  virtual int32_t GetFieldCount() = 0;
  virtual std::string GetFieldName(int field) = 0;
  // 1 text, 2 number, 3 date, 4 time, 5 container; anything else no type.
  virtual uint8_t GetFieldType(int field) = 0;
  virtual bool IsEmptyOK(int field) = 0;
  virtual int32_t GetMaxRepeat(int field) = 0;
  virtual int32_t GetRowCount() = 0;
  virtual int32_t GetFoundCount() = 0;
  virtual std::string GetRecordId(int row) = 0;
  virtual std::string GetModId(int row) = 0;
  virtual void GetFieldValues(int row, int field, StringList& out) = 0;
  virtual std::string GetLayoutName() = 0;
  virtual int32_t GetLayoutFieldCount() = 0;
  // Non-zero keeps the field's value list out of the layout grammar's lists.
  virtual int32_t OmitValueList(int field) = 0;
  // 0 edit box, 1 pop-up list, 2 pop-up menu, 3 check boxes, 4 radio
  // buttons, 5 scrolling text, 6 selection list.
  virtual uint8_t GetFieldStyle(int field) = 0;
  virtual std::string GetValueListName(int field) = 0;
  virtual void GetValueListItems(int field, StringList& out) = 0;
  virtual std::string GetLayoutFieldName(int field) = 0;
  virtual const std::optional<std::string>& GetStyleType() = 0;
  virtual const std::optional<std::string>& GetStyleHref() = 0;
  virtual const std::optional<std::string>& GetXMLFragment() = 0;
};

class XMLDataSourceAdapter : public XMLDataSource {
 public:
  int16_t GetErrorCode() override { return 0; }
  std::string GetDatabaseName() override { return {}; }
  int32_t GetTotalRecordCount() override { return 0; }
  int32_t GetFieldCount() override { return 0; }
  std::string GetFieldName(int) override { return {}; }
  uint8_t GetFieldType(int) override { return 0; }
  bool IsEmptyOK(int) override { return false; }
  int32_t GetMaxRepeat(int) override { return 0; }
  int32_t GetRowCount() override { return 0; }
  int32_t GetFoundCount() override { return 0; }
  std::string GetRecordId(int) override { return "0"; }
  std::string GetModId(int) override { return "0"; }
  void GetFieldValues(int, int, StringList&) override {}
  std::string GetLayoutName() override { return {}; }
  int32_t GetLayoutFieldCount() override { return 0; }
  int32_t OmitValueList(int) override { return 5; }
  uint8_t GetFieldStyle(int) override { return 255; }
  std::string GetValueListName(int) override { return {}; }
  void GetValueListItems(int, StringList&) override {}
  std::string GetLayoutFieldName(int) override { return {}; }
  const std::optional<std::string>& GetStyleType() override { return none_; }
  const std::optional<std::string>& GetStyleHref() override { return none_; }
  const std::optional<std::string>& GetXMLFragment() override { return none_; }

 private:
  std::optional<std::string> none_;
};

// A list of names as a table of one text field: one record per name.
class NameListDataSource : public XMLDataSourceAdapter {
 public:
  NameListDataSource(const char* databaseName, const char* fieldName, const TextList& names);
  std::string GetDatabaseName() override { return databaseName_; }
  int32_t GetTotalRecordCount() override { return int32_t(names_.size()); }
  int32_t GetFieldCount() override { return 1; }
  std::string GetFieldName(int) override { return fieldName_; }
  uint8_t GetFieldType(int) override { return kTypeText; }
  int32_t GetMaxRepeat(int) override { return 1; }
  int32_t GetRowCount() override { return int32_t(names_.size()); }
  int32_t GetFoundCount() override { return int32_t(names_.size()); }
  void GetFieldValues(int row, int field, StringList& out) override;

 private:
  std::string databaseName_;
  std::string fieldName_;
  StringList names_;
};

// The open databases shared on the web, a database's layouts, its scripts.
NameListDataSource DbNamesDataSource(const TextList& names);
NameListDataSource LayoutNamesDataSource(const TextList& names);
NameListDataSource ScriptNamesDataSource(const TextList& names);

// One record of facts about the product and its limits.
class ProductInfoDataSource : public XMLDataSourceAdapter {
 public:
  std::string GetDatabaseName() override { return "PRODUCTINFO"; }
  int32_t GetTotalRecordCount() override { return 1; }
  int32_t GetFieldCount() override;
  std::string GetFieldName(int field) override;
  uint8_t GetFieldType(int field) override;
  int32_t GetMaxRepeat(int) override { return 1; }
  int32_t GetRowCount() override { return 1; }
  int32_t GetFoundCount() override { return 1; }
  void GetFieldValues(int row, int field, StringList& out) override;
};

// The result of an ordinary request (find, new, edit, view and the others)
// with the action's status. Values of fields the client may not view are
// left out, as the raw reply leaves them out.
class WebParmsDataSource : public XMLDataSource {
 public:
  WebParmsDataSource(const WebRequestParms& request, WebResultSet& result, int16_t status,
                     const RequestAccess& access);
  int16_t GetErrorCode() override { return status_; }
  std::string GetDatabaseName() override;
  int32_t GetTotalRecordCount() override { return result_.totalCount; }
  int32_t GetFieldCount() override;
  std::string GetFieldName(int field) override;
  uint8_t GetFieldType(int field) override;
  bool IsEmptyOK(int field) override { return result_.IsEmptyAllowed(field); }
  int32_t GetMaxRepeat(int field) override { return result_.GetMaxRepetitions(field); }
  int32_t GetRowCount() override { return result_.RecordCount(); }
  int32_t GetFoundCount() override { return result_.foundCount; }
  std::string GetRecordId(int row) override;
  std::string GetModId(int row) override;
  void GetFieldValues(int row, int field, StringList& out) override;
  std::string GetLayoutName() override;
  int32_t GetLayoutFieldCount() override { return GetFieldCount(); }
  int32_t OmitValueList(int) override { return 0; }
  uint8_t GetFieldStyle(int field) override;
  std::string GetValueListName(int field) override;
  void GetValueListItems(int field, StringList& out) override;
  std::string GetLayoutFieldName(int field) override { return GetFieldName(field); }
  const std::optional<std::string>& GetStyleType() override { return styleType_; }
  const std::optional<std::string>& GetStyleHref() override { return styleHref_; }
  const std::optional<std::string>& GetXMLFragment() override { return fragment_; }

 private:
  const WebRequestParms& request_;
  WebResultSet& result_;
  int16_t status_;
  const RequestAccess& access_;
  std::optional<std::string> styleType_, styleHref_, fragment_;
};

}  // namespace tabulo::web
