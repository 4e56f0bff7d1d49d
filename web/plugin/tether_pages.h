// What the tag templates reach of the plug-in while a page renders: the
// access guard's answers, the client connection and the local clock and
// weekday names through the dispatcher, and format files, error pages and
// built-in pages from the Web folder, the selected language module and the
// plug-in's own data resources.
#pragma once
#include "format_pages.h"
#include "page_services.h"

namespace tabulo::web {

class Tether;

class TetherPageServices : public PageServices {
 public:
  explicit TetherPageServices(Tether& tether) : tether_(tether) {}
  bool CanViewField(const CharBuffer& database, const CharBuffer& field) override;
  bool CanEditField(const CharBuffer& database, const CharBuffer& field) override;
  bool HasPrivilege(const CharBuffer& database, int kind) override;
  bool IsDatabaseOpen(const CharBuffer& database) override;
  // Whether the open database's web setup sorts by its listed fields.
  bool CanSort(const CharBuffer& database) override;
  // Below the Web folder, at the server's address and the configured port.
  bool WebFolderURL(const std::string& path, std::string& url) override;
  bool RequestOverHttp() override;
  bool ClientConnectionOpen() override;
  LocalDateTime LocalTime() override;
  bool ReadClockDate(const CharBuffer& database, const std::string& text, ClockReading& reading) override;
  bool ReadClockTime(const CharBuffer& database, const std::string& text, ClockReading& reading) override;
  std::string DayName(int weekday) override;
  int AbbreviatedMondayLength() override;
  std::string DateText(const LocalDateTime& time, bool longDate) override;
  std::string TimeText(const LocalDateTime& time, bool seconds) override;
  std::string LanguageListItem(int list, int n) override;
  int64_t UtcFileTime() override;
  bool InfoLogOn() override;
  void LogInfo(const std::string& text) override;
  int16_t RunNestedAction(const WebRequestParms& outer, WebRequestParms& nested, WebResultSet& result,
                          HostRecordSet** kept) override;
  int16_t FinishNestedDelete(HostRecordSet** kept) override;
  bool ReadMailFormat(const CharBuffer& name, CharBuffer& text) override;
  void SendNestedMail(const WebRequestParms& nested, WebResultSet& result, bool formatRead,
                      const std::string& body) override;

 private:
  Tether& tether_;
};

// The Web folder's files (database files refused, also through shortcuts)
// and the built-in pages of the configured language.
PageSources MakeTetherPageSources(Tether& tether);

}  // namespace tabulo::web
