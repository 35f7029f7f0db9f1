/*
 * Builds an IPv4 address record from dotted text and a port, refusing the text before anything is
 * stored.
 */
#include "engine/net/cNetAddrIn.h"

#include "engine/platform/system/TcpSocket.h"
#include "engine/util/ErrorCallStack.h"

namespace Engine {

// The sockets layer takes the record as raw memory, so its size must not change.
static_assert(sizeof(cNetAddrIn::sRecord) == 16, "the address record is 16 bytes long");

cNetAddrIn::cNetAddrIn(const String& _address, UInt16 _port)
{
    ENGINE_TRY
        if (!isValidAddress(_address))
            throw "0 == EDefaultAddress for cNetAddrIn";
        record.family = kFamilyInet;
        record.port = Platform::toNetworkOrder(_port);
        record.address = Platform::parseIPv4Address(_address);
    ENGINE_CATCH("cNetAddrIn::cNetAddrIn(const String& _address, UInt16 _port)")
}

void cNetAddrIn::resetLength()
{
    length = sizeof(sRecord);
}

Bool cNetAddrIn::isValidAddress(const String& _address)
{
    // The character test runs first, so names and signs never reach the parser.
    return !_address.empty() && _address.find_first_not_of("0123456789.") == String::npos &&
           Platform::parseIPv4Address(_address) != Platform::kNoAddress;
}

} // namespace Engine
