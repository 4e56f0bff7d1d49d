// The router's own replies: the fixed short ones, redirects, the plain error
// pages, and files of the Web folder and internal resources with their
// dates.
#include <algorithm>
#include <cctype>
#include <vector>

#include "content_types.h"
#include "header_values.h"
#include "http_router.h"
#include "request_names.h"
#include "string_list_texts.h"

namespace tabulo::web {
namespace {

constexpr char kServerLine[] = "Server: TabuloPro/5.0\r\n";
constexpr char kMimeLine[] = "MIME-Version: 1.0\r\n";
// Files go out in blocks this large: fewer sends for a large file, one for most pages.
constexpr size_t kFileBlock = 65536;
// Several ranges of one file: at most this many, in order and apart, and no
// more bytes than this in all (they are read into the reply).
constexpr size_t kMaxRanges = 16;
constexpr int64_t kMaxRangeBytes = 4 << 20;

std::string HtmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters (a CR LF sent escaped in a path) are shown as references.
        if (static_cast<unsigned char>(c) < 0x20) out += "&#" + std::to_string(int(c)) + ";";
        else out += c;
    }
  }
  return out;
}

// The candidates of a folder's default page, in the order they are tried.
const char* const kDefaultPages[] = {"default.htm", "default.html", "index.htm", "index.html"};

// The lower-case text after the last '.' of a path's last component; empty
// when there is none.
std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  std::string extension;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    for (const char c : path.substr(dot + 1)) extension += char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

bool IsPlainHostValue(const std::string& host) {
  size_t pos = 0;
  if (!host.empty() && host[0] == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos || close == 1) return false;
    for (size_t i = 1; i < close; ++i)
      if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.') return false;
    pos = close + 1;
  } else {
    while (pos < host.size() &&
           (std::isalnum(static_cast<unsigned char>(host[pos])) || host[pos] == '.' || host[pos] == '-'))
      ++pos;
    if (pos == 0) return false;
  }
  if (pos == host.size()) return true;
  if (host[pos] != ':' || pos + 1 == host.size() || host.size() - pos - 1 > 5) return false;
  for (size_t i = pos + 1; i < host.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(host[i]))) return false;
  return true;
}

std::string PercentEncodePath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

void HTTPRouter::SendNotModified() {
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 304 Not Modified\r\n");
  reply_.Append(kServerLine);
  reply_.Append(kMimeLine);
  reply_.Append("\r\n");
  reply_.Send();
}

void HTTPRouter::StartOK() {
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 200 OK\r\n");
  reply_.Append(kServerLine);
  reply_.Append(kMimeLine);
  reply_.Append("\r\n");
  reply_.Send();
}

void HTTPRouter::SendUnauthorized() {
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 401 Unauthorized\r\n");
  reply_.Append(kServerLine);
  reply_.Append("WWW-Authenticate: Basic realm=\"");
  reply_.Append(PluginListText(kRouterTextList, kAdminRealmEntry, "Tabulo Admin").c_str());
  reply_.Append("\"\r\n\r\n<HTML><BODY></BODY></HTML>");
  reply_.Send();
}

void HTTPRouter::SendBadRequest() {
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 400 Bad Request\r\n");
  reply_.Append(kServerLine);
  reply_.Append("Content-type: text/html\r\n\r\n<HTML><BODY><H1>400 Bad Request</H1></BODY></HTML>");
  reply_.Send();
}

void HTTPRouter::SendForbidden() {
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 403 Forbidden\r\n\r\n");
  reply_.Send();
}

void HTTPRouter::SendFileNotFound(const std::string& name) {
  reply_.SetLength(0);
  std::string page;
  if (seams_.file_not_found_page && seams_.file_not_found_page(name, page)) {
    reply_.AppendBytes(page.data(), int(page.size()));
    reply_.Send();
    return;
  }
  reply_.Append("HTTP/1.0 404 Not Found\r\n");
  reply_.Append(kServerLine);
  reply_.Append(kMimeLine);
  reply_.Append("Content-type: text/html\r\n\r\n<HTML><HEAD><TITLE>File Not Found</TITLE></HEAD><BODY>"
                "<H1>File Not Found</H1><P>The file \"");
  reply_.Append(HtmlText(name).c_str());
  reply_.Append("\" was not found on this server.</P></BODY></HTML>");
  reply_.Send();
}

void HTTPRouter::SendUnexpectedError() {
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 500 Internal Server Error\r\n");
  reply_.Append(kServerLine);
  reply_.Append(kMimeLine);
  reply_.Append("Content-type: text/html\r\n\r\n<HTML><HEAD><TITLE>Error</TITLE></HEAD><BODY>"
                "<H1>Unexpected Error</H1><P>The request could not be completed.</P></BODY></HTML>");
  reply_.Send();
}

