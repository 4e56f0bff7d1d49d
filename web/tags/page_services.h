// What a page needs of the plug-in while it renders: the access guard's
// answers for fields and actions, the client connection, the clock and the
// locale's dates, times and weekday names, the Info log and the database's web setup. The
// plug-in gives one over its dispatcher; tests give doubles. Every answer is
// asked again at each use, so a page never caches a grant.
#pragma once
#include <cstdint>
#include <string>

#include "char_buffer.h"

namespace tabulo::web {

struct HostRecordSet;
class WebRequestParms;
class WebResultSet;

// A local date and time, as the clock gives it (weekday 0 is Sunday).
struct LocalDateTime {
  int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
};

// The clock's date or time of day and a named one, both as day numbers or
// both as seconds, ready to compare.
struct ClockReading {
  int64_t now = 0, named = 0;
};

class PageServices {
 public:
  virtual ~PageServices() = default;
  // Whether web users of the request may read the field of that database.
  virtual bool CanViewField(const CharBuffer& database, const CharBuffer& field) = 0;
  // Whether they may change the field's value.
  virtual bool CanEditField(const CharBuffer& database, const CharBuffer& field) = 0;
  // Whether the request's user holds the access kind (3 create, 4 edit, 5 delete).
  virtual bool HasPrivilege(const CharBuffer& database, int kind) = 0;
  // Whether the database is open; whether it is and its web setup allows sorting.
  virtual bool IsDatabaseOpen(const CharBuffer& database) = 0;
  virtual bool CanSort(const CharBuffer& database) = 0;
  // The URL by which the server sends a file of the Web folder (a picture or
  // movie a container refers to by its path); false when the path does not
  // lie in the Web folder.
  virtual bool WebFolderURL(const std::string& path, std::string& url) = 0;
  // Whether the request came over HTTP (not DDE) and its client is still there.
  virtual bool RequestOverHttp() = 0;
  virtual bool ClientConnectionOpen() = 0;
  virtual LocalDateTime LocalTime() = 0;
  // Today and a date text read in the open database's date format (its
  // order and separators) as day numbers, or the time of day and a time text
  // in its time format as seconds; false when the database is not open or
  // the text reads as no date or time.
  virtual bool ReadClockDate(const CharBuffer& database, const std::string& text, ClockReading& reading) = 0;
  virtual bool ReadClockTime(const CharBuffer& database, const std::string& text, ClockReading& reading) = 0;
  // The locale's full weekday name (0 Sunday) and the length of its
  // abbreviated name of Monday; an empty name when the locale has none.
  virtual std::string DayName(int weekday) = 0;
  virtual int AbbreviatedMondayLength() = 0;
  // The system locale's short or long date, and its time without seconds or
  // with them, of a local time.
  virtual std::string DateText(const LocalDateTime& time, bool longDate) = 0;
  virtual std::string TimeText(const LocalDateTime& time, bool seconds) = 0;
  // Item n (from 1) of a list of the configured language module (the
  // built-in language's when the module has none); empty when there is none.
  virtual std::string LanguageListItem(int list, int n) = 0;
  // The UTC clock in 100-nanosecond steps since 1 January 1601.
  virtual int64_t UtcFileTime() = 0;
  // Whether the Info log is on, and a line for it (the log adds the time stamp).
  virtual bool InfoLogOn() = 0;
  virtual void LogInfo(const std::string& text) = 0;
  // An inline action's own request run into its own result as a request of
  // the page's client (`outer`): the access guard's refusal, 4 when it names
  // no action an inline action runs, else the action's status. A delete
  // keeps its record in `kept` until FinishNestedDelete.
  virtual int16_t RunNestedAction(const WebRequestParms& outer, WebRequestParms& nested, WebResultSet& result,
                                  HostRecordSet** kept) = 0;
  virtual int16_t FinishNestedDelete(HostRecordSet** kept) = 0;
  // An inline action's mail: the text of its mail format file, read as the
  // page's format files are (false when it cannot be); and the mail planned
  // from the rendered body (`formatRead`: there was a format to render)
  // against the mail settings, then sent or logged as a request's own mail.
  virtual bool ReadMailFormat(const CharBuffer& name, CharBuffer& text) = 0;
  virtual void SendNestedMail(const WebRequestParms& nested, WebResultSet& result, bool formatRead,
                              const std::string& body) = 0;
};

// Access kinds of HasPrivilege.
constexpr int kAccessKindCreate = 3;
constexpr int kAccessKindEdit = 4;
constexpr int kAccessKindDelete = 5;

}  // namespace tabulo::web
