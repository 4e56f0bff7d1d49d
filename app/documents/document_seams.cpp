// The installed password check (document_seams.h).
#include "document_seams.h"

namespace tabulo::documents {
namespace {

NoPasswordList gNoPasswordList;
DocumentPasswordCheck* gPasswordCheck = &gNoPasswordList;

}  // namespace

DocumentPasswordCheck& PasswordCheck() { return *gPasswordCheck; }
void InstallPasswordCheck(DocumentPasswordCheck* check) { gPasswordCheck = check ? check : &gNoPasswordList; }

}  // namespace tabulo::documents
