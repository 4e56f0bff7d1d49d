// The OLE support library QVOLE10 (stand-in), objects shown as their icon
// (see qvole_objects.h): each object's display aspect, kept beside it, and
// the icon's presentation. Only the stand-in's own files include this
// header.
#pragma once
#include <windows.h>

#include <cstdint>

namespace qvole {

// The object's display aspect (1 content, 4 icon; 1 until set), set by an
// insert, a load or the Change Icon dialog, forgotten when the object goes.
uint32_t AspectOf(void* object);
void SetAspect(void* object, uint32_t aspect);
void ForgetAspect(void* object);
// The icon's presentation, a METAFILEPICT block (anisotropic, 0.01 mm).
HGLOBAL IconPresentation();

}  // namespace qvole
