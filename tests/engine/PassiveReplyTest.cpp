/*
 * Checks how the port is read from the replies to PASV and EPSV, using fixed reply lines and no
 * connection. PassivePort takes the 227 form and ExtendedPassivePort the 229 form; both give
 * nullopt when the reply holds no usable port.
 */
#include "engine/PassiveReply.h"

#include <gtest/gtest.h>

namespace {

TEST(PassiveReply, NamesAUsablePortOrNone)
{
    struct Case {
        const char* reply;
        std::optional<std::uint16_t> port;
    };
    // The last two numbers are the high and low byte of the port: 4 * 256 + 210 = 1234. Exactly
    // six numbers are needed, and 256 does not fit a byte.
    const Case plain[] = {
        {"227 Entering Passive Mode (127,0,0,1,4,210).\r\n", 1234},
        {"227 Entering Passive Mode (10,9,8,7,255,255)\r\n", 65535},
        {"227 =127,0,0,1,4,210\r\n", 1234},                               // no brackets
        {"227 Entering Passive Mode (127,0,0,1,0,0).\r\n", std::nullopt}, // port 0
        {"227 Entering Passive Mode (127,0,0,1,256,1).\r\n", std::nullopt},
        {"227 Entering Passive Mode (127,0,0,1,4).\r\n", std::nullopt},
        {"227 Entering Passive Mode (127,0,0,1,4,210,7).\r\n", std::nullopt},
        {"227 Entering Passive Mode.\r\n", std::nullopt},
    };
    for (const Case& c : plain)
        EXPECT_EQ(PassivePort(c.reply), c.port) << c.reply;
    // The separator may be another character, as "!" shows, but the brackets, the three separators
    // before the port and the empty fields between them are required.
    const Case extended[] = {
        {"229 Entering Extended Passive Mode (|||6446|)\r\n", 6446},
        {"229 Entering Extended Passive Mode (!!!6446!)\r\n", 6446},
        {"229 Entering Extended Passive Mode (|||0|)\r\n", std::nullopt},
        {"229 Entering Extended Passive Mode (|||70000|)\r\n", std::nullopt},
        {"229 Entering Extended Passive Mode (||6446|)\r\n", std::nullopt},
        {"229 Entering Extended Passive Mode (|||64x6|)\r\n", std::nullopt},
        {"229 Entering Extended Passive Mode |||6446|\r\n", std::nullopt},
        {"229 Entering Extended Passive Mode (|1|127.0.0.1|6446|)\r\n", std::nullopt},
    };
    for (const Case& c : extended)
        EXPECT_EQ(ExtendedPassivePort(c.reply), c.port) << c.reply;
}

} // namespace
