// Both sides of the hand-over driven from one thread, in the order the two workers meet.
#include "engine/DataHandOver.h"

#include <gtest/gtest.h>

namespace {

using Signal = DataHandOver::Signal;

class DataHandOverTest : public ::testing::Test {
protected:
    ConnectionBlock data;
    DataHandOver handOver{data};
};

TEST_F(DataHandOverTest, AReportIsTakenOnlyForTheTransferInHand)
{
    EXPECT_EQ(handOver.lastReport(), std::nullopt); // nothing handed over, nothing reported
    handOver.engage(CMD_RETR);
    ASSERT_EQ(handOver.nextOrder(), CMD_RETR);
    handOver.ready();
    EXPECT_EQ(handOver.lastReport(), STATUS_LISTENING);
    handOver.report(STATUS_DONE);
    EXPECT_EQ(handOver.lastReport(), STATUS_DONE);

    // The next transfer is engaged before the data worker has taken it: the report still there
    // is about the one before, and says nothing about this one.
    handOver.engage(CMD_LIST);
    EXPECT_EQ(handOver.lastReport(), std::nullopt);
    ASSERT_EQ(handOver.nextOrder(), CMD_LIST);
    handOver.report(STATUS_FAILED);
    EXPECT_EQ(handOver.lastReport(), STATUS_FAILED);
}

TEST_F(DataHandOverTest, StopHoldsForItsTransferAndAnOldGoAheadIsDropped)
{
    handOver.engage(CMD_STOR);
    ASSERT_EQ(handOver.nextOrder(), CMD_STOR);
    handOver.goAhead(); // the server said go, then the transfer ended early on this side
    handOver.stop();
    EXPECT_EQ(handOver.interruption(), Signal::Stop);
    EXPECT_EQ(handOver.interruption(), Signal::Stop); // asking does not take it
    handOver.report(STATUS_FAILED);

    handOver.engage(CMD_RETR);
    ASSERT_EQ(handOver.nextOrder(), CMD_RETR);
    EXPECT_EQ(handOver.interruption(), std::nullopt);
    handOver.ready();
    handOver.stop();
    EXPECT_EQ(handOver.waitForGoAhead(), Signal::Stop); // not the earlier transfer's go-ahead
}

TEST_F(DataHandOverTest, QuitEndsEveryWait)
{
    handOver.engage(CMD_LIST);
    ASSERT_EQ(handOver.nextOrder(), CMD_LIST);
    handOver.ready();
    handOver.quit();
    EXPECT_EQ(handOver.waitForGoAhead(), Signal::Quit);
    EXPECT_EQ(handOver.interruption(), Signal::Quit);
    handOver.quit();
    EXPECT_EQ(handOver.nextOrder(), CMD_QUIT);
}

} // namespace
