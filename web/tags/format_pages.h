// The dispatcher's page path: a request's format file (-format) loaded and
// parsed before the action (noting its fields in the result), then rendered
// with its header into the reply; error pages chosen in their order of
// preference: the request's own error format (-error, within its -errnum
// ranges), the page of the kind in the Web folder's "Error/" folder, the
// built-in page of the configured language, and last the short "internal
// resources missing" page. Files and built-in pages come through
// PageSources, so the path runs natively over test files. A request under
// the folder "/QVRes" (automatic web publishing) reads its format, error and
// included files as built-in files, by their names in capitals.
//
// A format file name that could leave the Web folder ("..", a drive or any
// ":" or "\"), or that names a database file (".tq5"), is never read: the
// request gets the format-not-found page. A format text from a field
// (-fmtfield, -errorfmtfield), the field's text in the record of -recid, is
// read only when the client may view that field and browse the database's
// records; otherwise, as for a container or an empty value, the request
// gets the format-not-found page.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "document_formatters.h"
#include "include_formatter.h"
#include "mail_request.h"
#include "xml_reply.h"

namespace tabulo::web {

struct PageSources {
  // Reads a file of the Web folder by its name relative to a request folder
  // ("" for the folder itself): 0, or -1 (no such file), -50 (empty).
  std::function<int16_t(const std::string& name, const std::string& folder, CharBuffer& text)> readWebFile;
  // Reads a built-in page or embedded file by its name (a page's language
  // letter first); false when none.
  std::function<bool(const std::string& name, CharBuffer& text)> readBuiltInPage;
  // The configured language letter ('Z' the built-in language).
  std::function<char()> languageLetter;
  // The folder of the current request's path.
  std::function<std::string()> requestFolder;
};

// Where a request's mail goes: the configured mail settings and what takes a
// planned message (the plug-in's outbox). Without them no mail is sent.
struct MailServices {
  std::function<MailSettings()> settings;
  std::function<void(MailMessage message)> send;
};

// Page kinds beyond the dispatcher's.
constexpr int kPageFileNotFound = 14;
// Errors of the page path.
constexpr int16_t kFormatUnreadable = -1;
constexpr int16_t kDatabaseFileRefused = 972;

// Whether the request's error number list holds the status (an empty list holds every status).
bool ErrorNumberMatches(const WebRequestParms& request, int32_t status);

// The built-in page name of a kind for a status ("ZNORESULTS.HTM"), or null.
const char* BuiltInPageName(int kind, int32_t status);

// Whether a -format or -error name may be read from the Web folder.
bool IsServableFormatName(const CharBuffer& name);

// Included texts ("[qvp-include]", "[qvp-includefield]") follow the rules of
// -format and -fmtfield above.
class FormatPages : public XmlReplyPages, public IncludeSources {
 public:
  FormatPages(WebHost*& host, FragmentReader readFragment, PageServices& services, PageSources sources,
              WebRequestParms& request, std::unique_ptr<WebResultSet>& result);

  void WriteErrorPage(int kind, int32_t status, CharBuffer& reply) override;
  int16_t LoadFormats(WebRequestParms& request, WebResultSet& result, CharBuffer& reply) override;
  bool RenderPage(WebRequestParms& request, WebResultSet& result, CharBuffer& header, CharBuffer& reply) override;
  // The built-in homepage from the built-in home templates.
  void WriteHomePage(CharBuffer& reply) override;
  // The request's mail: its mail format (-mailformat or -mailfmtfield, read
  // as -format is; read here when no page was) rendered over the result,
  // planned against the mail settings, and handed on or logged.
  void SendMail(WebRequestParms& request, WebResultSet& result) override;
  void SetMailServices(MailServices services) { mail_ = std::move(services); }
  // A mail format file (as -mailformat names it) read as -format is.
  bool ReadMailFormat(const CharBuffer& name, CharBuffer& text);
  // A mail from a rendered body, planned and handed on or logged.
  void PlanAndSendMail(const WebRequestParms& request, WebResultSet& result, bool formatRead, const std::string& body);

  // The error page of a kind with its built-in page name (or none); false
  // when no page was written.
  bool ShowErrorPage(int kind, const char* builtInName, CharBuffer& reply);
  // The format-not-found page, the result's last error set to `code`.
  void FormatErrorPage(int16_t code, CharBuffer& reply);
  // The file-not-found page of a file a URL names (the name shown through the
  // format-file tags), from the Web folder's "Error/" page or the built-in
  // one, sent as a 404 reply.
  void FileNotFoundPage(const std::string& name, CharBuffer& reply);
  // Renders a built-in page, or the "internal resources missing" page.
  void RenderBuiltInPage(const std::string& name, CharBuffer& reply);

  [[nodiscard]] int16_t LoadIncludeFile(const CharBuffer& name, CharBuffer& text) override;
  [[nodiscard]] int16_t LoadIncludeField(const CharBuffer& field, CharBuffer& text) override;
  std::string RequestFolder() override;

 private:
  [[nodiscard]] int16_t LoadFieldFormat(const CharBuffer& fieldName, CharBuffer& text);
  [[nodiscard]] int16_t LoadFormatFile(const CharBuffer& fieldName, const CharBuffer& fileName, const std::string& folder,
                         CharBuffer& text);
  // Reads and parses the mail format, noting the fields it and the mail's
  // "field:" entries use.
  void LoadMailFormat(WebRequestParms& request, WebResultSet& result);
  // Parses and renders a loaded page (header, then body) into the reply.
  void RenderLoadedPage(const CharBuffer& text, CharBuffer& reply);
  // Whether the page's rendering was stopped by the client leaving.
  void FinishRendering(RenderContext& context, TetherFormatter& root);

  WebHost*& host_;
  PageServices& services_;
  PageSources sources_;
  WebRequestParms& request_;
  std::unique_ptr<WebResultSet>& result_;
  CharBuffer formatText_{0, 1024};
  CharBuffer errorText_{0, 1024};
  TetherFormatter formatRoot_;
  TetherFormatter errorRoot_;
  bool formatLoaded_ = false;
  MailServices mail_;
  CharBuffer mailText_{0, 1024};
  TetherFormatter mailRoot_;
  bool mailLoaded_ = false;
};

}  // namespace tabulo::web