void HTTPRouter::Redirect(const HTTPRequest& request, const std::string& path) {
  const std::string host = request.GetHost();
  if (!IsPlainHostValue(host)) {
    SendFileNotFound(path.size() >= 2 ? path.substr(1, path.size() - 2) : std::string());
    return;
  }
  CharBuffer ansi(int(path.size()), path.data(), 16);
  ansi.MacToAnsi();
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 302 Found\r\nLocation: http://");
  reply_.Append(host.c_str());
  reply_.Append(PercentEncodePath(std::string(ansi.CStr(), size_t(ansi.Length()))).c_str());
  reply_.Append("\r\n\r\n");
  reply_.Send();
}

void HTTPRouter::ServeWebFolderFile(const HTTPRequest& request, const std::string& path) {
  const auto open = [this](const std::string& name) {
    return seams_.open_web_file ? seams_.open_web_file(name) : nullptr;
  };
  // A link file's bytes give its target's path: it is never served itself.
  if (NamesLinkFile(path)) {
    SendFileNotFound(path.substr(!path.empty() && path[0] == '/' ? 1 : 0));
    return;
  }
  std::string tried = path;
  std::unique_ptr<WebFile> file;
  std::string extension;
  if (!path.empty() && path.back() == '/') {
    for (const char* page : kDefaultPages) {
      tried = path + page;
      if ((file = open(tried))) break;
    }
    extension = "htm";
  } else if ((file = open(path))) {
    extension = ExtensionOf(path);
  } else {
    for (const char* page : kDefaultPages) {
      tried = path + "/" + page;
      if (open(tried)) {
        Redirect(request, path + "/");
        return;
      }
    }
  }
  if (!file) {
    SendFileNotFound(!tried.empty() && tried[0] == '/' ? tried.substr(1) : tried);
    return;
  }
  SendFile(request, file, extension);
}

// Sends 401 or 304, or builds the 200 header with its Last-Modified and
// Content-Length lines; true when the body is to follow.
bool HTTPRouter::SendHeaderOrNotModified(const HTTPRequest& request, const std::string& extension,
                                         const HttpDateParts* time, int64_t length, bool target_needs_rights) {
  if ((NeedsAdminRights(extension) || target_needs_rights) && !HasAdminRights(request)) {
    SendUnauthorized();
    return false;
  }
  HttpDateParts since{};
  if (time && request.GetIfModifiedSince(since) && CompareHttpDates(since, *time) >= 0) {
    SendNotModified();
    return false;
  }
  StartFileHeader("200 OK", ContentTypeForExtension(extension), time, length);
  reply_.Append("\r\n");
  return true;
}

void HTTPRouter::StartFileHeader(const char* status, const std::string& content_type, const HttpDateParts* time,
                                 int64_t length) {
  reply_.SetLength(0);
  reply_.Append("HTTP/1.0 ");
  reply_.Append(status);
  reply_.Append("\r\nDate: ");
  reply_.Append(FormatHTTPDate(nullptr).c_str());
  reply_.Append("\r\n");
  reply_.Append(kServerLine);
  reply_.Append(kMimeLine);
  reply_.Append(("Content-type: " + content_type + "\r\n").c_str());
  if (time) {
    reply_.Append("Last-Modified: ");
    reply_.Append(FormatHTTPDate(time).c_str());
    reply_.Append("\r\n");
  }
  // The length lets a client tell a whole file from a cut one, and a HEAD
  // tell the size.
  reply_.Append(("Content-Length: " + std::to_string(length) + "\r\n").c_str());
}

