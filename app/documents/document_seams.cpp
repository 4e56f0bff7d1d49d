// The installed password check and host search (document_seams.h).
#include "document_seams.h"

namespace tabulo::documents {
namespace {

NoPasswordList gNoPasswordList;
NoHostSearch gNoHostSearch;
DocumentPasswordCheck* gPasswordCheck = &gNoPasswordList;
DocumentHostSearch* gHostSearch = &gNoHostSearch;

}  // namespace

DocumentPasswordCheck& PasswordCheck() { return *gPasswordCheck; }
DocumentHostSearch& HostSearch() { return *gHostSearch; }
void InstallPasswordCheck(DocumentPasswordCheck* check) { gPasswordCheck = check ? check : &gNoPasswordList; }
void InstallHostSearch(DocumentHostSearch* search) { gHostSearch = search ? search : &gNoHostSearch; }

}  // namespace tabulo::documents
