// Format files and error pages of the dispatcher.
#include "format_pages.h"

#include <cctype>
#include <cstring>

#include "database_actions.h"
#include "home_page.h"
#include "string_lists.h"
#include "web_errors.h"
#include "web_plugin_seams.h"

namespace tabulo::web {
namespace {

// Reads format texts from record fields, Web folder files or built-in pages, parses them into
// formatter trees and renders those into page replies, error pages and mail bodies. LoadFormats
// runs before the action and leaves a parsed page and mail format behind; RenderPage and SendMail
// use them up later, each resetting its loaded flag. A tree is rendered with the same text it was
// parsed from, so a text buffer must stay unchanged between the two steps. Error pages have their
// own buffer and tree, and fall back step by step until some page is written.
constexpr int kNumberEntryCapacity = 10;
constexpr int kFormatNotFoundLogEntry = 12;
constexpr char kQVResFolder[] = "/QVRes";

struct PageNames {
  int kind;
  const char* webFolderPage;
};
// Kinds 1 and 6 have no entry, so WebFolderPageOf returns null for them and ShowErrorPage goes
// straight on to the built-in name.
constexpr PageNames kWebFolderPages[] = {
    {2, "NoResults.htm"},          {3, "ReqFieldMissing.htm"},   {4, "RepRelatedField.htm"},
    {5, "UnexpectedError.htm"},    {7, "DatabaseNotOpen.htm"},   {8, "LayoutNotFound.htm"},
    {9, "DataEntryError.htm"},     {10, "DatabaseViolation.htm"}, {11, "FieldViolation.htm"},
    {12, "SecurityDisabled.htm"},  {13, "FormatNotFound.htm"},   {14, "FileNotFound.htm"},
    {15, "InvalidAddress.htm"},
};

const char* WebFolderPageOf(int kind) {
  for (const PageNames& page : kWebFolderPages)
    if (page.kind == kind) return page.webFolderPage;
  return nullptr;
}

// Copies by length, not up to a terminator, so a zero byte inside a name is kept and
// IsServableFormatName can refuse it.
std::string Text(const CharBuffer& b) { return std::string(b.CStr(), size_t(b.Length())); }

// The page services' answers as the database actions ask them; reading a
// field's text is all the page path asks of the actions.
class PageServicesAccess : public RequestAccess {
 public:
  // Keeps only a reference, so the services must outlive this object; LoadFieldFormat creates it
  // on the stack for a single read.
  explicit PageServicesAccess(PageServices& services) : services_(services) {}
  bool CanViewField(const CharBuffer& database, const CharBuffer& field) const override {
    return services_.CanViewField(database, field);
  }
  // Searching and editing are refused outright, while viewing and actions are passed on to the
  // page services.
  bool CanSearchField(const CharBuffer&, const CharBuffer&) const override { return false; }
  bool CanEditField(const CharBuffer&, const CharBuffer&) const override { return false; }
  bool CanDoAction(const CharBuffer& database, int action) const override {
    return services_.HasPrivilege(database, action);
  }
  bool MustSearchExactly(const CharBuffer&, const CharBuffer&) const override { return true; }

