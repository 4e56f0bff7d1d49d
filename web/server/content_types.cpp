// The table of content types; see content_types.h.
#include "content_types.h"

namespace tabulo::web {
namespace {

// Picks a content type by a linear search of a constant table, and decides from the extension
// alone whether a file is kept for the administrator. The two functions share no state and compare
// extensions exactly, so "GIF" matches nothing here.
struct TypeEntry {
  const char* extension;
  const char* type;
};

constexpr TypeEntry kTypes[] = {
    {"gif", "image/gif"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"tq5", "application/tabulo5"},
    {"tq3", "application/x-tabulo3"},
    {"mov", "video/quicktime"},
    {"qt", "video/quicktime"},
    {"qtvr", "video/quicktime"},
    {"avi", "application/x-msvideo"},
    {"mpg", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"mid", "audio/x-midi"},
    {"midi", "audio/x-midi"},
    {"aif", "audio/x-aiff"},
    {"aifc", "audio/x-aiff"},
    {"aiff", "audio/x-aiff"},
    {"wav", "application/x-wav"},
    {"hqx", "application/mac-binhex40"},
    {"sit", "application/x-stuffit"},
    {"bin", "application/x-macbinary"},
    {"zip", "application/zip"},
    {"gz", "application/x-gzip"},
    {"class", "application/octet-stream"},
    {"tbt", "application/timbuktu"},
    {"pdf", "application/pdf"},
};

}  // namespace

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* ContentTypeForExtension(const std::string& extension) {
  for (const TypeEntry& entry : kTypes)
    if (extension == entry.extension) return entry.type;
  return "text/html";
}

// These extensions are listed apart from the table above: a new restricted type must be added here
// too.
bool NeedsAdminRights(const std::string& extension) {
  return extension.empty() || extension == "tq3" || extension == "tq5";
}

}  // namespace tabulo::web
