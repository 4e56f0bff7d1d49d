// The installed host search (host_search_seam.h).
#include "host_search_seam.h"

namespace tabulo::documents {
namespace {

NoHostSearch gNoHostSearch;
DocumentHostSearch* gHostSearch = &gNoHostSearch;

}  // namespace

DocumentHostSearch& HostSearch() { return *gHostSearch; }
void InstallHostSearch(DocumentHostSearch* search) { gHostSearch = search ? search : &gNoHostSearch; }

}  // namespace tabulo::documents