 private:
  PageServices& services_;
};

}  // namespace

// Entries are single numbers or ranges with both ends included: "400-499" holds 400, 450 and 499
// but not 500. Empty entries are skipped, so a list of nothing but empty entries matches no
// status, unlike an empty list. A range written backwards, such as "499-400", matches nothing.
bool ErrorNumberMatches(const WebRequestParms& request, int32_t status) {
  if (request.errorNumbers.empty()) return true;
  for (const CharBuffer& entry : request.errorNumbers) {
    CharBuffer number(kNumberEntryCapacity, 0);
    number = entry;
    if (number.IsEmpty()) continue;
    const int dash = number.FindCharNoCase('-', 0, 0);
    if (dash < 0) {
      if (number.ToInteger() == status) return true;
      continue;
    }
    CharBuffer low(kNumberEntryCapacity, 0), high(kNumberEntryCapacity, 0);
    int pos = 0;
    number.NextToken(pos, low, '-');
    // The upper bound is read from just behind the dash, wherever the first NextToken left the
    // position: for "400-499" the dash is at 3 and reading restarts at 4.
    pos = dash + 1;
    number.NextToken(pos, high, 0);
    if (low.ToInteger() <= status && status <= high.ToInteger()) return true;
  }
  return false;
}

const char* BuiltInPageName(int kind, int32_t status) {
  switch (kind) {
    // The one kind whose page also depends on the status. The leading Z of the names is the
    // language letter that RenderBuiltInPage may replace.
    case kPageNoResults: return status == kWebBadRecordId ? "ZNORECORD.HTM" : "ZNORESULTS.HTM";
    case kPageRequiredFieldMissing: return "ZREQFIELDMISSING.HTM";
    case kPageRepeatingRelatedField: return "ZREPRELERR.HTM";
    case kPageUnexpectedError: return "ZUNEXPECTEDERR.HTM";
    case kPageDatabaseNotOpen: return "ZDBNOTOPEN.HTM";
    case kPageLayoutNotFound: return "ZLAYNOTFOUND.HTM";
    case kPageUpdateError: return "ZUPDERR.HTM";
    case kPageDatabaseViolation: return "ZDBVIOLATION.HTM";
    case kPageFieldViolation: return "ZFIELDVIOLATION.HTM";
    case kPageSecurityDisabled: return "ZSECDISABLED.HTM";
    case kPageFormatNotFound: return "ZNOFORMAT.HTM";
    case kPageFileNotFound: return "ZFILENOTFOUND.HTM";
    case kPageInvalidAddress: return "ZINVALIDADDR.HTM";
    default: return nullptr;
  }
}

bool IsServableFormatName(const CharBuffer& name) {
  const std::string text = Text(name);
  if (text.empty()) return false;
  // Control characters are refused along with the colon and backslash; the byte is cast to
  // unsigned first so that characters above 127 do not count as negative and pass as control
  // codes.
  for (char c : text)
    if (uint8_t(c) < 32 || c == ':' || c == '\\') return false;
  size_t from = 0;
  // Checks each part between slashes, including the last one. "a/../b" is refused at its second
  // part, while "a..b" and "..." pass because only a part of exactly two dots counts.
  while (from <= text.size()) {
    size_t slash = text.find('/', from);
    if (slash == std::string::npos) slash = text.size();
    if (text.compare(from, slash - from, "..") == 0 && slash - from == 2) return false;
    from = slash + 1;
  }
  // Compared in lower case, so "DATA.TQ5" is refused as well; only the end of the name matters.
  std::string lowered = text;
  for (char& c : lowered) c = char(std::tolower(uint8_t(c)));
  return !(lowered.size() >= 4 && lowered.compare(lowered.size() - 4, 4, ".tq5") == 0);
}

// Host and result are held as references to the caller's own pointers, so a later change there is
// seen here. Either may be null at a given moment, which is why methods test them when called
// rather than here.
FormatPages::FormatPages(WebHost*& host, FragmentReader readFragment, PageServices& services, PageSources sources,
                         WebRequestParms& request, std::unique_ptr<WebResultSet>& result)
    : XmlReplyPages(host, std::move(readFragment)),
      host_(host),
      services_(services),
      sources_(std::move(sources)),
      request_(request),
      result_(result) {}

// The view and browse rights are checked before the record is touched. A missing host, a refused
// right, a failed read and an empty value all give the same code, and the caller's text is
// assigned only on success.
int16_t FormatPages::LoadFieldFormat(const CharBuffer& fieldName, CharBuffer& text) {
  const CharBuffer& database = request_.databaseName;
  if (!host_ || !services_.CanViewField(database, fieldName) || !services_.HasPrivilege(database, kActionFind))
    return kFormatUnreadable;
  PageServicesAccess access(services_);
  DatabaseActions actions(*host_, access);
  CharBuffer value(0, 1024);
  if (actions.GetRecordFieldText(database, fieldName, request_.recordId, value) != kWebNoError || value.IsEmpty())
    return kFormatUnreadable;
  text = value;
  return kWebNoError;
}

// A field name takes precedence, and the file name is then ignored. The text is emptied first, so
// a failed load does not leave an earlier format in it. Zero means success; callers treat any
// other value as an error code.
int16_t FormatPages::LoadFormatFile(const CharBuffer& fieldName, const CharBuffer& fileName,
                                    const std::string& folder, CharBuffer& text) {
  text.SetLength(0);
  if (!fieldName.IsEmpty()) return LoadFieldFormat(fieldName, text);
  if (!IsServableFormatName(fileName)) {
    // The ending is tested again only to choose the code: "data.TQ5" gives kDatabaseFileRefused,
    // while "../page.htm" gives kFormatUnreadable.
    std::string name = Text(fileName);
    for (char& c : name) c = char(std::tolower(uint8_t(c)));
    const bool database = name.size() >= 4 && name.compare(name.size() - 4, 4, ".tq5") == 0;
    return database ? kDatabaseFileRefused : kFormatUnreadable;
  }
  // Requests under the embedded files' folder take their formats from the
  // language module and the plug-in's own files, never from the Web folder.
  if (folder == kQVResFolder) {
    // Built-in files are looked up in capitals, so "list.htm" is asked for as "LIST.HTM". An entry
    // that exists but is empty counts as unreadable.
    std::string name = Text(fileName);
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (!sources_.readBuiltInPage || !sources_.readBuiltInPage(name, text)) return kFormatUnreadable;
    return text.IsEmpty() ? kFormatUnreadable : int16_t(kWebNoError);
  }
  if (!sources_.readWebFile) return kFormatUnreadable;
  return sources_.readWebFile(Text(fileName), folder, text);
}

// The empty field name forces the file route, so an include obeys the same name and folder rules
// as the request's own format.
int16_t FormatPages::LoadIncludeFile(const CharBuffer& name, CharBuffer& text) {
  return LoadFormatFile(CharBuffer(), name, RequestFolder(), text);
}

int16_t FormatPages::LoadIncludeField(const CharBuffer& field, CharBuffer& text) {
  // An empty field name is refused here and never falls back to a file.
  text.SetLength(0);
  return field.IsEmpty() ? kFormatUnreadable : LoadFieldFormat(field, text);
}

std::string FormatPages::RequestFolder() { return sources_.requestFolder ? sources_.requestFolder() : std::string(); }

// A nonzero return means the reply already holds the format-not-found page and the mail format was
// not read. When the request names no format the call still succeeds, but formatLoaded_ stays
// false and RenderPage will decline.
int16_t FormatPages::LoadFormats(WebRequestParms& request, WebResultSet& result, CharBuffer& reply) {
  formatRoot_.Clear();
  formatLoaded_ = false;
  if (!request.formatFileName.IsEmpty() || !request.formatFieldName.IsEmpty()) {
    const std::string folder = RequestFolder();
    if (const int16_t code = LoadFormatFile(request.formatFieldName, request.formatFileName, folder, formatText_)) {
      FormatErrorPage(code, reply);
      return code;
    }
    int position = 0;
    // The scope hands this object to the parser as the source of included texts, so it must be set
    // before Parse.
    formatRoot_.SetScope(ParseScope{0, 0, this});
    ResetLoads();
    formatRoot_.Parse(formatText_, position, result);
    formatLoaded_ = true;
  }
  LoadMailFormat(request, result);
  return kWebNoError;
}

void FormatPages::LoadMailFormat(WebRequestParms& request, WebResultSet& result) {
  mailRoot_.Clear();
  mailLoaded_ = false;
  // Done before the early return, so the fields the mail entries use are noted even when the
  // request has no mail format.
  NoteMailFields(request, result.notedFieldNames);
  if (request.mailFormatFileName.IsEmpty() && request.mailFormatFieldName.IsEmpty()) return;
  // A mail format that cannot be read shows no error page: the mail is logged as not sent.
  if (LoadFormatFile(request.mailFormatFieldName, request.mailFormatFileName, RequestFolder(), mailText_) !=
      kWebNoError)
    return;
  int position = 0;
  mailRoot_.SetScope(ParseScope{0, 0, this});
  ResetLoads();
  mailRoot_.Parse(mailText_, position, result);
  mailLoaded_ = true;
}

void FormatPages::SendMail(WebRequestParms& request, WebResultSet& result) {
  // Raw replies read no formats before the action.
  if (!mailLoaded_) LoadMailFormat(request, result);
  // Kept in a copy because mailLoaded_ is reset before the planner is told whether a format was
  // read.
  const bool formatRead = mailLoaded_;
  std::string body;
  if (mailLoaded_) {
    RenderContext context{request, result, services_};
    CharBuffer text(kMailBodyBytes, kMailBodyBytes);
    mailRoot_.Render(mailText_, text, context, RenderPosition{});
    body = Text(text);
  }
  mailRoot_.Clear();
  mailLoaded_ = false;
  PlanAndSendMail(request, result, formatRead, body);
}

bool FormatPages::ReadMailFormat(const CharBuffer& name, CharBuffer& text) {
  return LoadFormatFile(CharBuffer(0, 64), name, RequestFolder(), text) == kWebNoError;
}

// Without a settings source the plan is made from default MailSettings. A plan to log goes to the
// installed seams and a plan to send goes to mail_.send; if the receiver is absent, or the plan is
// of another kind, nothing happens.
void FormatPages::PlanAndSendMail(const WebRequestParms& request, WebResultSet& result, bool formatRead,
                                  const std::string& body) {
  const MailPlan plan =
      PlanMail(request, mail_.settings ? mail_.settings() : MailSettings(), formatRead, body, MailFieldValuesOf(result));
  if (plan.kind == MailPlan::Kind::kLog) {
    if (WebPlugInSeams* seams = InstalledWebPlugInSeams()) seams->LogErrorCode(kErrorTextList, plan.entry, plan.code);
  } else if (plan.kind == MailPlan::Kind::kSend && mail_.send) {
    mail_.send(plan.message);
  }
}

void FormatPages::FinishRendering(RenderContext& context, TetherFormatter& root) {
  // The tree is cleared before the throw, because nothing after the throw runs.
  root.Clear();
  // The client left: the request's state is released where the drop is caught.
  if (context.stopped) throw session_dropped{};
}

// Returns false and leaves the reply alone when no format is loaded. The flag is cleared before
// rendering, so a loaded format is rendered at most once, even if the client drops out midway.
bool FormatPages::RenderPage(WebRequestParms& request, WebResultSet& result, CharBuffer&, CharBuffer& reply) {
  if (!formatLoaded_) return false;
  formatLoaded_ = false;
  RenderContext context{request, result, services_};
  CharBuffer header(1024, 1024);
  formatRoot_.RenderHeader(formatText_, header, context, RenderPosition{});
  // Replaces whatever the reply held; the body is then rendered in behind the header.
  reply = header;
  formatRoot_.Render(formatText_, reply, context, RenderPosition{});
  FinishRendering(context, formatRoot_);
  return true;
}

// Needs a result, as result_ is dereferenced without a test; WriteErrorPage checks for that before
// it gets here. It uses errorRoot_, so the page and mail trees are left as they are.
void FormatPages::RenderLoadedPage(const CharBuffer& text, CharBuffer& reply) {
  errorRoot_.Clear();
  int position = 0;
  errorRoot_.SetScope(ParseScope{0, 0, this});
  ResetLoads();
  errorRoot_.Parse(text, position, *result_);
  RenderContext context{request_, *result_, services_};
  CharBuffer header(1024, 1024);
  errorRoot_.RenderHeader(text, header, context, RenderPosition{});
  reply = header;
  errorRoot_.Render(text, reply, context, RenderPosition{});
  FinishRendering(context, errorRoot_);
}

void FormatPages::WriteErrorPage(int kind, int32_t status, CharBuffer& reply) {
  if (!result_) {
    UnexpectedErrorPages::WriteErrorPage(kind, status, reply);
    return;
  }
  // Drops any page loaded for the request, so a later RenderPage returns false instead of
  // rendering over the error.
  formatRoot_.Clear();
  formatLoaded_ = false;
  // Must be set before ShowErrorPage, which compares the request's error numbers with lastError
  // rather than with a parameter.
  result_->lastError = status;
  if (!ShowErrorPage(kind, BuiltInPageName(kind, status), reply)) RenderBuiltInPage("ZUNEXPECTEDERR.HTM", reply);
}

bool FormatPages::ShowErrorPage(int kind, const char* builtInName, CharBuffer& reply) {
  const std::string folder = RequestFolder();
  const bool custom = !request_.errorFormatFileName.IsEmpty() || !request_.errorFormatFieldName.IsEmpty();
  // Only these kinds may use the request's own error format. A missing required field is left out
  // under the embedded folder, so such a request gets the standard page.
  const bool customKind = kind == kPageNoResults || kind == kPageUnexpectedError || kind == kPageUpdateError ||
                          (kind == kPageRequiredFieldMissing && folder != kQVResFolder);
  if (custom && customKind && ErrorNumberMatches(request_, result_->lastError)) {
    const int16_t code =
        LoadFormatFile(request_.errorFormatFieldName, request_.errorFormatFileName, folder, errorText_);
    // An unreadable error format leads to FormatErrorPage, which calls back into ShowErrorPage.
    // That goes only one level deep, because the format-not-found kind is not among the custom
    // kinds.
    if (code)
      FormatErrorPage(code, reply);
    else
      RenderLoadedPage(errorText_, reply);
    return true;
  }
  if (const char* page = WebFolderPageOf(kind)) {
    errorText_.SetLength(0);
    // The empty folder makes the name relative to the Web folder itself, whatever path the request
    // used. Any nonzero answer, an empty file included, moves on to the built-in page.
    if (sources_.readWebFile && sources_.readWebFile(std::string("Error/") + page, "", errorText_) == 0) {
      RenderLoadedPage(errorText_, reply);
      return true;
    }
  }
  if (!builtInName) return false;
  RenderBuiltInPage(builtInName, reply);
  return true;
}

void FormatPages::FormatErrorPage(int16_t code, CharBuffer& reply) {
  // Replaces the status that led here, so the page is rendered with the load error as the result's
  // last error.
  result_->lastError = code;
  if (WebPlugInSeams* seams = InstalledWebPlugInSeams())
    seams->LogErrorCode(kErrorTextList, kFormatNotFoundLogEntry, code);
  ShowErrorPage(kPageFormatNotFound, BuiltInPageName(kPageFormatNotFound, code), reply);
}

void FormatPages::FileNotFoundPage(const std::string& name, CharBuffer& reply) {
  // Changes the shared request, so the format-file tags show the missing name while the page is
  // rendered.
  request_.formatFileName.Assign(name.c_str());
  WriteErrorPage(kPageFileNotFound, 0, reply);
  // The page says the file is missing: so does its status, for clients and caches.
  static const char kFound[] = "HTTP/1.0 200 OK\r\n";
  const std::string text(reply.CStr(), size_t(reply.Length()));
  // Only a reply that starts with exactly this status line is changed; a page that sent another
  // status keeps it. sizeof counts the terminator, hence the minus one: 17 bytes are cut and the
  // 24 bytes of the 404 line take their place.
  if (text.compare(0, sizeof kFound - 1, kFound) == 0) {
    CharBuffer missing(0, reply.Length() + 16);
    missing += "HTTP/1.0 404 Not Found\r\n";
    missing.AppendBytes(text.data() + sizeof kFound - 1, int(text.size() - (sizeof kFound - 1)));
    reply = missing;
  }
}

void FormatPages::WriteHomePage(CharBuffer& reply) {
  if (!host_) {
    XmlReplyPages::WriteHomePage(reply);
    return;
  }
  WriteBuiltInHomePage(*host_, sources_.readBuiltInPage, sources_.languageLetter ? sources_.languageLetter() : 'Z',
                       reply);
}

void FormatPages::RenderBuiltInPage(const std::string& name, CharBuffer& reply) {
  std::string localised = name;
  const char letter = sources_.languageLetter ? sources_.languageLetter() : 'Z';
  // Only the first letter changes: with the letter D, "ZNOFORMAT.HTM" becomes "DNOFORMAT.HTM". If
  // that page is missing or empty, the short page below is written, with no second try under the Z
  // name.
  if (!localised.empty() && letter != 'z' && letter != 'Z') localised[0] = letter;
  CharBuffer page(0, 1024);
  if (sources_.readBuiltInPage && sources_.readBuiltInPage(localised, page) && !page.IsEmpty()) {
    RenderLoadedPage(page, reply);
    return;
  }
  // This last resort needs neither a page source nor the parser, so it can be written when no
  // built-in page can be read.
  WriteReplyHeader(reply, nullptr, 0, nullptr, nullptr);
  reply += "<HTML><HEAD><TITLE>Error!</TITLE></HEAD><BODY BGCOLOR=#FFFFFF>";
  reply += "Tabulo Pro Web Adjunct internal resources missing.</BODY></HTML>";
}

}  // namespace tabulo::web
