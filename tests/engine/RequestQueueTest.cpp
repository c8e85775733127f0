#include "engine/RequestQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RequestQueueTest : public ::testing::Test {
protected:
    void post(std::uint16_t command, const QByteArray& argument = {})
    {
        CommandRequest request;
        request.argument = argument;
        queue.post(command, std::move(request));
    }

    // The words (and arguments) left, oldest first; the queue is empty afterwards.
    std::vector<std::pair<std::uint16_t, QByteArray>> drain()
    {
        std::vector<std::pair<std::uint16_t, QByteArray>> left;
        while (std::optional<PostedCommand> next = queue.takeNext())
            left.emplace_back(next->command, next->request.argument);
        return left;
    }

    platform::Event posted{platform::ResetMode::Auto};
    platform::Event busy{platform::ResetMode::Manual};
    RequestQueue queue{posted, busy};
};

TEST_F(RequestQueueTest, AFolderChangeOrListingReplacesOneOfItsKindStillWaiting)
{
    post(CMD_CWD, "/a");
    post(CMD_PWD);
    post(CMD_LIST);
    post(CMD_CWD, "/b");
    post(CMD_LIST);
    EXPECT_TRUE(posted.test());
    using Left = std::vector<std::pair<std::uint16_t, QByteArray>>;
    EXPECT_EQ(drain(), (Left{{CMD_PWD, {}}, {CMD_CWD, "/b"}, {CMD_LIST, {}}}));
}

TEST_F(RequestQueueTest, BusyFromATransferPostedUntilNoneIsInHandOrWaiting)
{
    post(CMD_CWD, "/a");
    EXPECT_FALSE(busy.test());
    post(CMD_RETR, "/big");
    EXPECT_TRUE(busy.test());
    queue.settleBusy(false);
    EXPECT_TRUE(busy.test()); // still waiting in the queue
    queue.takeNext();
    queue.takeNext();
    queue.settleBusy(true);
    EXPECT_TRUE(busy.test()); // in the control worker's hands
    queue.settleBusy(false);
    EXPECT_FALSE(busy.test());
}

TEST_F(RequestQueueTest, StopTakesTheTransfersAskedForBeforeItAndQuitComesFirst)
{
    post(CMD_RETR, "/one");
    post(CMD_CWD, "/a");
    post(CMD_STOR, "/two");
    post(CMD_STOP);
    post(CMD_RETR, "/three");
    EXPECT_TRUE(queue.interrupted());
    RequestQueue::Interruption interruption = queue.takeInterruption();
    EXPECT_FALSE(interruption.quit);
    EXPECT_TRUE(interruption.stop);
    ASSERT_EQ(interruption.stopped.size(), 2u);
    EXPECT_EQ(interruption.stopped[0].request.argument, "/one");
    EXPECT_EQ(interruption.stopped[1].request.argument, "/two");
    EXPECT_FALSE(queue.interrupted());
    using Left = std::vector<std::pair<std::uint16_t, QByteArray>>;
    EXPECT_EQ(drain(), (Left{{CMD_CWD, "/a"}, {CMD_RETR, "/three"}}));

    post(CMD_STOP);
    post(CMD_QUIT);
    EXPECT_TRUE(queue.takeInterruption().quit);
    queue.dropAll();
    EXPECT_FALSE(queue.takeNext());
}

// A Stop or Quit posted after the worker looked for them is never handed out as a command (a
// worker would not know what to do with it, and the Stop or Quit would be lost).
TEST_F(RequestQueueTest, StopAndQuitWaitForTheInterruptionToTakeThem)
{
    for (const std::uint16_t interruption : {CMD_STOP, CMD_QUIT}) {
        post(interruption);
        post(CMD_PWD);
        EXPECT_FALSE(queue.takeNext()) << interruption;
        EXPECT_TRUE(queue.interrupted()) << interruption;
        queue.takeInterruption();
        queue.dropAll();
    }
}

} // namespace
