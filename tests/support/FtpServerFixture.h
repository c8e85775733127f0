#pragma once

#include "support/FtpServer.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

inline void PrintTo(FtpServerKind kind, std::ostream* out)
{
    *out << toString(kind);
}

// Runs each test body against a fresh server of each kind:
//
//     class ListingTest : public FtpServerTest {};
//     TEST_P(ListingTest, ShowsBothFiles) { ftpServer().write("a.txt", "A"); ... }
//     INSTANTIATE_FOR_EACH_FTP_SERVER(ListingTest);
//
// Test names end in "/Pyftpdlib", "/Vsftpd", "/ProFTPD" and "/PureFTPd". Where a kind cannot run
// (all but pyftpdlib need root; ProFTPD and Pure-FTPd need scripts/prepare to have unpacked
// them) its tests are skipped with the reason. A fixture that overrides SetUp() calls
// FtpServerTest::SetUp() first and returns when IsSkipped(); one that overrides security()
// gets servers that require TLS.
class FtpServerTest : public ::testing::TestWithParam<FtpServerKind> {
protected:
    void SetUp() override
    {
        if (const auto reason = FtpServer::unavailableReason(GetParam()))
            GTEST_SKIP() << *reason;
        m_server.emplace(GetParam(), security());
    }

    virtual FtpSecurity security() const { return FtpSecurity::Plain; }

    FtpServer& ftpServer() { return *m_server; }
    // Stops the server before the test ends (the server is gone afterwards).
    void stopFtpServer() { m_server.reset(); }

private:
    std::optional<FtpServer> m_server;
};

struct FtpServerKindName {
    std::string operator()(const ::testing::TestParamInfo<FtpServerKind>& info) const { return toString(info.param); }
};

#define INSTANTIATE_FOR_EACH_FTP_SERVER(fixture)                                                                       \
    INSTANTIATE_TEST_SUITE_P(, fixture,                                                                                \
                             ::testing::Values(FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd,                        \
                                               FtpServerKind::Proftpd, FtpServerKind::PureFtpd),                       \
                             FtpServerKindName())

// The same for the servers that the tests run with TLS.
#define INSTANTIATE_FOR_EACH_TLS_FTP_SERVER(fixture)                                                                   \
    INSTANTIATE_TEST_SUITE_P(, fixture, ::testing::Values(FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd),            \
                             FtpServerKindName())
