// The view of a layout, opening and closing a database, and the name lists
// of open databases, layouts and scripts.
#include <cctype>
#include <string>
#include <vector>

#include "database_actions.h"
#include "web_errors.h"

namespace tabulo::web {

// Serves requests about databases as a whole rather than their records: the description of a
// layout, opening, closing, and the name lists. Closing and the layout and script lists first
// match the given name to a database that is already open, while opening builds a path and hands
// it to the host. The actions answer with a status code, but the list methods have none: a
// database that is not open simply adds nothing to the list.
int16_t DatabaseActions::ExecuteView(const WebRequestParms& request, WebResultSet& result) {
  HostDocument* document = nullptr;
  uint8_t layoutKey[kHostKeyBytes] = {0};
  const int16_t status = OpenRequestDatabase(request, &document, layoutKey);
  return status != kWebNoError ? status : result.LoadLayout(document, layoutKey, false);
}

int16_t DatabaseActions::ExecuteOpenDatabase(const WebRequestParms& request,
                                             const std::function<std::string(const std::string& name)>& webPath) {
  std::string name(request.databaseName.CStr(), size_t(request.databaseName.Length()));
  if (name.empty() || !webPath) return kActionNoSuchFile;
  // Only database files are opened, never another file the folder holds.
  std::string extension = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
  for (char& c : extension) c = char(std::tolower(uint8_t(c)));
  // The lowered copy serves the comparison only, so "Sales.TQ5" keeps its spelling. "orders"
  // becomes "orders.tq5", and "notes.txt" becomes "notes.txt.tq5" rather than opening the text
  // file.
  if (extension != ".tq5") name += ".tq5";
  const std::string path = webPath(name);
  if (path.empty()) return kActionNoSuchFile;
  const int16_t status = host_.OpenDocumentByPath(path);
  // To a client that asked for opening, "closed" would say nothing useful, so that answer is
  // turned into "no such file".
  if (status == kActionDatabaseClosed) return kActionNoSuchFile;
  return status;
}

int16_t DatabaseActions::ExecuteCloseDatabase(const WebRequestParms& request) {
  HostDocument* document = FindOpenDatabase(request.databaseName);
  if (!document) return kActionDatabaseClosed;
  host_.CloseDocumentWindow(document);
  return kWebNoError;
}

void DatabaseActions::ListWebDatabases(TextList& out) {
  for (HostDocument* document = host_.NextOpenDocument(nullptr); document; document = host_.NextOpenDocument(document)) {
    DocumentInfo info;
    // A document whose information cannot be read is left out, just like one that is not shared
    // with the plug-in.
    if (host_.GetDocumentInfo(document, plugInId_, &info) && (info.flags & kSharedWithPlugIn) != 0)
      out.push_back(CharBuffer(info.fileName, 64));
  }
}

void DatabaseActions::ListNames(int32_t action, const CharBuffer& database, TextList& out) {
  if (action == kActionDatabaseNames)
    ListWebDatabases(out);
  else if (action == kActionLayoutNames)
    ListLayoutNames(database, out);
  else if (action == kActionScriptNames)
    ListScriptNames(database, out);
}

void DatabaseActions::ListLayoutNames(const CharBuffer& database, TextList& out) {
  HostDocument* document = FindOpenDatabase(database);
  if (!document) return;
  const int32_t count = host_.GetLayoutCount(document);
  for (int32_t n = 1; n <= count; ++n) {
    unsigned char name[256] = {0};
    host_.GetLayoutNameInList(document, n, name);
    // The zeroed buffer makes the length byte 0 when the host writes no name, so such a layout is
    // skipped instead of listed as a blank entry.
    if (name[0] != 0) out.push_back(CharBuffer(name, 64));
  }
}

void DatabaseActions::ListScriptNames(const CharBuffer& database, TextList& out) {
  HostDocument* document = FindOpenDatabase(database);
  if (!document) return;
  std::vector<std::string> names;
  host_.ListScriptNames(document, &names);
  for (const std::string& name : names) out.push_back(CharBuffer(int(name.size()), name.data(), 64));
}

}  // namespace tabulo::web
