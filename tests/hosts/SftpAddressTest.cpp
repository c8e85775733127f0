/*
 * Checks how an address typed by the user is split into host and port. IsSftpAddress() only
 * decides whether the text claims to be SFTP, while ParseSftpAddress() gives a result only if the
 * whole text can be read. The three tests cover the possible pairs of answers: both accept, only
 * the first accepts, or neither does.
 */
#include "hosts/SftpAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(SftpAddress, ReadsHostAndPortOfEveryWayToWriteThem)
{
    // A missing port becomes 22, one closing slash is allowed, and the host keeps its letter case
    // and zone but loses its brackets.
    const struct {
        const char* address;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"sftp://files.example.org", "files.example.org", 22},
        {"SFTP://Files.Example.org:2222", "Files.Example.org", 2222},
        {"sftp://192.0.2.7:65535/", "192.0.2.7", 65535},
        {"sftp://[::1]:2222", "::1", 2222},
        {"sftp://[2001:db8::5]", "2001:db8::5", 22},
        {"sftp://[fe80::1%eth0]:1", "fe80::1%eth0", 1},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromLatin1(c.address);
        EXPECT_TRUE(IsSftpAddress(address)) << c.address;
        const std::optional<SftpAddress> parsed = ParseSftpAddress(address);
        // The lines below dereference the result, so an empty one has to end the test here.
        ASSERT_TRUE(parsed) << c.address;
        EXPECT_EQ(parsed->host, QString::fromLatin1(c.host)) << c.address;
        EXPECT_EQ(parsed->port, c.port) << c.address;
    }
}

// Each of these begins like an SFTP address but names no host and port the client could reach
// as written: the connect says so instead of guessing.
TEST(SftpAddress, RefusesWhatItCannotReadWhole)
{
    // Ports run from 1 to 65535 in digits alone, so 0, 65536, 22a and +22 all fail. An IPv6
    // address needs brackets, since its colons would otherwise blur where the port begins.
    for (const char* address :
         {"sftp://", "sftp://:22", "sftp://host:", "sftp://host:0", "sftp://host:65536", "sftp://host:22a",
          "sftp://host:+22", "sftp://::1", "sftp://[::1", "sftp://[::1]x", "sftp://[::1]:", "sftp://[host]",
          "sftp://user@host", "sftp://host/folder", "sftp://ho st", "sftp://host//"}) {
        EXPECT_TRUE(IsSftpAddress(QString::fromLatin1(address))) << address;
        EXPECT_FALSE(ParseSftpAddress(QString::fromLatin1(address))) << address;
    }
}

TEST(SftpAddress, EveryOtherAddressIsAnFtpHost)
{
    // The prefix needs both slashes: "sftp:/host" and "sftp.example.org" do not count as SFTP.
    for (const char* address :
         {"ftp.example.org", "ftp://ftp.example.org", "192.0.2.7", "sftp.example.org", "sftp:/host", "::1", ""}) {
        EXPECT_FALSE(IsSftpAddress(QString::fromLatin1(address))) << address;
        EXPECT_FALSE(ParseSftpAddress(QString::fromLatin1(address))) << address;
    }
}

} // namespace
