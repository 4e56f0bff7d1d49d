// Start and end of the drawing library: InitGraf loads the standard
// patterns and makes the GDI object caches; ShutDownGraf frees the caches,
// then the library's per-process data (the palette holder).
#include "gdi_caches.h"
#include "toolbox_state.h"
#include "xml_library.h"
#include "xqd.h"

namespace toolbox {
void LoadStandardPatterns();  // pens_colors.cpp
}

void XQD::InitGraf() {
  toolbox::LoadStandardPatterns();
  toolbox::CreateObjectCaches();
  toolbox::State().graphicsInitialised = true;
}

void XQD::ShutDownGraf() {
  toolbox::FreeObjectCaches();
  XMLDestroyPaletteHolder();
  toolbox::State().graphicsInitialised = false;
}
