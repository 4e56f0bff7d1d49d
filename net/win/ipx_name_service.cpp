// The advertised name in the system's SAP name space through SetServiceA,
// taken from the library by name like every other socket function: the
// service type (its name, its GUID of SAP type 0x0432 and the value
// "ConnectionOriented" = 1) is added, then the service is registered under
// the advertised name with the listening socket's IPX address; stopping
// deregisters the service and deletes the type.
#include <winsock2.h>
#include <nspapi.h>

#include <cstring>

#include "ipx_state.h"

namespace tabulo::net::ipx {
namespace {

using SetServiceFn = INT(WINAPI*)(DWORD, DWORD, DWORD, LPSERVICE_INFOA, LPSERVICE_ASYNC_INFO, LPDWORD);

SetServiceFn SetService() {
  IpxModule& m = Module();
  if (m.library == nullptr || !NameServiceApplies(GetVersion())) return nullptr;
  return reinterpret_cast<SetServiceFn>(reinterpret_cast<void*>(GetProcAddress(m.library, "SetServiceA")));
}

// One call over a service record of the advertised name; the type record
// rides in its service-specific blob, the address in its address list.
bool CallSetService(SetServiceFn setService, DWORD operation) {
  IpxModule& m = Module();
  GUID type;
  uint8_t typeBytes[16];
  SapServiceTypeGuid(kSapServerType, typeBytes);
  std::memcpy(&type, typeBytes, sizeof type);

  DWORD connectionOriented = 1;
  SERVICE_TYPE_INFO_ABSA typeInfo{};
  typeInfo.lpTypeName = const_cast<char*>(kNameServiceTypeName);
  typeInfo.dwValueCount = 1;
  typeInfo.Values[0].dwNameSpace = NS_SAP;
  typeInfo.Values[0].dwValueType = REG_DWORD;
  typeInfo.Values[0].dwValueSize = sizeof connectionOriented;
  typeInfo.Values[0].lpValueName = const_cast<char*>(kNameServiceValueName);
  typeInfo.Values[0].lpValue = &connectionOriented;

  SOCKADDR_IPX address{};
  address.sa_family = AF_IPX;
  std::memcpy(address.sa_netnum, m.ownIpx.network, 4);
  std::memcpy(address.sa_nodenum, m.ownIpx.node, 6);
  address.sa_socket = NetworkOrder16(m.ownIpx.socket);
  SERVICE_ADDRESSES addresses{};
  addresses.dwAddressCount = 1;
  addresses.Addresses[0].dwAddressType = AF_IPX;
  addresses.Addresses[0].dwAddressLength = sizeof address;
  addresses.Addresses[0].lpAddress = reinterpret_cast<BYTE*>(&address);

  SERVICE_INFOA info{};
  info.lpServiceType = &type;
  info.lpServiceName = const_cast<char*>(m.advertisedName.c_str());
  info.lpServiceAddress = &addresses;
  if (operation == SERVICE_ADD_TYPE || operation == SERVICE_DELETE_TYPE) {
    info.lpServiceName = const_cast<char*>(kNameServiceTypeName);
    info.ServiceSpecificInfo.cbSize = sizeof typeInfo;
    info.ServiceSpecificInfo.pBlobData = reinterpret_cast<BYTE*>(&typeInfo);
    info.lpServiceAddress = nullptr;
  }
  DWORD flags = 0;
  return setService(NS_SAP, operation, 0, &info, nullptr, &flags) != SOCKET_ERROR;
}

}  // namespace

void RegisterNameService() {
  IpxModule& m = Module();
  SetServiceFn setService = SetService();
  if (setService == nullptr || m.nameServiceRegistered) return;
  CallSetService(setService, SERVICE_ADD_TYPE);
  m.nameServiceRegistered = CallSetService(setService, SERVICE_REGISTER);
}

void DeregisterNameService() {
  IpxModule& m = Module();
  SetServiceFn setService = SetService();
  if (setService == nullptr || !m.nameServiceRegistered) return;
  CallSetService(setService, SERVICE_DEREGISTER);
  CallSetService(setService, SERVICE_DELETE_TYPE);
  m.nameServiceRegistered = false;
}

}  // namespace tabulo::net::ipx
