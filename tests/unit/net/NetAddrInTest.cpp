// Addresses: dotted numbers only, stored as the sockets layer takes them.

#include "engine/net/cNetAddrIn.h"

#include "unit/support/FailureText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Engine;

TEST(NetAddrInTest, DottedNumbersGiveTheFamilyPortAndAddressInNetworkOrder)
{
    cNetAddrIn address("192.168.0.1", 80);
    // The size of an IPv4 socket address record: two bytes of family, two of port, four of
    // address, then padding.
    Byte bytes[16];
    std::memcpy(bytes, &address.getRecord(), sizeof(bytes));
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 2) << "the family is stored as the host reads it";
    // Port 80 is 0x0050 and the high byte comes first, so 0x00 precedes 0x50.
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x50);
    EXPECT_EQ(bytes[4], 192);
    EXPECT_EQ(bytes[5], 168);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 1);
    EXPECT_EQ(address.getLength(), 16);
}

TEST(NetAddrInTest, AnythingButADottedNumericAddressIsRefused)
{
    const char* const refused[] = {
        "",           "localhost",  "example.org",     "192.168.0.1 ", " 127.0.0.1", "+1.2.3.4",
        "-1.2.3.4",   "1.2.3.4:80", "255.255.255.255", "1.2.3.256",    "1..2.3",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(cNetAddrIn::isValidAddress(text));
        // The constructor must refuse the same texts as isValidAddress, and it does so by
        // throwing.
        const std::string failure = TestSupport::failureOf([&] { cNetAddrIn address(text, 80); });
        EXPECT_EQ(failure, "cNetAddrIn::cNetAddrIn(const String& _address, UInt16 _port)\n"
                           "0 == EDefaultAddress for cNetAddrIn");
    }
    for (const char* text : {"127.0.0.1", "0.0.0.0", "10.1.2.3", "255.255.255.254"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(cNetAddrIn::isValidAddress(text));
    }
}
