// A container field's value on a page, for the field tag's "format" option:
// a picture as an IMG tag whose source is the plug-in's picture URL (by
// record ID, field and row, so the image action checks the client may view
// that field), sized by the picture's frame held to its layout object's box
// when the object reduces or enlarges pictures. A picture file of the Web
// folder that the value refers to is linked by its own URL, a movie file
// there by an EMBED tag; a movie elsewhere, or a container holding nothing
// the host names, writes nothing.
#pragma once
#include <cstdint>
#include <string>

#include "formatter.h"

namespace tabulo::web {

// The kind of what a container value holds: "JPEG", "GIFf", "PTFR" or
// "PATH" when its items hold one (the first in item order), else "PICT"
// when one holds that; 0 when none (or the value names no stored object).
uint32_t GetContainerKind(WebHost& host, HostDocument* document, const CharBuffer& value);
// The same, with the path of the file a "PTFR" or "PATH" kind refers to
// (empty when the host cannot resolve it).
uint32_t GetContainerKind(WebHost& host, HostDocument* document, const CharBuffer& value, std::string& path);

// The URL of a file below the Web folder `webFolder`: "http://", the server's
// address, ":" and the port unless it is 80, and the path below the folder
// lower-cased with forward slashes (bytes other than letters, digits and
// "/._~-" percent-encoded). Either slash separates the folders and
// letter case is ignored; false when `path` does not lie below the folder
// or climbs out of it.
bool MakeWebFolderURL(const std::string& path, const std::string& webFolder, const std::string& serverAddress,
                      int port, std::string& url);

// The address written as a movie's PLUGINSPACE, where a browser without a
// movie player is sent.
inline constexpr const char* kMoviePlayerPage = "about:blank";

// " WIDTH=w HEIGHT=h" of a picture whose frame is `frame` (left, top, right,
// bottom; a width of 0 or less when unknown) in the object `record` (none:
// no box). Nothing when no size is known.
void WritePictureSize(const int16_t frame[4], const LayoutFieldRecord* record, uint32_t kind, CharBuffer& output);

// The tag of value `value` of container field `field` (as the result names
// it) at `position` (its record and row).
void WriteContainerValue(RenderContext& context, const CharBuffer& field, const FieldRef& definition,
                         const LayoutFieldRecord* record, const CharBuffer& value, const RenderPosition& position,
                         CharBuffer& output);

}  // namespace tabulo::web
