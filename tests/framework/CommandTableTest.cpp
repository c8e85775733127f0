/*
 * Checks that a command in the table lives exactly as long as the registration that add returned
 * for it. The tests add a command under one id, end or move the registration, and then look at
 * what run returns, what state reports and how often the handler was called. Because destroying a
 * registration is what removes a command, the scopes and resets in the tests are part of what they
 * check.
 */
#include "framework/CommandTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr int Id = 32775;

CommandTable::Command counting(int& runs)
{
    // Both rules are left null, and such a command counts as enabled.
    return {[&runs] { ++runs; }, nullptr, nullptr};
}

TEST(CommandTable, CommandLivesAsLongAsItsRegistration)
{
    CommandTable table;
    int runs = 0;
    {
        const CommandTable::Registration registration = table.add(Id, counting(runs));
        EXPECT_TRUE(table.state(Id).enabled);
        EXPECT_TRUE(table.run(Id));
    }
    EXPECT_FALSE(table.state(Id).enabled);
    EXPECT_FALSE(table.run(Id));
    EXPECT_EQ(runs, 1);
}

TEST(CommandTable, MovedRegistrationKeepsTheCommand)
{
    CommandTable table;
    int runs = 0;
    std::optional<CommandTable::Registration> kept;
    {
        CommandTable::Registration first = table.add(Id, counting(runs));
        // The moved-from registration is destroyed at the closing brace and must not take the
        // command with it.
        kept.emplace(std::move(first));
    }
    EXPECT_TRUE(table.run(Id));
    kept.reset();
    EXPECT_FALSE(table.run(Id));
}

// A later owner of the same id replaces the command; the earlier owner going leaves it alone.
TEST(CommandTable, ReplacedCommandOutlivesTheEarlierRegistration)
{
    CommandTable table;
    int earlierRuns = 0;
    int laterRuns = 0;
    auto earlier = std::make_unique<CommandTable::Registration>(table.add(Id, counting(earlierRuns)));
    const CommandTable::Registration later = table.add(Id, counting(laterRuns));
    earlier.reset();
    EXPECT_TRUE(table.run(Id));
    EXPECT_EQ(earlierRuns, 0);
    EXPECT_EQ(laterRuns, 1);
}

TEST(CommandTable, StateFollowsTheRules)
{
    CommandTable table;
    bool enabled = false;
    bool checked = true;
    int runs = 0;
    const CommandTable::Registration registration
        = table.add(Id, {[&] { ++runs; }, [&] { return enabled; }, [&] { return checked; }});
    EXPECT_FALSE(table.state(Id).enabled);
    EXPECT_TRUE(table.state(Id).checkable);
    EXPECT_TRUE(table.state(Id).checked);
    // run asks the enabled rule itself, so a disabled command returns false and its handler is not
    // called.
    EXPECT_FALSE(table.run(Id));
    enabled = true;
    checked = false;
    EXPECT_TRUE(table.run(Id));
    EXPECT_FALSE(table.state(Id).checked);
    EXPECT_EQ(runs, 1);
}

// A handler may end its own registration (the owner goes while its command runs).
TEST(CommandTable, HandlerMayRemoveItsOwnCommand)
{
    CommandTable table;
    std::optional<CommandTable::Registration> registration;
    int runs = 0;
    registration.emplace(table.add(Id, {[&] {
                                            ++runs;
                                            // The registration goes while the table is still
                                            // inside run, which must nevertheless return true.
                                            registration.reset();
                                        },
                                        nullptr, nullptr}));
    EXPECT_TRUE(table.run(Id));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(table.run(Id));
}

} // namespace
