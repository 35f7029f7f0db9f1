#pragma once
// An IPv4 address and port. Only dotted numbers are taken: host names are
// never resolved.

#include "engine/net/iNetAddr.h"
#include "engine/util/Types.h"

namespace Engine {

class cNetAddrIn : public iNetAddr {
public:
    // The sockets layer's IPv4 address record; port and address in network byte order.
    struct sRecord {
        UInt16 family;
        UInt16 port;
        UInt address;
        Byte padding[8];
    };
    static constexpr UInt16 kFamilyInet = 2;

    // Throws "0 == EDefaultAddress for cNetAddrIn" for anything but a dotted numeric address.
    cNetAddrIn(const String& _address, UInt16 _port);

    void resetLength() override;

    // Non-empty, made of digits and points only, and an address the sockets layer converts.
    static Bool isValidAddress(const String& _address);

    const sRecord& getRecord() const { return record; }
    Int getLength() const { return length; }

private:
    Int length = sizeof(sRecord);
    sRecord record{};
};

} // namespace Engine
