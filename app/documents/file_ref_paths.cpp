// Path rules of stored file references (file_ref_paths.h).
#include "file_ref_paths.h"

#include <algorithm>
#include <cctype>

namespace tabulo::documents {
namespace {

// Turns full paths into the stored forms of a file reference and back again. RelativeStoredPath
// and VolumePath write ":" for folder steps; ConvertStoredPath undoes both by walking the text
// onto a folder, or by looking for the drive whose label matches. No state is kept between calls,
// and questions about drives and files go through the caller's ReferenceVolumes.
constexpr size_t kRootLength = 3;        // "C:\"
constexpr size_t kLongestPath = 260;     // a longer text is not a path here
constexpr char kStoredSeparator = ':', kFolderSeparator = '\\';

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool HasRoot(const std::string& text) {
  return text.size() >= kRootLength && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
         text[2] == kFolderSeparator;
}

// Upper case, every "\" after the root turned into ":".
std::string StoredForm(const std::string& path) {
  // The root keeps its "\", so HasRoot still accepts the result: "C:\a\b.tq5" becomes
  // "C:\A:B.TQ5".
  std::string text = Upper(path);
  for (size_t i = kRootLength; i < text.size(); ++i)
    if (text[i] == kFolderSeparator) text[i] = kStoredSeparator;
  return text;
}

size_t Count(const std::string& text, size_t from) {
  return size_t(std::count(text.begin() + std::min(from, text.size()), text.end(), kStoredSeparator));
}

// Walks a stored path onto a folder text: ":" becomes "\", "::" climbs.
int16_t Walk(std::string* text, const std::string& path) {
  // From "C:\A\B", the path "::C:F.TQ5" first adds "\", then the second ":" climbs to "C:\A\", and
  // the rest gives "C:\A\C\F.TQ5".
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c != kStoredSeparator) {
      *text += c;
    } else if (i > 0 && path[i - 1] == kStoredSeparator) {
      // Up one folder: back to the "\" before the last folder name.
      size_t last = text->size() >= 2 ? text->rfind(kFolderSeparator, text->size() - 2) : std::string::npos;
      // At "C:\" no earlier "\" is left, so a climb above the root ends here.
      if (last == std::string::npos || last + 1 < 2) return kPathFolderNotFound;
      text->resize(last + 1);
    } else {
      *text += kFolderSeparator;
    }
    if (text->size() >= kLongestPath) return kPathFileNotFound;
  }
  return kPathFound;
}

void Split(const std::string& text, StoredPathResult* out) {
  size_t slash = text.rfind(kFolderSeparator);
  out->folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  out->name = slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

std::string VolumePath(const std::string& folder, const std::string& name, ReferenceVolumes& volumes) {
  if (!HasRoot(folder)) return std::string();
  std::string label;
  bool caseless = false;
  if (!volumes.Label(folder.substr(0, kRootLength), &label, &caseless) || label.empty()) return std::string();
  std::string text = label;
  // The copy starts at the root's "\", which becomes the ":" after the label.
  for (size_t i = kRootLength - 1; i < folder.size(); ++i)
    text += folder[i] == kFolderSeparator ? kStoredSeparator : folder[i];
  return text + name;
}

std::string RelativeStoredPath(const std::string& referring, const std::string& target) {
  std::string from = StoredForm(referring), to = StoredForm(target);
  if (!HasRoot(from) || !HasRoot(to) || from.compare(0, kRootLength, to, 0, kRootLength) != 0) return std::string();
  size_t shared = std::string::npos;
  // Only a separator reached with all before it equal marks a shared folder, so "AB" and "AC" do
  // not count as sharing "A".
  for (size_t i = kRootLength; i < from.size() && i < to.size() && from[i] == to[i]; ++i)
    if (from[i] == kStoredSeparator) shared = i;
  std::string result;
  if (shared != std::string::npos) {
    // The count includes the shared separator itself. From "C:\A\B\X.TQ5" to "C:\A\C\F.TQ5" it is
    // 2, which gives "::C:F.TQ5".
    result = std::string(Count(from, shared), kStoredSeparator) + to.substr(shared + 1);
  } else {
    // No folder in common: up to the root, then down to the target.
    result = std::string(Count(from, kRootLength) + 1, kStoredSeparator) + to.substr(kRootLength);
  }
  // A single leading ":" means the same folder, and a plain name says the same. ":E:F.TQ5" has two
  // separators and keeps its first.
  if (std::count(result.begin(), result.end(), kStoredSeparator) == 1 && result[0] == kStoredSeparator)
    result.erase(0, 1);
  return result;
}

StoredPathResult ConvertStoredPath(const std::string& base, const std::string& path, ReferenceVolumes& volumes) {
  StoredPathResult out;
  if (path.empty() || path.size() > kLongestPath) return out;
  bool relative = path[0] == kStoredSeparator;
  // With a rooted base, a text without a leading ":" is taken whole as a name. A volume path
  // therefore needs an empty base, or its label would become part of the name.
  if ((HasRoot(base) && !relative) || path.find(kStoredSeparator) == std::string::npos) {
    out.result = kPathFound;
    out.folder = base;
    out.name = path;
    return out;
  }
  std::string text;
  if (relative) {
    text = base;
    // The path's leading ":" puts this "\" back; left in place, it would be doubled.
    if (!text.empty() && text.back() == kFolderSeparator) text.pop_back();
  }
  out.result = Walk(&text, path);
  if (out.result != kPathFound) return out;
  if (relative) {
    Split(text, &out);
    return out;
  }
  // A volume path: its first part is the label of a drive from C on.
  size_t labelEnd = text.find(kFolderSeparator);
  std::string label = text.substr(0, labelEnd), rest = labelEnd == std::string::npos ? "" : text.substr(labelEnd + 1);
  // This answer stands until a drive's label matches. A match without the file changes it to file
  // not found and the search goes on, since another drive may carry the same label. Folder and
  // name are then those of the last match.
  out.result = kPathFolderNotFound;
  for (char drive : volumes.Drives()) {
    char letter = char(std::toupper(static_cast<unsigned char>(drive)));
    if (letter < 'C' || letter > 'Z') continue;
    std::string root = std::string(1, letter) + ":\\", stored;
    bool caseless = false;
    if (!volumes.Label(root, &stored, &caseless)) continue;
    if (caseless ? Upper(stored) != Upper(label) : stored != label) continue;
    Split(root + rest, &out);
    if (volumes.FileExists(root + rest)) {
      out.result = kPathFound;
      return out;
    }
    out.result = kPathFileNotFound;
  }
  return out;
}

int DriveKindOf(unsigned systemDriveType, const std::string& folder) {
  switch (systemDriveType) {
    case 2: case 5: return 1;  // removable, CD-ROM
    case 4: return 3;          // network
    case 3: case 6: return 2;  // fixed, RAM disk
    // A folder that starts with two backslashes is a network share, even when the system gives no
    // useful drive type.
    default: return folder.compare(0, 2, "\\\\") == 0 ? 3 : 0;
  }
}

}  // namespace tabulo::documents
