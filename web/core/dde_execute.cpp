// The parts of a DDE execute string.
#include "dde_execute.h"

namespace tabulo::web {

// Cuts the text at the first '#', then at the first '?' of what remains, so "ann:x:y#db?-find"
// gives the user "ann", the password "x:y", the path "db" and the query "-find".
DdeExecuteParts SplitDdeExecute(const std::string& text) {
  DdeExecuteParts parts;
  std::string rest = text;
  const size_t hash = rest.find('#');
  if (hash != std::string::npos) {
    parts.hasCredentials = true;
    const std::string credentials = rest.substr(0, hash);
    const size_t colon = credentials.find(':');
    if (colon == std::string::npos) {
      parts.password = credentials;
    } else {
      parts.userName = credentials.substr(0, colon);
      parts.password = credentials.substr(colon + 1);
    }
    rest = rest.substr(hash + 1);
  }
  // Searched only after the credentials are cut off, so a '?' inside a password does not start the
  // path.
  const size_t question = rest.find('?');
  if (question != std::string::npos) {
    parts.hasPath = true;
    parts.path = rest.substr(0, question);
    rest = rest.substr(question + 1);
  }
  parts.query = rest;
  return parts;
}

}  // namespace tabulo::web