void HTTPRouter::SendFile(const HTTPRequest& request, std::unique_ptr<WebFile>& opened, const std::string& extension) {
  WebFile& file = *opened;
  // The rights are judged by the name of the file actually opened as well as
  // the requested one: a shortcut or link never hands out a database file as a page.
  const bool target_needs_rights = !file.target_name.empty() && NeedsAdminRights(ExtensionOf(file.target_name));
  if (!SendHeaderOrNotModified(request, extension, &file.write_time, file.size, target_needs_rights)) return;
  // The header of the whole file is ready; a Range asks for part of it.
  int64_t first = 0, last = file.size - 1;
  std::vector<ByteRange> ranges;
  switch (RangeAsked(request, file, ranges)) {
    case RangeAnswer::kWhole:
      break;
    case RangeAnswer::kPart:
      if (ranges.size() > 1) {
        SendRanges(file, extension, ranges);
        return;
      }
      first = ranges[0].first;
      last = ranges[0].last;
      StartFileHeader("206 Partial Content", ContentTypeForExtension(extension), &file.write_time, last - first + 1);
      reply_.Append(("Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                     std::to_string(file.size) + "\r\n\r\n")
                        .c_str());
      if (first > 0 && !file.Skip(first)) {
        SendUnexpectedError();
        return;
      }
      break;
    case RangeAnswer::kUnsatisfiable:
      reply_.SetLength(0);
      reply_.Append("HTTP/1.0 416 Range Not Satisfiable\r\n");
      reply_.Append(kServerLine);
      reply_.Append(("Content-Range: bytes */" + std::to_string(file.size) + "\r\nContent-Length: 0\r\n\r\n").c_str());
      reply_.Send();
      return;
  }
  // An empty file is an empty page; a HEAD needs none of the bytes. The
  // server's connection sends the bytes itself where it can, so that this
  // thread never waits for a client.
  if (request.GetMethod() == "HEAD") {
    reply_.Send();
    return;
  }
  if (reply_.SendFile(opened, last - first + 1)) return;
  std::vector<char> block(size_t(std::min<int64_t>(last - first + 1, int64_t(kFileBlock))));
  for (int64_t left = last - first + 1; left > 0;) {
    const size_t count = file.Read(block.data(), size_t(std::min<int64_t>(left, int64_t(block.size()))));
    if (count == 0) break;
    left -= int64_t(count);
    reply_.AppendBytes(block.data(), int(count));
    reply_.Send();
  }
}

// The parts of the file a GET's Range header asks for. A Range beside an
// If-Range that is not the file's own date asks for the whole file again.
RangeAnswer HTTPRouter::RangeAsked(const HTTPRequest& request, const WebFile& file,
                                   std::vector<ByteRange>& ranges) const {
  CharBuffer range(0, 64), condition(0, 64);
  if (request.GetMethod() != "GET" || !request.FindHeaderValue(range, "\r\nRange:", 8, '\r')) return RangeAnswer::kWhole;
  if (request.FindHeaderValue(condition, "\r\nIf-Range:", 11, '\r')) {
    std::string date(condition.CStr(), size_t(condition.Length()));
    while (!date.empty() && date.front() == ' ') date.erase(0, 1);
    if (date != FormatHTTPDate(&file.write_time)) return RangeAnswer::kWhole;
  }
  const RangeAnswer answer =
      ParseByteRanges(std::string(range.CStr(), size_t(range.Length())), file.size, kMaxRanges, ranges);
  // Several parts are read into the reply, forward: beyond the bound, or
  // out of order, the whole file goes out instead, streamed as ever.
  int64_t asked = 0, end = 0;
  bool in_order = true;
  for (const ByteRange& part : ranges) {
    asked += part.last - part.first + 1;
    in_order = in_order && part.first >= end;
    end = part.last + 1;
  }
  return ranges.size() > 1 && (asked > kMaxRangeBytes || !in_order) ? RangeAnswer::kWhole : answer;
}

void HTTPRouter::SendRanges(WebFile& file, const std::string& extension, const std::vector<ByteRange>& ranges) {
  std::vector<std::string> parts;
  int64_t at = 0;
  for (const ByteRange& range : ranges) {
    if (range.first > at && !file.Skip(range.first - at)) return SendUnexpectedError();
    std::string bytes(size_t(range.last - range.first + 1), '\0');
    for (size_t done = 0; done < bytes.size();) {
      const size_t count = file.Read(&bytes[done], bytes.size() - done);
      if (count == 0) return SendUnexpectedError();
      done += count;
    }
    at = range.last + 1;
    parts.push_back(std::move(bytes));
  }
  // A boundary that none of the parts holds.
  std::string boundary = "tabulo-parts-0";
  for (bool found = true; found;) {
    found = false;
    for (const std::string& part : parts) found = found || part.find(boundary) != std::string::npos;
    if (found) boundary += '0';
  }
  const std::string type = ContentTypeForExtension(extension);
  std::string body;
  for (size_t i = 0; i < parts.size(); ++i)
    body += "\r\n--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Range: bytes " +
            std::to_string(ranges[i].first) + "-" + std::to_string(ranges[i].last) + "/" + std::to_string(file.size) +
            "\r\n\r\n" + parts[i];
  body += "\r\n--" + boundary + "--\r\n";
  StartFileHeader("206 Partial Content", "multipart/byteranges; boundary=" + boundary, &file.write_time,
                  int64_t(body.size()));
  reply_.Append("\r\n");
  reply_.AppendBytes(body.data(), int(body.size()));
  reply_.Send();
}

void HTTPRouter::SendResource(const HTTPRequest& request, const std::string& bytes, const std::string& extension) {
  if (!SendHeaderOrNotModified(request, extension, seams_.module_time_known ? &seams_.module_time : nullptr,
                               int64_t(bytes.size())))
    return;
  reply_.AppendBytes(bytes.data(), int(bytes.size()));
  reply_.Send();
}

}  // namespace tabulo::web
