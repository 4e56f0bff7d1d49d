// The execute string of the DDE request services (the web plug-in's and
// the local data access plug-in's): [user:]password#path?query, the
// credentials and the path optional.
#pragma once
#include <string>

namespace tabulo::web {

// The parts of an execute string: credentials when it holds '#' (the user
// name before the first ':' of that part, else empty and the whole part the
// password), the path when the rest holds '?', and the query.
struct DdeExecuteParts {
  bool hasCredentials = false;
  std::string userName, password;
  bool hasPath = false;
  std::string path;
  std::string query;
};
DdeExecuteParts SplitDdeExecute(const std::string& text);

}  // namespace tabulo::web
