// The entry points that only hand a session over to the module's session
// layer are the same in every transport module; each module says where its
// layer is (null before NS_NetworkInit and after NS_NetworkStop).
#pragma once

namespace tabulo::net {

class SessionLayer;
SessionLayer* ModuleSessions();

}  // namespace tabulo::net
