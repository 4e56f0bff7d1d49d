// The address filter: whether a client's dotted IPv4 address is among the
// allowed ones of a list such as "5.5.5.5, 6.6.6.*". An entry ending in '*'
// is a prefix up to its last full stop; an entry without one admits that
// address only; a bare '*' admits nothing. Entries and addresses count at
// most 15 characters (longer ones are cut).
#pragma once
#include <string>

namespace tabulo::web {

bool AddressMatchesFilter(const std::string& address, const std::string& list);

}  // namespace tabulo::web
