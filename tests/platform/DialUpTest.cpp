/*
 * Runs dialUpEntries and startDialUp against a FakeNmcli, which is given the text to print and
 * reports the arguments it was called with.
 */
#include "support/FakeNmcli.h"

#include "platform/DialUp.h"

#include <gtest/gtest.h>

namespace {

TEST(DialUpTest, EntriesAreNmcliConnectionNamesUnescaped)
{
    FakeNmcli nmcli("Home\\:Net\nWired connection 1\nback\\\\slash\n");
    EXPECT_EQ(platform::dialUpEntries(), (QStringList{"Home:Net", "Wired connection 1", "back\\slash"}));
    EXPECT_EQ(nmcli.arguments(5), (QStringList{"-t", "-f", "NAME", "connection", "show"}));
}

TEST(DialUpTest, StartBringsTheNamedConnectionUp)
{
    FakeNmcli nmcli;
    // The quotes, semicolon and spaces must arrive as part of one argument; a shell in between
    // would split the name and run its tail.
    platform::startDialUp(QStringLiteral("Office \"VPN\"; rm -rf x"));
    EXPECT_EQ(nmcli.arguments(4), (QStringList{"connection", "up", "id", "Office \"VPN\"; rm -rf x"}));
}

TEST(DialUpTest, WithoutNmcliThereAreNoEntriesAndNothingStarts)
{
    FakeNmcli missing({}, false);
    EXPECT_TRUE(platform::dialUpEntries().isEmpty());
    platform::startDialUp(QStringLiteral("Office"));
}

} // namespace
